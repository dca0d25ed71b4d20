/*
 * Builds the view model's services from the real reminder services, replacing just the storage,
 * the clock and the given platform. One StoredSettings object serves the model and the three
 * reminder services, so what the model saves is what they find when they schedule or cancel.
 */
#pragma once
// The notification settings' model over a settings row held in memory and a given platform.
#include <memory>

#include "core/error.h"
#include "features/notification/data/notification_settings_data_source.h"
#include "features/notification/domain/challenge_encouragement_service.h"
#include "features/notification/domain/morning_reminder_service.h"
#include "features/notification/domain/notification_service.h"
#include "features/notification/domain/scheduled_reminder_service.h"
#include "features/notification/presentation/notification_settings_view_model.h"
#include "recording_notification_platform.h"

namespace brumelo::test {

// The stored row, whose reads and writes can be made to fail; counts the writes.
class StoredSettings final : public NotificationSettingsDataSource {
 public:
  NotificationSettings row = NotificationSettings::defaults();
  bool failReads = false;
  bool failWrites = false;
  int writes = 0;
  NotificationSettings getSettings() override {
    if (failReads) throw AppException(QStringLiteral("disk gone"));
    return row;
  }
  int updateSettings(const NotificationSettings& s) override {
    // Thrown before the count and the assignment, so a failed write leaves both the row and
    // `writes` as they were.
    if (failWrites) throw AppException(QStringLiteral("disk full"));
    ++writes;
    row = s;
    // One changed row, as the database source reports for a successful update.
    return 1;
  }
};

inline NotificationSettingsViewModel::Services notificationServices(std::shared_ptr<NotificationPlatform> platform,
                                                                    std::shared_ptr<StoredSettings> stored) {
  // Stands still at noon on 15 April 2025, so computed dates do not depend on the day of the run.
  const Clock clock = [] { return QDateTime(QDate(2025, 4, 15), QTime(12, 0)); };
  // The three reminder services share this object, so their requests land on one platform in the
  // order they are made.
  auto notifications = std::make_shared<NotificationService>(std::move(platform), clock);
  const DeviceLocale device{QStringLiteral("ko_KR"), {}};
  return NotificationSettingsViewModel::Services{
      .settings = stored,
      .notifications = notifications,
      .evening = std::make_shared<ChallengeEncouragementService>(notifications, stored, KrwConfig()),
      .scheduled = std::make_shared<ScheduledReminderService>(notifications, stored, device, clock),
      .morning = std::make_shared<MorningReminderService>(notifications, stored, device),
  };
}

}  // namespace brumelo::test
