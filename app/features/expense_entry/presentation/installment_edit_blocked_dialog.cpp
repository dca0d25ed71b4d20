/*
 * Tells the user that the months of a registered installment can't be changed and offers deletion
 * as the way on. The dialog only reports that choice; the deletion itself is the callback's work.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"

namespace brumelo {

EntryDialog* ExpenseEntryDialogs::showInstallmentEditBlockedDialog(QWidget* context, Action onDelete) {
  auto* dialog = new EntryDialog(context, EntryDialog::Outside::closes);
  dialog->setObjectName(QStringLiteral("installmentEditBlockedDialog"));
  dialog->setHeaderIcon(QStringLiteral("info"), AppTheme::active().colorScheme().primary);
  dialog->setTitle(tr3(context, "할부 개월수 수정 불가", "分割回数の変更不可", "Cannot edit installment months"));
  dialog->body()->addWidget(EntryDialog::plainLabel(
      tr3(context, "이미 등록된 할부의 개월수는 수정할 수 없습니다.\n\n개월수를 변경하려면 삭제 후 다시 등록해 주세요.",
          "すでに登録された分割の月数は変更できません。\n\n月数を変更するには削除して再登録してください。",
          "Cannot change the number of months for existing installments.\n\nTo change, delete and re-register.")));
  // No action is attached, so choosing this leaves the installment as it is and calls nothing
  // back.
  dialog->addButton(tr3(context, "닫기", "閉じる", "Close"), EntryDialog::Button::text);
  dialog->addButton(tr3(context, "삭제하기", "削除する", "Delete"), EntryDialog::Button::danger, std::move(onDelete));
  dialog->open();
  return dialog;
}

}  // namespace brumelo
