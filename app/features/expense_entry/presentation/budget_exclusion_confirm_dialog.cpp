/*
 * Asks for confirmation before the expenses linked to a fixed expense are left out of the monthly
 * budget or counted in it again. Nothing is changed here: the two buttons run the actions passed
 * in, and the text says that the choice takes effect on save.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/entry_screen_dialogs.h"
#include "l10n/texts.h"

namespace brumelo {

EntryDialog* EntryScreenDialogs::showBudgetExclusionConfirmDialog(QWidget* context, const QString& storeName,
                                                                  bool exclude, Action onCancel, Action onConfirm) {
  auto* dialog = new EntryDialog(context, EntryDialog::Outside::closes);
  dialog->setObjectName(QStringLiteral("budgetExclusionConfirmDialog"));
  // With an empty store name the sentence speaks of "Fixed expense" instead of showing an empty
  // pair of quotation marks.
  const QString name =
      storeName.isEmpty() ? tr3(context, "고정지출", "固定支出", "Fixed expense") : EntryDialog::fitted(storeName);
  const QString word = exclude ? tr3(context, "제외", "除外", "excluded") : tr3(context, "포함", "含む", "included");
  dialog->setTitle(
      tr3(context, "고정지출 예산 설정 변경", "固定支出の予算設定変更", "Fixed expense budget setting change"));
  dialog->body()->addWidget(EntryDialog::plainLabel(tr3(
      context, "\"" + name + "\"에 연결된\n모든 지출 항목이\n월예산에서 " + word + "됩니다.\n\n저장 시 적용됩니다.",
      "「" + name + "」に連結された\nすべての支出項目が\n月予算から" + word + "されます。\n\n保存時に適用されます。",
      "All expenses linked to \"" + name + "\"\nwill be " + word + " from the monthly budget.\n\nApplied on save.")));
  dialog->addButton(tr3(context, "취소", "キャンセル", "Cancel"), EntryDialog::Button::text, std::move(onCancel));
  dialog->addButton(tr3(context, "확인", "確認", "OK"), EntryDialog::Button::filled, std::move(onConfirm));
  // Does not wait for the answer, so the caller gets a dialog that is still open.
  dialog->open();
  return dialog;
}

}  // namespace brumelo
