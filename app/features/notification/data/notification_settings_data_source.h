#pragma once
// Row 1 of notification_settings, the notification preferences. The row is local: no write of it
// reaches the cloud. Nothing is caught here: a database error or a column of the wrong type
// reaches the caller.
#include <memory>

#include "models/notification_settings.h"

namespace brumelo {

class ExpenseDatabase;

class NotificationSettingsDataSource {
 public:
  virtual ~NotificationSettingsDataSource() = default;

  // The stored settings; a missing row is inserted with the defaults, which are returned.
  virtual NotificationSettings getSettings() = 0;
  // Writes every column of row 1; the number of rows changed (0 when the row is missing, which is
  // not recreated here).
  virtual int updateSettings(const NotificationSettings& settings) = 0;
};

class NotificationSettingsDataSourceImpl final : public NotificationSettingsDataSource {
 public:
  explicit NotificationSettingsDataSourceImpl(std::shared_ptr<ExpenseDatabase> database);

  NotificationSettings getSettings() override;
  int updateSettings(const NotificationSettings& settings) override;

 private:
  std::shared_ptr<ExpenseDatabase> database_;
};

}  // namespace brumelo
