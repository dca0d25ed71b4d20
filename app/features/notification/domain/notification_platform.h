#pragma once
// The computer's local notifications. This desktop has none: DesktopNotificationPlatform refuses
// permission at once and fails every request to show, schedule or cancel with an error.
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <memory>

#include "core/providers/provider.h"

namespace brumelo {

struct NotificationRequest {
  int id = 0;
  QString title;
  QString body;
  QString payload;  // the payload's JSON text
};

class NotificationPlatform {
 public:
  virtual ~NotificationPlatform() = default;

  // Whether the user allows notifications.
  virtual QCoro::Task<bool> requestPermission() = 0;
  virtual QCoro::Task<> show(NotificationRequest request) = 0;
  // Once, at `when` (local time).
  virtual QCoro::Task<> scheduleAt(NotificationRequest request, QDateTime when) = 0;
  // Every day at `time`.
  virtual QCoro::Task<> scheduleDaily(NotificationRequest request, QTime time) = 0;
  // First at `first`, then every week at the same weekday and time.
  virtual QCoro::Task<> scheduleWeekly(NotificationRequest request, QDateTime first) = 0;
  virtual QCoro::Task<> cancel(int id) = 0;
  virtual QCoro::Task<> cancelAll() = 0;
};

class DesktopNotificationPlatform final : public NotificationPlatform {
 public:
  QCoro::Task<bool> requestPermission() override;
  QCoro::Task<> show(NotificationRequest request) override;
  QCoro::Task<> scheduleAt(NotificationRequest request, QDateTime when) override;
  QCoro::Task<> scheduleDaily(NotificationRequest request, QTime time) override;
  QCoro::Task<> scheduleWeekly(NotificationRequest request, QDateTime first) override;
  QCoro::Task<> cancel(int id) override;
  QCoro::Task<> cancelAll() override;
};

// The process's notification platform (the desktop one; a test overrides it).
inline const Provider<std::shared_ptr<NotificationPlatform>> notificationPlatformProvider{
    "notificationPlatformProvider",
    [](Ref&) -> std::shared_ptr<NotificationPlatform> { return std::make_shared<DesktopNotificationPlatform>(); }};

}  // namespace brumelo
