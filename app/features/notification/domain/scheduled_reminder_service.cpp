/*
 * Schedules a repeating weekly reminder and a single month-end one. Both read the stored switches,
 * cancel when one of the two that matter is off, and otherwise choose the texts in the device's
 * language and call the notification service. The weekly one is repeated by the platform; the
 * monthly one covers a single date and has to be scheduled again for the month after.
 */
#include "features/notification/domain/scheduled_reminder_service.h"

#include <QTime>

#include "core/calendar.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "features/notification/data/notification_settings_data_source.h"
#include "features/notification/domain/notification_service.h"
#include "features/notification/domain/reminder_ids.h"
#include "features/notification/domain/reminder_language.h"
#include "l10n/texts.h"

namespace brumelo {

ScheduledReminderService::ScheduledReminderService(std::shared_ptr<NotificationService> notifications,
                                                   std::shared_ptr<NotificationSettingsDataSource> settings,
                                                   DeviceLocale device, Clock clock)
    : notifications_(std::move(notifications)),
      settings_(std::move(settings)),
      device_(std::move(device)),
      clock_(std::move(clock)) {}

QCoro::Task<> ScheduledReminderService::scheduleWeeklyReminder() {
  // Read once at the start, so a setting changed later counts from the next call on.
  const NotificationSettings settings = settings_->getSettings();
  NotificationService* service = notifications_.get();
  // The cancel also clears a reminder left from a time when both switches were on.
  if (!settings.masterEnabled || !settings.weeklyReminderEnabled) {
    co_await cancelWeeklyReminder();
    co_return;
  }
  const AppLanguage language = deviceLanguageOrKorean(device_);
  QString title =
      Texts{"주간 리포트가 준비됐어요", "週間レポートが準備できました", "Your weekly report is ready"}.in(language);
  QString body =
      Texts{"지난 주 지출을 정산해보세요", "先週の支出を精算しましょう", "Settle up last week's spending"}.in(language);
  // The stored hour must be 0 to 23 and the minute 0 to 59, or the QTime is invalid.
  const QTime time(settings.weeklyReminderHour, settings.weeklyReminderMinute);
  logLine(lcNotification(), QStringLiteral("[ScheduledReminder] Scheduling weekly reminder on Sunday at ") +
                                time.toString(QStringLiteral("HH:mm")));
  NotificationPayload payload{NotificationType::weeklyReminder,
                              {{QStringLiteral("source"), QStringLiteral("weekly_report")}}};
  // Qt::Sunday is 7, the numbering of QDate::dayOfWeek, against which the service compares it.
  co_await service->scheduleWeeklyNotification(reminder_ids::kWeekly, std::move(title), std::move(body), Qt::Sunday,
                                               time, std::move(payload));
}

// The time comes from the caller here, whereas the weekly reminder takes its time from the
// settings.
QCoro::Task<> ScheduledReminderService::scheduleMonthlyReminder(int hour, int minute) {
  const NotificationSettings settings = settings_->getSettings();
  NotificationService* service = notifications_.get();
  if (!settings.masterEnabled || !settings.monthlyReminderEnabled) {
    co_await cancelMonthlyReminder();
    co_return;
  }
  const QDate day = nextMonthEndDate(clock_().date());
  const AppLanguage language = deviceLanguageOrKorean(device_);
  QString title = Texts{"월간 리뷰 시간이에요", "月間レビューの時間です", "Time for your monthly review"}.in(language);
  QString body =
      Texts{"이번 달 지출을 돌아보세요", "今月の支出を振り返りましょう", "Look back on this month's spending"}.in(
          language);
  QDateTime when = calendar::localDateTime(day.year(), day.month(), day.day(), hour, minute);
  // Year and month are taken from the scheduled day and not from today, so they name the month
  // under review: scheduled on 31 March, the month is "4". Both are written as texts, because the
  // payload holds nothing else.
  NotificationPayload payload{
      NotificationType::monthlyReminder,
      {{QStringLiteral("year"), QString::number(day.year())}, {QStringLiteral("month"), QString::number(day.month())}}};
  co_await service->scheduleNotification(std::move(payload), std::move(when), std::move(title), std::move(body));
}

QCoro::Task<> ScheduledReminderService::cancelWeeklyReminder() {
  NotificationService* service = notifications_.get();
  co_await service->cancelNotification(reminder_ids::kWeekly);
}

QCoro::Task<> ScheduledReminderService::cancelMonthlyReminder() {
  NotificationService* service = notifications_.get();
  // The same id that NotificationService::scheduleNotification sets by itself; the two have to
  // stay equal.
  co_await service->cancelNotification(reminder_ids::kMonthEnd);
}

// Compares dates alone, without the hour. On 30 January the result is 31 January; on 31 January it
// is already the last day of February, even while the reminder's hour is still ahead.
QDate ScheduledReminderService::nextMonthEndDate(const QDate& today) {
  const QDate thisEnd = calendar::lastDayOfMonth(today.year(), today.month());
  if (today < thisEnd) return thisEnd;
  return calendar::lastDayOfMonth(today.year(), today.month() + 1);
}

}  // namespace brumelo
