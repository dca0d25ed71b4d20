#include "widgets/confirm_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialog_wait.h"

namespace brumelo {

ConfirmDialog::ConfirmDialog(const ConfirmRequest& request, QWidget* context, Confirm confirm)
    : EntryDialog(context, Outside::closes) {
  setObjectName(QStringLiteral("confirmDialog"));
  setTitle(request.title);
  body()->addWidget(plainLabel(request.message, card()));
  QPushButton* cancel = addButton(request.cancelText, Button::text, [this] { answer_ = false; });
  cancel->setObjectName(QStringLiteral("confirmDialogCancel"));
  cancel->setDefault(true);  // Enter as it opens confirms nothing
  addButton(request.confirmText, confirm == Confirm::text ? Button::dangerText : Button::danger, [this] {
    answer_ = true;
  })->setObjectName(QStringLiteral("confirmDialogConfirm"));
}

QCoro::Task<std::optional<bool>> ConfirmDialog::ask(QWidget* context, ConfirmRequest request) {
  auto* dialog = new ConfirmDialog(request, context);
  if (!co_await openAndWait(dialog)) co_return std::nullopt;
  co_return dialog->answer();
}

}  // namespace brumelo
