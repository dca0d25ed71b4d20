/*
 * Asks before an expense is deleted. The delete itself is the caller's action, run by EntryDialog
 * after closing; Cancel, Esc and a click beside the card only close.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/entry_screen_dialogs.h"
#include "l10n/texts.h"

namespace brumelo {

EntryDialog* EntryScreenDialogs::showDeleteConfirmDialog(QWidget* context, Action onDelete) {
  auto* dialog = new EntryDialog(context, EntryDialog::Outside::closes);
  dialog->setObjectName(QStringLiteral("deleteConfirmDialog"));
  dialog->setTitle(tr3(context, "지출 삭제", "支出削除", "Delete Expense"));
  dialog->body()->addWidget(
      EntryDialog::plainLabel(tr3(context, "이 지출을 삭제하시겠습니까?\n삭제된 내역은 복구할 수 없습니다.",
                                  "この支出を削除しますか？\n削除した履歴は元に戻せません。",
                                  "Delete this expense?\nDeleted records cannot be recovered.")));
  dialog->addButton(tr3(context, "취소", "キャンセル", "Cancel"), EntryDialog::Button::text);
  // The danger kind is never the default button, so the focus starts on Cancel and Enter alone
  // deletes nothing.
  dialog->addButton(tr3(context, "삭제", "削除", "Delete"), EntryDialog::Button::danger, std::move(onDelete));
  dialog->open();
  return dialog;
}

}  // namespace brumelo
