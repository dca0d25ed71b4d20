/*
 * Turns the calls of the reminder services into platform requests. A schedule call writes the
 * payload as JSON text, packs it with the id and the texts into a request and awaits the platform,
 * whose errors pass through to the caller. The clock serves only to find the first date of a
 * weekly notification; other times are passed on as given.
 */
#include "features/notification/domain/notification_service.h"

#include "core/calendar.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/clock_provider.h"
#include "core/time_text.h"
#include "features/notification/domain/notification_platform.h"
#include "features/notification/domain/reminder_ids.h"

namespace brumelo {

// The platform is watched, so replacing it builds a new service; the clock is only read.
const Provider<std::shared_ptr<NotificationService>> notificationServiceProvider{
    "notificationServiceProvider", [](Ref& ref) {
      return std::make_shared<NotificationService>(ref.watch(notificationPlatformProvider), ref.read(clockProvider));
    }};

NotificationService::NotificationService(std::shared_ptr<NotificationPlatform> platform, Clock clock)
    : platform_(std::move(platform)), clock_(std::move(clock)) {}

QCoro::Task<bool> NotificationService::requestPermission() {
  NotificationPlatform* platform = platform_.get();
  const bool granted = co_await platform->requestPermission();
  co_return granted;
}

// Takes no id: kMonthEnd is fixed here, so a cancel with kMonthEnd addresses the notification
// scheduled here.
QCoro::Task<> NotificationService::scheduleNotification(NotificationPayload payload, QDateTime when, QString title,
                                                        QString body) {
  logLine(lcNotification(), QStringLiteral("[NotificationService] scheduleNotification called"));
  // The title has to be logged before the request below moves it away.
  logLine(lcNotification(), QStringLiteral("[NotificationService] id: ") + QString::number(reminder_ids::kMonthEnd) +
                                QStringLiteral(", title: ") + title);
  logLine(lcNotification(), QStringLiteral("[NotificationService] scheduledTime: ") + formatTimeText(when));
  NotificationRequest request{reminder_ids::kMonthEnd, std::move(title), std::move(body), payload.toText()};
  NotificationPlatform* platform = platform_.get();
  co_await platform->scheduleAt(std::move(request), std::move(when));
}

QCoro::Task<> NotificationService::scheduleDailyNotification(int id, QString title, QString body, QTime time,
                                                             NotificationPayload payload) {
  NotificationRequest request{id, std::move(title), std::move(body), payload.toText()};
  NotificationPlatform* platform = platform_.get();
  co_await platform->scheduleDaily(std::move(request), time);
}

QCoro::Task<> NotificationService::scheduleWeeklyNotification(int id, QString title, QString body, int weekday,
                                                              QTime time, NotificationPayload payload) {
  NotificationRequest request{id, std::move(title), std::move(body), payload.toText()};
  // The platform takes a first moment and no weekday, so the weekday is turned into a date here.
  QDateTime first = nextInstanceOfWeekday(weekday, time);
  NotificationPlatform* platform = platform_.get();
  co_await platform->scheduleWeekly(std::move(request), std::move(first));
}

QCoro::Task<> NotificationService::cancelNotification(int id) {
  NotificationPlatform* platform = platform_.get();
  co_await platform->cancel(id);
}

QCoro::Task<> NotificationService::cancelNotificationsByType(NotificationType type) {
  // Covers the two extra ids and not the reminder's own: for budgetWarning 1001 and 1002, while
  // 1000 stays. An error from the first cancel ends the call before the second.
  const auto ids = reminder_ids::ofType(type);
  NotificationPlatform* platform = platform_.get();
  co_await platform->cancel(ids[0]);
  co_await platform->cancel(ids[1]);
}

QCoro::Task<> NotificationService::cancelAllNotifications() {
  NotificationPlatform* platform = platform_.get();
  co_await platform->cancelAll();
}

// Steps on from today to the wanted weekday, at most six days, and adds a week if that moment is
// not after now. From a Wednesday, Sunday (7) is four steps away; on a Sunday at exactly 10:00, a
// time of 10:00 counts as past and gives the Sunday after. The weekday must be 1 to 7, since no
// day matches another number and the loop would not end.
QDateTime NotificationService::nextInstanceOfWeekday(int weekday, QTime time) const {
  const QDateTime now = clock_();
  QDate day = now.date();
  while (day.dayOfWeek() != weekday) day = day.addDays(1);
  QDateTime at = calendar::localDateTime(day.year(), day.month(), day.day(), time.hour(), time.minute());
  if (at <= now) {
    // Moving the date and building the time anew keeps the same hour on the clock across a
    // daylight saving change, which adding 168 hours would not.
    day = day.addDays(7);
    at = calendar::localDateTime(day.year(), day.month(), day.day(), time.hour(), time.minute());
  }
  return at;
}

}  // namespace brumelo
