#pragma once
// The weekly report (every Sunday at the stored weekly time, 10:00 unless changed) and the
// month-end review (the month's last day at the given time, id 4001), in the computer's language.
#include <QCoroTask>
#include <QDate>
#include <memory>

#include "core/clock.h"
#include "core/platform/device_locale.h"

namespace brumelo {

class NotificationService;
class NotificationSettingsDataSource;

class ScheduledReminderService {
 public:
  ScheduledReminderService(std::shared_ptr<NotificationService> notifications,
                           std::shared_ptr<NotificationSettingsDataSource> settings, DeviceLocale device, Clock clock);

  // Each schedules its reminder while the master switch and its own switch are on, else cancels it.
  QCoro::Task<> scheduleWeeklyReminder();
  QCoro::Task<> scheduleMonthlyReminder(int hour, int minute);
  QCoro::Task<> cancelWeeklyReminder();
  QCoro::Task<> cancelMonthlyReminder();

  // This month's last day while `today` is before it; on the last day itself and after, the
  // next month's last day.
  static QDate nextMonthEndDate(const QDate& today);

 private:
  std::shared_ptr<NotificationService> notifications_;
  std::shared_ptr<NotificationSettingsDataSource> settings_;
  DeviceLocale device_;
  Clock clock_;
};

}  // namespace brumelo
