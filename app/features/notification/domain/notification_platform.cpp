/*
 * Implements the desktop platform: the question for permission answers false, and every other
 * request ends in an AppException.
 */
#include "features/notification/domain/notification_platform.h"

#include "core/error.h"

namespace brumelo {
namespace {

[[noreturn]] void notificationsUnavailable() {
  throw AppException(QStringLiteral("Local notifications are not available on this platform"));
}

}  // namespace

QCoro::Task<bool> DesktopNotificationPlatform::requestPermission() { co_return false; }

QCoro::Task<> DesktopNotificationPlatform::show(NotificationRequest) {
  // The co_return below is not reached, but it makes the function a coroutine. The exception is
  // therefore kept in the task and rethrown where the caller awaits it, not thrown by the call
  // itself. The other failing requests work alike.
  notificationsUnavailable();
  co_return;
}

QCoro::Task<> DesktopNotificationPlatform::scheduleAt(NotificationRequest, QDateTime) {
  notificationsUnavailable();
  co_return;
}

QCoro::Task<> DesktopNotificationPlatform::scheduleDaily(NotificationRequest, QTime) {
  notificationsUnavailable();
  co_return;
}

QCoro::Task<> DesktopNotificationPlatform::scheduleWeekly(NotificationRequest, QDateTime) {
  notificationsUnavailable();
  co_return;
}

QCoro::Task<> DesktopNotificationPlatform::cancel(int) {
  notificationsUnavailable();
  co_return;
}

QCoro::Task<> DesktopNotificationPlatform::cancelAll() {
  notificationsUnavailable();
  co_return;
}

}  // namespace brumelo
