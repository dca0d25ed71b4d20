#pragma once
// The morning budget reminder: yesterday's overspending and the 80 % warning, daily at 9 a.m.
#include <QCoroTask>
#include <memory>

#include "core/platform/device_locale.h"

namespace brumelo {

class NotificationService;
class NotificationSettingsDataSource;

class MorningReminderService {
 public:
  static constexpr int kHour = 9;

  MorningReminderService(std::shared_ptr<NotificationService> notifications,
                         std::shared_ptr<NotificationSettingsDataSource> settings, DeviceLocale device);

  // Schedules the reminder while the master switch and the budget switch are on, else cancels it.
  QCoro::Task<> scheduleMorningReminder();
  QCoro::Task<> cancelMorningReminder();

 private:
  std::shared_ptr<NotificationService> notifications_;
  std::shared_ptr<NotificationSettingsDataSource> settings_;
  DeviceLocale device_;
};

}  // namespace brumelo
