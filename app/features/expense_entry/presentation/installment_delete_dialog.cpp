/*
 * Asks for confirmation before a whole installment series is deleted. The intro names the length
 * passed in as `months`, while the summary box shows the sums and the row count held in `left`.
 * Deleting is left to the callback on the last button.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "core/currency/currency_formatter.h"
#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"

namespace brumelo {

EntryDialog* ExpenseEntryDialogs::showInstallmentDeleteDialog(QWidget* context, const CurrencyFormatter& formatter,
                                                              const InstallmentSeriesLeft& left, Action onConfirm,
                                                              const QString& store, int months) {
  auto* dialog = new EntryDialog(context, EntryDialog::Outside::closes);
  dialog->setObjectName(QStringLiteral("installmentDeleteDialog"));
  dialog->setHeaderIcon(QStringLiteral("warning"), AppTheme::active().colorScheme().error);
  dialog->setTitle(tr3(context, "할부 지출 삭제", "分割払い支出の削除", "Delete Installment"));
  const QString n = QString::number(months);
  auto* intro = EntryDialog::plainLabel(tr3(context, n + "개월 할부의 모든 회차가\n함께 삭제됩니다.",
                                            n + "ヶ月分割の全回分が\n一緒に削除されます。",
                                            "All " + n + " installments\nwill be deleted together."));
  intro->setAlignment(Qt::AlignCenter);
  dialog->body()->addWidget(intro);
  QWidget* box = summaryBox(context);
  // The cast is unchecked: it relies on summaryBox giving its box a QVBoxLayout. Another layout
  // type there would still compile here and end in undefined behaviour.
  auto* rows = static_cast<QVBoxLayout*>(box->layout());
  // The store is the one value that passes through fitted; the others are numbers formatted here.
  rows->addWidget(buildInfoRow(tr3(context, "사용처", "利用先", "Store"), EntryDialog::fitted(store)));
  // What the delete really removes: the rows stored now, which after an early payoff are fewer
  // and hold the paid-off remainder, so neither the row's amount nor its times the months is it.
  if (left.monthlyAmount) {
    // Without a monthly amount the row is left out, not shown as zero, and the value is read only
    // after this test.
    rows->addWidget(buildInfoRow(tr3(context, "월 할부금", "月々の分割金", "Monthly payment"),
                                 formatter.format(*left.monthlyAmount)));
  }
  rows->addWidget(buildInfoRow(tr3(context, "총 금액", "合計金額", "Total amount"), formatter.format(left.total)));
  // Counts the stored rows, not `months`: with 5 rows left of a 12-month plan this line says 5.
  const QString count = QString::number(left.rows);
  rows->addWidget(buildInfoRow(tr3(context, "회차", "回目", "Installment"),
                               tr3(context, count + "회", count + "回", count + " payments")));
  dialog->body()->addWidget(box);
  dialog->addButton(tr3(context, "취소", "キャンセル", "Cancel"), EntryDialog::Button::text);
  // The action was taken by value, so moving it into the button leaves the caller's own copy
  // alone.
  dialog->addButton(tr3(context, "모두 삭제", "すべて削除", "Delete all"), EntryDialog::Button::danger,
                    std::move(onConfirm));
  dialog->open();
  return dialog;
}

}  // namespace brumelo
