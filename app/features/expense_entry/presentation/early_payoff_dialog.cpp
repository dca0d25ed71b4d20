/*
 * Shows what paying off an installment series at once does to this month's expense, and asks for
 * consent. The card is filled from the top down: icon, title, intro, then a box that leads from
 * the current amount over the remaining one to the new total. The caller supplies all three
 * amounts; they are only formatted here, not added up.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "core/currency/currency_formatter.h"
#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/style_role.h"

namespace brumelo {

EntryDialog* ExpenseEntryDialogs::showEarlyPayoffDialog(QWidget* context, const CurrencyFormatter& formatter,
                                                        int current, Action onConfirm, const EarlyPayoffInfo& info,
                                                        const QString& store, int months) {
  const QColor green = AppColors::of().success();
  auto* dialog = new EntryDialog(context, EntryDialog::Outside::closes);
  dialog->setObjectName(QStringLiteral("earlyPayoffDialog"));
  // Has to come before setTitle, which centres the title only if the header already holds
  // something.
  dialog->setHeaderIcon(QStringLiteral("payments"), green);
  dialog->setTitle(tr3(context, "할부 완납 처리", "分割払い完済処理", "Pay Off Installment"));
  auto* intro = EntryDialog::plainLabel(tr3(context, "남은 회차를 이번 달 지출로 합산합니다.",
                                            "残りの回を今月の支出として合算します。",
                                            "Remaining installments will be combined into this month's expense."));
  intro->setAlignment(Qt::AlignCenter);
  dialog->body()->addWidget(intro);

  // With current 3 and months 12 the English row reads "Payment 3/12".
  const QString p = QString::number(current);
  const QString n = QString::number(months);
  QWidget* box = summaryBox(context);
  // The cast relies on summaryBox giving its box a QVBoxLayout; with another layout type there,
  // the calls on `rows` would be undefined.
  auto* rows = static_cast<QVBoxLayout*>(box->layout());
  rows->addWidget(buildInfoRow(tr3(context, "사용처", "利用先", "Store"), EntryDialog::fitted(store)));
  rows->addWidget(buildInfoRow(tr3(context, "현재 회차", "現在の回", "Current payment"),
                               tr3(context, p + "/" + n + "회차", p + "/" + n + "回目", "Payment " + p + "/" + n)));
  const QString remaining = QString::number(info.remainingCount);
  // Only English has a plural here: 1 gives "1 payment", 3 gives "3 payments".
  rows->addWidget(buildInfoRow(tr3(context, "남은 회차", "残りの回数", "Remaining payments"),
                               tr3(context, remaining + "회", remaining + "回",
                                   remaining + (info.remainingCount == 1 ? " payment" : " payments"))));
  rows->addWidget(makeDivider(box));
  rows->addWidget(
      buildInfoRow(tr3(context, "현재 금액", "現在の金額", "Current amount"), formatter.format(info.currentAmount)));
  rows->addWidget(
      buildInfoRow(tr3(context, "+ 남은 금액", "+ 残り金額", "+ Remaining"), formatter.format(info.remainingAmount)));
  rows->addWidget(makeDivider(box));
  QWidget* total = buildInfoRow(tr3(context, "완납 후 금액", "完済後の金額", "After pay-off"),
                                formatter.format(info.totalAfterPayoff));
  total->setObjectName(QStringLiteral("totalAfterPayoff"));
  // Starts from the 13 px font that buildInfoRow set, so both labels turn bold while only the one
  // named "infoValue" grows to 16 px.
  for (QLabel* label : total->findChildren<QLabel*>()) {
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    if (label->objectName() == QLatin1String("infoValue")) font.setPixelSize(16);
    label->setFont(font);
    setStyleRole(label, StyleRole::successText);
  }
  rows->addWidget(total);
  dialog->body()->addWidget(box);

  dialog->addButton(tr3(context, "취소", "キャンセル", "Cancel"), EntryDialog::Button::text);
  // The green kind is not the default button, so the focus starts on Cancel and a stray Enter does
  // not confirm.
  dialog->addButton(tr3(context, "완납 처리", "完済処理", "Complete payment"), EntryDialog::Button::green,
                    std::move(onConfirm));
  dialog->open();
  return dialog;
}

}  // namespace brumelo
