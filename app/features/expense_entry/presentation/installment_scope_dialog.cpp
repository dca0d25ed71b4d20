/*
 * Asks whether an edit applies to one payment or to the whole series, and calls the matching
 * action.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "l10n/texts.h"

namespace brumelo {

EntryDialog* ExpenseEntryDialogs::showInstallmentScopeDialog(QWidget* context, Action onAll, Action onCurrentOnly) {
  // Clicks outside are ignored, which goes with the empty escape action below.
  auto* dialog = new EntryDialog(context, EntryDialog::Outside::ignored);
  dialog->setObjectName(QStringLiteral("installmentScopeDialog"));
  dialog->setEscapeAction({});  // the change is stored already; only an answer ends the edit
  dialog->setTitle(tr3(context, "할부 지출 수정", "分割払い支出の修正", "Edit Installment"));
  dialog->body()->addWidget(EntryDialog::plainLabel(
      tr3(context, "변경사항을 어디에 적용할까요?", "変更をどこに適用しますか？", "Where should the changes apply?")));
  // Shown first though its action is the second parameter; both have one type, so a mix-up would
  // compile unnoticed.
  dialog->addButton(tr3(context, "이번 회차만", "今回分のみ", "This time only"), EntryDialog::Button::text,
                    std::move(onCurrentOnly));
  dialog->addButton(tr3(context, "전체 회차", "全回分", "All installments"), EntryDialog::Button::filled,
                    std::move(onAll));
  dialog->open();
  return dialog;
}

}  // namespace brumelo
