#include "features/main/presentation/close_waits_for_long_work.h"

#include <QCloseEvent>
#include <QWidget>
#include <utility>

#include "core/log_categories.h"
#include "services/long_operation_guard.h"

namespace brumelo {

CloseWaitsForLongWork::CloseWaitsForLongWork(QWidget* window, std::shared_ptr<LongOperationGuard> guard)
    : QObject(window), window_(window), guard_(std::move(guard)) {
  window->installEventFilter(this);
  connect(guard_.get(), &LongOperationGuard::idle, this, [this] {
    if (!closePending_ || !window_) return;
    closePending_ = false;
    window_->close();
  });
}

bool CloseWaitsForLongWork::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close && guard_->isBusy()) {
    qCInfo(lcDesktop) << "Close put off until the running import ends";
    closePending_ = true;
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace brumelo

#include "moc_close_waits_for_long_work.cpp"
