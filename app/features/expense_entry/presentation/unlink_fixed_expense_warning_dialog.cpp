/*
 * Warns that unlinking touches this expense alone while the fixed expense keeps registering, and
 * says where its settings can be deleted. Nothing is unlinked here; both answers go back to the
 * caller through callbacks.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"

namespace brumelo {

EntryDialog* ExpenseEntryDialogs::showUnlinkFixedExpenseWarningDialog(QWidget* context, Action onCancel,
                                                                      Action onConfirm) {
  auto* dialog = new EntryDialog(context, EntryDialog::Outside::closes);
  dialog->setObjectName(QStringLiteral("unlinkFixedExpenseWarningDialog"));
  // The icon is passed with the title here, not through setHeaderIcon.
  dialog->setTitle(tr3(context, "고정지출 해제 확인", "固定費解除の確認", "Confirm Unlink"), QStringLiteral("info"),
                   AppTheme::active().colorScheme().primary);
  dialog->body()->addWidget(
      EntryDialog::plainLabel(tr3(context, "이 지출만 고정지출에서 해제됩니다.", "この支出のみ固定費から解除されます。",
                                  "Only this expense will be unlinked from fixed expenses.")));
  // Each entry pairs an icon name with a text. The second text spells out a menu path, so renaming
  // those menu entries means changing it in all three languages.
  dialog->body()->addWidget(
      noticeBox(context, {{QStringLiteral("check_circle"),
                           tr3(context, "고정지출 설정은 그대로 유지됩니다.\n다음 달부터 계속 자동 등록됩니다.",
                               "固定支出の設定はそのまま維持されます。\n来月からも自動登録が続きます。",
                               "Fixed expense settings remain.\nAuto-registration continues next month.")},
                          {QStringLiteral("settings"), tr3(context, "설정을 삭제하려면:\n더보기 > 고정지출 관리",
                                                           "設定を削除するには:\nその他 > 固定支出管理",
                                                           "To delete settings:\nMore > Fixed expense management")}}));
  // Unlike a cancel button without an action, this one reports back, so the caller learns of the
  // refusal.
  dialog->addButton(tr3(context, "취소", "キャンセル", "Cancel"), EntryDialog::Button::text, std::move(onCancel));
  dialog->addButton(tr3(context, "확인", "確認", "OK"), EntryDialog::Button::filled, std::move(onConfirm));
  dialog->open();
  return dialog;
}

}  // namespace brumelo
