/*
 * Words the deletion question in the language of the given widget's scope and turns the dialog's
 * outcome into an optional answer. `show` builds the dialog through `make`, which takes its texts
 * from `request` and `message`, then waits for it and reads the answer.
 */
#include "features/fixed_expense/presentation/fixed_expense_delete_dialog.h"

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

ConfirmRequest FixedExpenseDeleteDialog::request(const QWidget* context, const QString& name) {
  return ConfirmRequest{tr3(context, "고정지출 삭제", "固定費の削除", "Delete Fixed Expense"), message(context, name),
                        tr3(context, "취소", "キャンセル", "Cancel"), tr3(context, "삭제", "削除", "Delete")};
}

ConfirmDialog* FixedExpenseDeleteDialog::make(QWidget* context, const QString& name) {
  return new ConfirmDialog(request(context, name), context, ConfirmDialog::Confirm::text);
}

// `name` is taken by value so the coroutine owns its copy; a reference could dangle once the
// caller's string is gone while the dialog is open.
QCoro::Task<std::optional<bool>> FixedExpenseDeleteDialog::show(QWidget* context, QString name) {
  ConfirmDialog* dialog = make(context, name);
  // A wait that yields false ends here without asking the dialog for an answer, so a dismissal
  // stays distinct from Cancel.
  if (!co_await openAndWait(dialog)) co_return std::nullopt;
  co_return dialog->answer();
}

}  // namespace brumelo
