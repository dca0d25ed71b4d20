// The push's session checks: after an upload that went through it asks the backend, at most once a
// minute, whether the PC session is still active, and tells the session's listeners when it has
// expired or been extended.
#include <QJsonObject>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/time_text.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_push_service.h"

namespace brumelo {

int SessionEventStream::listen(Listener listener) {
  listeners_.emplace(++lastId_, std::move(listener));
  return lastId_;
}

void SessionEventStream::cancel(int id) { listeners_.erase(id); }

void SessionEventStream::add(const SyncPushSessionEvent& event) {
  const auto listeners = listeners_;  // a listener may cancel itself or others
  for (const auto& [id, listener] : listeners) {
    if (listeners_.contains(id)) listener(event);
  }
}

QCoro::Task<> SyncPushService::validateSessionInBackground() {
  if (lastValidatedAt_ && lastValidatedAt_->secsTo(clock_()) < kValidationSpacingSeconds) co_return;
  const auto target = cloud();
  if (!target) co_return;
  // The answer speaks of the session the check was made in: heard once that session has ended (a
  // sign-out, another account's session), it neither ends nor extends the one active then.
  const quint64 madeIn = sessionActive_ ? session_ : 0;
  const std::optional<QJsonObject> answer = co_await target->validateSession();
  if (!answer) co_return;
  if (madeIn == 0 || !sessionActive_ || session_ != madeIn) {
    logLine(lcSyncPush(), QStringLiteral("[SyncPush] A session check answered after its session ended is not taken"));
    co_return;
  }
  handleValidation(*answer);
}

void SyncPushService::handleValidation(const QJsonObject& answer) {
  try {
    const QDateTime now = clock_();
    const QString status = answer.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("active")) {
      lastValidatedAt_ = now;
      const QJsonValue expires = answer.value(QStringLiteral("expires_at"));
      if (expires.isString()) {
        const auto expiresAt = parseTimeText(expires.toString());
        if (!expiresAt) throw AppException(QStringLiteral("Invalid date format: ") + expires.toString());
        events_.add(SessionExtended{now, *expiresAt});
      }
    } else if (status == QLatin1String("session_expired") || status == QLatin1String("no_auth")) {
      logLine(lcSyncPush(),
              QStringLiteral("[SyncPush] Background validate: ") + status + QStringLiteral(" — deactivating"));
      setSessionActive(false);
      events_.add(SessionExpired{now});
    } else {
      logWarning(lcSyncPush(), QStringLiteral("[SyncPush] Unexpected validate status: ") + status);
    }
  } catch (...) {
    logWarning(lcSyncPush(),
               QStringLiteral("[SyncPush] Background validate failed: ") + errorText(std::current_exception()));
  }
}

}  // namespace brumelo
