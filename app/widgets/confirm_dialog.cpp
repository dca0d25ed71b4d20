/*
 * Puts a question with two buttons and keeps the reply in answer_. Each button's callback stores
 * its value, and ask() opens the dialog, suspends until the wait ends and passes the value on.
 */
#include "widgets/confirm_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialog_wait.h"
#include "l10n/texts.h"

namespace brumelo {

ConfirmRequest deleteExpenseRequest(const QWidget* context) {
  return {tr3(context, "삭제", "削除", "Delete"),
          tr3(context, "이 지출을 삭제하시겠습니까?\n삭제된 내역은 복구할 수 없습니다.",
              "この支出を削除しますか？\n削除した履歴は元に戻せません。",
              "Delete this expense?\nDeleted records cannot be recovered."),
          tr3(context, "취소", "キャンセル", "Cancel"), tr3(context, "삭제", "削除", "Delete")};
}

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

// The request is taken by value, so the coroutine holds its own copy.
QCoro::Task<std::optional<bool>> ConfirmDialog::ask(QWidget* context, ConfirmRequest request) {
  auto* dialog = new ConfirmDialog(request, context);
  // Callers have three results to tell apart: nullopt when the wait yields false, otherwise the
  // stored answer, which is false after the cancel button and true after the confirm button.
  if (!co_await openAndWait(dialog)) co_return std::nullopt;
  co_return dialog->answer();
}

}  // namespace brumelo

#include "moc_confirm_dialog.cpp"
