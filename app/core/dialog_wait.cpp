#include "core/dialog_wait.h"

#include <QCoroSignal>
#include <QDialog>
#include <QPointer>

namespace brumelo {

QCoro::Task<std::optional<int>> openAndWait(QDialog* dialog) {
  QPointer<QDialog> guard(dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->open();
  const int result = co_await qCoro(dialog, &QDialog::finished);
  if (!guard) co_return std::nullopt;
  guard->deleteLater();
  co_return result;
}

}  // namespace brumelo
