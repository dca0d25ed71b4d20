/*
 * Swallows a window's close while the guard is busy or the session is refreshing, and remembers it
 * in closePending_. The guard's idle signal, the end of a refresh and the patience timer each lead
 * to closeIfFree, which checks both holds again and then closes the window itself.
 */
#include "features/main/presentation/close_waits_for_long_work.h"

#include <QCloseEvent>
#include <QWidget>
#include <utility>

#include "core/backend/backend_auth.h"
#include "core/log_categories.h"
#include "services/long_operation_guard.h"

namespace brumelo {

CloseWaitsForLongWork::CloseWaitsForLongWork(QWidget* window, std::shared_ptr<LongOperationGuard> guard,
                                             BackendAuth* auth, std::chrono::milliseconds refreshPatience)
    : QObject(window), window_(window), guard_(std::move(guard)), auth_(auth) {
  window->installEventFilter(this);
  connect(guard_.get(), &LongOperationGuard::idle, this, &CloseWaitsForLongWork::closeIfFree);
  refreshPatience_.setSingleShot(true);
  refreshPatience_.setInterval(refreshPatience);
  connect(&refreshPatience_, &QTimer::timeout, this, [this] {
    qCInfo(lcDesktop) << "Closing without waiting longer for the session's refresh";
    refreshPatienceOver_ = true;
    closeIfFree();
  });
  if (auth) connect(auth, &BackendAuth::refreshFinished, this, &CloseWaitsForLongWork::closeIfFree);
}

void CloseWaitsForLongWork::closeIfFree() {
  if (!closePending_ || !window_ || guard_->isBusy()) return;
  if (auth_ && auth_->isRefreshing() && !refreshPatienceOver_) return;
  // The flag falls before close(), which sends a fresh close event through eventFilter; if that
  // one is put off in turn, the flag it sets stays.
  closePending_ = false;
  refreshPatience_.stop();
  window_->close();
}

bool CloseWaitsForLongWork::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::Close) return QObject::eventFilter(watched, event);
  if (guard_->isBusy()) {
    qCInfo(lcDesktop) << "Close put off until the running import ends";
  } else if (auth_ && auth_->isRefreshing() && !refreshPatienceOver_) {
    // A second close during the same refresh does not start the wait over, so repeated clicks
    // cannot stretch it.
    if (!refreshPatience_.isActive()) {
      qCInfo(lcDesktop) << "Close put off until the session's refresh on its way ends";
      refreshPatience_.start();
    }
  } else {
    return QObject::eventFilter(watched, event);
  }
  closePending_ = true;
  event->ignore();
  return true;
}

}  // namespace brumelo

#include "moc_close_waits_for_long_work.cpp"
