#include "features/fixed_expense/presentation/fixed_expense_delete_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialog_wait.h"
#include "l10n/texts.h"

namespace brumelo {

QString FixedExpenseDeleteDialog::message(const QWidget* context, const QString& name) {
  return tr3(context,
             QStringLiteral("'") + name + QStringLiteral("'을(를) 삭제하시겠습니까?\n\n") +
                 QStringLiteral("이미 등록된 지출은 일반 지출로 유지되고,\n") +
                 QStringLiteral("아직 등록되지 않은 미래 지출은 삭제됩니다."),
             QStringLiteral("「") + name + QStringLiteral("」を削除しますか？\n\n") +
                 QStringLiteral("登録済みの支出は通常の支出として残ります。\n") +
                 QStringLiteral("まだ登録されていない将来の支出は削除されます。"),
             QStringLiteral("Delete '") + name + QStringLiteral("'?\n\n") +
                 QStringLiteral("Existing expenses will be kept as regular expenses.\n") +
                 QStringLiteral("Future scheduled expenses will be deleted."));
}

FixedExpenseDeleteDialog::FixedExpenseDeleteDialog(const QString& name, QWidget* context)
    : EntryDialog(context, Outside::closes) {
  setObjectName(QStringLiteral("FixedExpenseDeleteDialog"));
  setTitle(tr3(context, "고정지출 삭제", "固定費の削除", "Delete Fixed Expense"));
  QLabel* text = plainLabel(message(context, name), card());
  text->setObjectName(QStringLiteral("deleteDialogMessage"));
  body()->addWidget(text);
  cancel_ = addButton(tr3(context, "취소", "キャンセル", "Cancel"), Button::text, [this] { answer_ = false; });
  cancel_->setObjectName(QStringLiteral("deleteDialogCancel"));
  // Enter must not delete by accident: Cancel is the default and has the focus as the dialog opens.
  cancel_->setDefault(true);
  delete_ = addButton(tr3(context, "삭제", "削除", "Delete"), Button::dangerText, [this] { answer_ = true; });
  delete_->setObjectName(QStringLiteral("deleteDialogDelete"));
}

QCoro::Task<std::optional<bool>> FixedExpenseDeleteDialog::show(QWidget* context, QString name) {
  auto* dialog = new FixedExpenseDeleteDialog(name, context);
  const std::optional<int> result = co_await openAndWait(dialog);
  if (!result) co_return std::nullopt;
  co_return dialog->answer();
}

}  // namespace brumelo
