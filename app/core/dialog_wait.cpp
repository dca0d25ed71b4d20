#include "core/dialog_wait.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>
#include <QPointer>
#include <coroutine>
#include <memory>

namespace brumelo {
namespace dialog_wait_detail {

// Waits for a dialog to close or to be destroyed, whichever comes first. The waiter is resumed
// from the event loop, never from inside the dialog's closing or its destructor, so the waiter
// finds the dialog's owner either whole or gone.
class DialogEnd {
 public:
  explicit DialogEnd(QDialog* dialog) : dialog_(dialog) {}
  DialogEnd(const DialogEnd&) = delete;
  DialogEnd& operator=(const DialogEnd&) = delete;
  ~DialogEnd() { disconnectAll(); }

  bool ended() const { return dialog_.isNull(); }
  void wait(std::coroutine_handle<> waiter) {
    waiter_ = waiter;
    finished_ = QObject::connect(dialog_, &QDialog::finished, [this](int result) { settle(result); });
    destroyed_ = QObject::connect(dialog_, &QObject::destroyed, [this] { settle(std::nullopt); });
  }
  std::optional<int> result() const { return result_; }

 private:
  void disconnectAll() {
    QObject::disconnect(finished_);
    QObject::disconnect(destroyed_);
  }
  void settle(std::optional<int> result) {
    disconnectAll();
    result_ = result;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiter = waiter_] { waiter.resume(); }, Qt::QueuedConnection);
  }

  QPointer<QDialog> dialog_;
  std::coroutine_handle<> waiter_;
  std::optional<int> result_;
  QMetaObject::Connection finished_;
  QMetaObject::Connection destroyed_;
};

// GCC 12 copies an awaiter bitwise: this one holds a pointer only.
struct DialogEndAwaiter {
  DialogEnd* end;
  bool await_ready() const noexcept { return end->ended(); }
  void await_suspend(std::coroutine_handle<> waiter) { end->wait(waiter); }
  std::optional<int> await_resume() const noexcept { return end->result(); }
};

}  // namespace dialog_wait_detail

namespace {
constexpr char kAwaited[] = "brumeloAwaitedDialog";
}  // namespace

bool isAwaitedDialog(const QDialog* dialog) { return dialog->property(kAwaited).toBool(); }

QCoro::Task<std::optional<int>> openAndWait(QDialog* dialog) {
  QPointer<QDialog> guard(dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->setProperty(kAwaited, true);
  if (!dialog->isVisible()) dialog->open();
  const auto end = std::make_unique<dialog_wait_detail::DialogEnd>(dialog);
  const std::optional<int> result = co_await dialog_wait_detail::DialogEndAwaiter{end.get()};
  if (!guard) co_return std::nullopt;
  guard->deleteLater();
  co_return result;
}

}  // namespace brumelo
