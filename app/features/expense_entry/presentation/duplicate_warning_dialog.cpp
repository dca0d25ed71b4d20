/*
 * Warns that an expense looks like a duplicate and offers to save it regardless. EntryDialog gets
 * both button actions, closes first and then runs the chosen one; Esc or a click beside the card
 * closes it and runs neither.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/entry_screen_dialogs.h"
#include "l10n/texts.h"

namespace brumelo {

EntryDialog* EntryScreenDialogs::showDuplicateWarningDialog(QWidget* context, const std::optional<QString>& reason,
                                                            Action onCancel, Action onSaveAnyway) {
  auto* dialog = new EntryDialog(context, EntryDialog::Outside::closes);
  dialog->setObjectName(QStringLiteral("duplicateWarningDialog"));
  dialog->setTitle(tr3(context, "중복 지출 의심", "重複支出の疑い", "Possible duplicate expense"),
                   QStringLiteral("warning"), QColor(0xFF, 0x98, 0x00));
  // A long reason is cut in the middle to 1.8 lines of 372 px, which is 669 px; with no reason a
  // general sentence stands in.
  dialog->body()->addWidget(EntryDialog::plainLabel(
      // The reason starts with the existing store; its end (amount, day, similarity) must stay readable.
      reason ? EntryDialog::fitted(*reason, 1.8)
             : tr3(context, "기존 지출과 유사함", "既存の支出と類似", "Similar to existing expense")));
  dialog->addButton(tr3(context, "취소", "キャンセル", "Cancel"), EntryDialog::Button::text, std::move(onCancel));
  dialog->addButton(tr3(context, "그래도 저장", "それでも保存", "Save anyway"), EntryDialog::Button::filled,
                    std::move(onSaveAnyway));
  dialog->open();
  return dialog;
}

}  // namespace brumelo
