/*
 * Asks what to do with an expense that is linked to a fixed expense and hands the answer to one of
 * two callbacks. The dialog deletes nothing itself: it wires the actions to buttons, opens and
 * returns its pointer.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"

namespace brumelo {

EntryDialog* ExpenseEntryDialogs::showFixedExpenseDeleteDialog(QWidget* context, Action onDeleteCompletely,
                                                               Action onSkipThisMonth) {
  auto* dialog = new EntryDialog(context, EntryDialog::Outside::closes);
  dialog->setObjectName(QStringLiteral("fixedExpenseDeleteDialog"));
  // A fixed blue rather than a theme colour, so it stays the same whichever theme is active.
  dialog->setHeaderIcon(QStringLiteral("repeat"), QColor(0x21, 0x96, 0xF3));
  dialog->setTitle(tr3(context, "고정지출 삭제", "固定費の削除", "Delete Fixed Expense"));
  auto* body = EntryDialog::plainLabel(tr3(context, "이 지출은 고정지출과 연결되어 있습니다.\n어떻게 처리할까요?",
                                           "この支出は固定支出と連携されています。\nどうしますか？",
                                           "This expense is linked to a fixed expense.\nWhat would you like to do?"));
  body->setAlignment(Qt::AlignCenter);
  setStyleRole(body, StyleRole::secondaryText);
  dialog->body()->addWidget(body);
  dialog->setButtonsStacked(true);
  // The buttons stand in the opposite order to the parameters. Both actions have the same type, so
  // swapping them would still compile and would delete the settings where only a month was to be
  // skipped.
  dialog->addButton(tr3(context, "이번 달만 취소", "今月分のみキャンセル", "Cancel this month only"),
                    EntryDialog::Button::blue, std::move(onSkipThisMonth), QStringLiteral("event_busy"));
  // Added straight after the button that it explains; keep each pair together when reordering.
  dialog->addButtonCaption(tr3(context, "다음 달부터 다시 자동 등록됩니다", "来月からまた自動登録されます",
                               "Auto-registration resumes next month"));
  dialog->addButton(tr3(context, "완전 삭제", "完全削除", "Delete completely"), EntryDialog::Button::outlinedDanger,
                    std::move(onDeleteCompletely), QStringLiteral("delete"));
  dialog->addButtonCaption(tr3(context, "고정지출 설정도 함께 삭제됩니다", "固定支出の設定も一緒に削除されます",
                               "Fixed expense settings will also be deleted"));
  // Carries no action, so the caller isn't told of a cancel through either callback.
  dialog->addButton(tr3(context, "취소", "キャンセル", "Cancel"), EntryDialog::Button::text);
  dialog->open();
  return dialog;
}

}  // namespace brumelo
