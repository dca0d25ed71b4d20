#include "features/notification/domain/notification_platform.h"

#include "core/error.h"

namespace brumelo {
namespace {

[[noreturn]] void unavailable() {
  throw AppException(QStringLiteral("Local notifications are not available on this platform"));
}

}  // namespace

QCoro::Task<bool> DesktopNotificationPlatform::requestPermission() { co_return false; }

QCoro::Task<> DesktopNotificationPlatform::show(NotificationRequest) {
  unavailable();
  co_return;
}

QCoro::Task<> DesktopNotificationPlatform::scheduleAt(NotificationRequest, QDateTime) {
  unavailable();
  co_return;
}

QCoro::Task<> DesktopNotificationPlatform::scheduleDaily(NotificationRequest, QTime) {
  unavailable();
  co_return;
}

QCoro::Task<> DesktopNotificationPlatform::scheduleWeekly(NotificationRequest, QDateTime) {
  unavailable();
  co_return;
}

QCoro::Task<> DesktopNotificationPlatform::cancel(int) {
  unavailable();
  co_return;
}

QCoro::Task<> DesktopNotificationPlatform::cancelAll() {
  unavailable();
  co_return;
}

}  // namespace brumelo
