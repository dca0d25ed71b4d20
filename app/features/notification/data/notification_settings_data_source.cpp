/*
 * Keeps the preferences as one row, converted by toMap and fromMap; reading fills in a missing row
 * while updating does not, so a read before the first update gives that update a row to change.
 */
#include "features/notification/data/notification_settings_data_source.h"

#include "data/database.h"
#include "data/expense_database.h"

namespace brumelo {
namespace {

const QString kNotificationSettingsTable = QStringLiteral("notification_settings");

}  // namespace

NotificationSettingsDataSourceImpl::NotificationSettingsDataSourceImpl(std::shared_ptr<ExpenseDatabase> database)
    : database_(std::move(database)) {}

NotificationSettings NotificationSettingsDataSourceImpl::getSettings() {
  Database& db = database_->database();
  const auto row = db.queryFirst(QStringLiteral("SELECT * FROM notification_settings WHERE id = ?"), {1});
  // The defaults are returned without reading the new row back; if the insert throws, the caller
  // gets no settings.
  if (!row) {
    db.insert(kNotificationSettingsTable, NotificationSettings::defaults().toMap());
    return NotificationSettings::defaults();
  }
  return NotificationSettings::fromMap(*row);
}

int NotificationSettingsDataSourceImpl::updateSettings(const NotificationSettings& settings) {
  return database_->database().update(kNotificationSettingsTable, settings.toMap(), QStringLiteral("id = ?"), {1});
}

}  // namespace brumelo
