/*
 * Stands in for the system's notifications and keeps a list of what was asked, so tests can
 * compare whole sequences of requests. Requests that carry an id pass through one private helper,
 * which notes them before it may fail.
 */
#pragma once
// A notification platform that grants what it is told to and records every request in order, as
// "scheduleDaily 1000", "scheduleAt 4001", "cancel 3000", "cancelAll", "show 101". It can fail
// every request as the desktop's platform does.
#include <QStringList>

#include "core/error.h"
#include "features/notification/domain/notification_platform.h"

namespace brumelo::test {

class RecordingNotificationPlatform final : public NotificationPlatform {
 public:
  // Affects the permission answer alone; `fails` does not touch that answer.
  bool grants = false;
  bool fails = false;
  QStringList calls;
  NotificationRequest lastRequest;
  // Shared by scheduleAt and scheduleWeekly, so it holds the date of whichever came last.
  QDateTime lastWhen;
  QTime lastTime;

  QCoro::Task<bool> requestPermission() override {
    calls << QStringLiteral("requestPermission");
    co_return grants;
  }
  QCoro::Task<> show(NotificationRequest request) override {
    record(QStringLiteral("show"), std::move(request));
    co_return;
  }
  QCoro::Task<> scheduleAt(NotificationRequest request, QDateTime when) override {
    lastWhen = when;
    record(QStringLiteral("scheduleAt"), std::move(request));
    co_return;
  }
  QCoro::Task<> scheduleDaily(NotificationRequest request, QTime time) override {
    lastTime = time;
    record(QStringLiteral("scheduleDaily"), std::move(request));
    co_return;
  }
  QCoro::Task<> scheduleWeekly(NotificationRequest request, QDateTime first) override {
    lastWhen = first;
    record(QStringLiteral("scheduleWeekly"), std::move(request));
    co_return;
  }
  QCoro::Task<> cancel(int id) override {
    // A cancel has just an id, so the other fields stay empty. It also replaces lastRequest, so
    // texts must be read before a cancel follows.
    record(QStringLiteral("cancel"), NotificationRequest{id, {}, {}, {}});
    co_return;
  }
  QCoro::Task<> cancelAll() override {
    calls << QStringLiteral("cancelAll");
    if (fails) throw AppException(QStringLiteral("refused"));
    co_return;
  }

 private:
  void record(const QString& kind, NotificationRequest request) {
    calls << kind + u' ' + QString::number(request.id);
    lastRequest = std::move(request);
    // Comes after the call is noted, so a refused request still appears in `calls`. The exception
    // leaves through the calling coroutine and reaches whoever awaits it.
    if (fails) throw AppException(QStringLiteral("refused"));
  }
};

}  // namespace brumelo::test
