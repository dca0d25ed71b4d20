#pragma once
// The application's one way to the computer's notifications: it builds each request and logs
// what it asks for. On this desktop the platform refuses permission and fails every request;
// nothing is caught here, so the caller receives the error.
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <memory>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "features/notification/domain/notification_payload.h"

namespace brumelo {

class NotificationPlatform;

class NotificationService {
 public:
  NotificationService(std::shared_ptr<NotificationPlatform> platform, Clock clock);

  QCoro::Task<bool> requestPermission();
  // One notification at `when` with the month-end review's id 4001; logs the id, the title and
  // the time first.
  QCoro::Task<> scheduleNotification(NotificationPayload payload, QDateTime when, QString title, QString body);
  // Every day at `time`.
  QCoro::Task<> scheduleDailyNotification(int id, QString title, QString body, QTime time, NotificationPayload payload);
  // Every week on `weekday` (1 Monday … 7 Sunday) at `time`, first at nextInstanceOfWeekday.
  QCoro::Task<> scheduleWeeklyNotification(int id, QString title, QString body, int weekday, QTime time,
                                           NotificationPayload payload);
  QCoro::Task<> cancelNotification(int id);
  // Cancels the two ids of the kind, one after the other.
  QCoro::Task<> cancelNotificationsByType(NotificationType type);
  QCoro::Task<> cancelAllNotifications();

  // The next moment on `weekday` at `time` in local time: today when that time is still ahead,
  // else a later day (at most a week on).
  QDateTime nextInstanceOfWeekday(int weekday, QTime time) const;

 private:
  std::shared_ptr<NotificationPlatform> platform_;
  Clock clock_;
};

// The process's notification service over notificationPlatformProvider.
extern const Provider<std::shared_ptr<NotificationService>> notificationServiceProvider;

}  // namespace brumelo
