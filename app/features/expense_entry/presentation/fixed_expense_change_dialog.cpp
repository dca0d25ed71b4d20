/*
 * Builds the notice shown after an expense tied to a fixed expense was edited: which fields
 * changed, and that the fixed expense's own settings did not. The list of changed fields is put
 * into the sentence, and both ways of closing the dialog lead to the same dismiss action.
 */
#include <QStringList>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"

namespace brumelo {

// The labels keep this fixed order whatever was edited first: a changed store and amount give
// "Store, Amount" in English. No changed field gives an empty string.
QString ExpenseEntryDialogs::changedFieldList(const FixedExpenseChangeInfo::FieldsChanged& change,
                                              const QWidget* context) {
  QStringList labels;
  if (change.storeChanged) labels << tr3(context, "사용처", "利用先", "Store");
  if (change.amountChanged) labels << tr3(context, "금액", "金額", "Amount");
  if (change.dateChanged) labels << tr3(context, "날짜", "日付", "Date");
  if (change.categoryChanged) labels << tr3(context, "카테고리", "カテゴリ", "Category");
  return labels.join(QStringLiteral(", "));
}

EntryDialog* ExpenseEntryDialogs::showFixedExpenseChangeDialog(QWidget* context, const FixedExpenseChangeInfo& info,
                                                               const CurrencyFormatter&, Action onDismiss) {
  // Any other kind of change gets no dialog, and `onDismiss` is not run, so a caller has to handle
  // the null result itself.
  const auto* change = info.as<FixedExpenseChangeInfo::FieldsChanged>();
  if (!change) return nullptr;
  auto* dialog = new EntryDialog(context, EntryDialog::Outside::ignored);
  dialog->setObjectName(QStringLiteral("fixedExpenseChangeDialog"));
  // Going back is the same as OK: close, then the dismiss action.
  dialog->setEscapeAction([dialog, onDismiss] {
    dialog->done(QDialog::Accepted);
    if (onDismiss) onDismiss();
  });
  dialog->setTitle(tr3(context, "지출 수정 완료", "支出の修正完了", "Expense updated"), QStringLiteral("edit"),
                   AppTheme::active().colorScheme().primary);
  // The name is passed through `fitted` before it goes into the sentence, while the field list is
  // used whole.
  const QString x = EntryDialog::fitted(change->name);
  const QString f = changedFieldList(*change, context);
  dialog->body()->addWidget(EntryDialog::plainLabel(tr3(context, "'" + x + "'의 " + f + "이(가) 수정되었습니다.",
                                                        "「" + x + "」の" + f + "が修正されました。",
                                                        "'" + x + "': " + f + " has been modified.")));
  dialog->body()->addWidget(noticeBox(
      context,
      {{QStringLiteral("info"), tr3(context, "이 지출만 변경되었습니다.\n고정지출 설정은 그대로 유지됩니다.",
                                    "この支出のみ変更されました。\n固定支出の設定はそのまま維持されます。",
                                    "Only this expense was changed.\nFixed expense settings remain unchanged.")},
       {QStringLiteral("settings"), tr3(context, "고정지출 설정을 변경하려면:\n더보기 > 고정지출 관리",
                                        "固定支出の設定を変更するには:\nその他 > 固定支出管理",
                                        "To change fixed expense settings:\nMore > Fixed expense management")}}));
  dialog->addButton(tr3(context, "확인", "確認", "OK"), EntryDialog::Button::filled, std::move(onDismiss));
  // Returns at once without waiting for an answer, so what follows the dialog belongs in
  // `onDismiss` and not after this call.
  dialog->open();
  return dialog;
}

}  // namespace brumelo
