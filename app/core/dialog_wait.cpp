#include "core/dialog_wait.h"

#include <QCoroSignal>
#include <QDialog>
#include <QPointer>

namespace brumelo {
namespace {
constexpr char kAwaited[] = "brumeloAwaitedDialog";
}

bool isAwaitedDialog(const QDialog* dialog) { return dialog->property(kAwaited).toBool(); }

QCoro::Task<std::optional<int>> openAndWait(QDialog* dialog) {
  QPointer<QDialog> guard(dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->setProperty(kAwaited, true);
  if (!dialog->isVisible()) dialog->open();
  const int result = co_await qCoro(dialog, &QDialog::finished);
  if (!guard) co_return std::nullopt;
  guard->deleteLater();
  co_return result;
}

}  // namespace brumelo
