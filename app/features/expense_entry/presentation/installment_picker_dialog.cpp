/*
 * Lets the user pick the installment months from a grid of chips, with a preview of one payment.
 * The choice lives in one shared integer: a chip click writes it and refreshes the preview, and OK
 * passes it to the callback.
 */
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/currency/currency_formatter.h"
#include "widgets/accessible_role.h"
#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/entry_screen_dialogs.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "l10n/texts.h"
#include "theme/style_role.h"

namespace brumelo {
namespace {

QString monthsText(const QWidget* context, int months) {
  const QString n = QString::number(months);
  // 0 and 1 both read as a lump sum.
  return months < 2 ? tr3(context, "일시불", "一括払い", "Lump sum")
                    : tr3(context, n + "개월", n + "ヶ月", n + " months");
}

}  // namespace

EntryDialog* EntryScreenDialogs::showInstallmentPicker(QWidget* context, const CurrencyFormatter& formatter,
                                                       qint64 amount, int initialChoice,
                                                       std::function<void(int)> onChosen) {
  auto* dialog = new EntryDialog(context, EntryDialog::Outside::closes);
  dialog->setObjectName(QStringLiteral("installmentPicker"));
  dialog->setTitle(tr3(context, "몇 개월 할부인가요?", "何ヶ月の分割払いですか？", "How many months?"));
  // Shared because the click handler and the OK action run after this function has returned; a
  // reference to a local would dangle, and separate copies would drift apart.
  auto choice = std::make_shared<int>(initialChoice);

  QLabel* monthly = nullptr;
  QLabel* caption = nullptr;
  // Without a positive amount there is no preview, and both labels stay null; they are set
  // together, so testing one is enough.
  if (amount > 0) {
    QWidget* box = ExpenseEntryDialogs::summaryBox(context);
    box->setObjectName(QStringLiteral("installmentPreview"));
    auto* rows = static_cast<QVBoxLayout*>(box->layout());
    monthly = new QLabel(box);
    monthly->setObjectName(QStringLiteral("previewAmount"));
    monthly->setAlignment(Qt::AlignCenter);
    QFont font = monthly->font();
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    monthly->setFont(font);
    caption = new QLabel(box);
    caption->setObjectName(QStringLiteral("previewCaption"));
    caption->setAlignment(Qt::AlignCenter);
    rows->addWidget(monthly);
    rows->addWidget(caption);
    dialog->body()->addWidget(box);
  }
  // Captures by value, so the labels must be assigned before this point. The formatter is copied
  // as well, which frees the handler from the caller's reference.
  const auto preview = [=] {
    if (!monthly) return;
    const int c = *choice;
    // Testing for less than 2 also keeps 0 out of the division. The division drops the remainder:
    // 100000 over 3 months shows 33333.
    monthly->setText(formatter.format(c < 2 ? amount : amount / c));
    const QString n = QString::number(c);
    caption->setText(c < 2 ? monthsText(context, c)
                           : tr3(context, "1/" + n + "회차", "1/" + n + "回目", "Payment 1/" + n));
  };
  // Fills the labels for the initial choice, as the signal connected below reports only clicks.
  preview();

  auto* grid = new QGridLayout;
  grid->setSpacing(6);
  auto* group = new QButtonGroup(dialog);
  group->setExclusive(true);
  // Lump sum is offered as 0, so 1 is absent. An initial choice outside this list checks no chip.
  const int choices[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  int index = 0;
  for (int c : choices) {
    auto* chip = new QPushButton(monthsText(context, c));
    chip->setObjectName(QStringLiteral("monthChip%1").arg(c));
    chip->setCheckable(true);
    readAsOption(chip);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press a chip.
    chip->setAutoDefault(false);
    chip->setChecked(c == initialChoice);
    setStyleRole(chip, StyleRole::chip);
    // The month count doubles as the button id, which the click handler receives directly.
    group->addButton(chip, c);
    // Three chips to a row: 5 months has index 4 and lands in row 1, column 1.
    grid->addWidget(chip, index / 3, index % 3);
    ++index;
  }
  QObject::connect(group, &QButtonGroup::idClicked, dialog, [choice, preview](int id) {
    *choice = id;
    preview();
  });
  dialog->body()->addLayout(grid);
  dialog->addButton(tr3(context, "취소", "キャンセル", "Cancel"), EntryDialog::Button::text);
  dialog->addButton(tr3(context, "확인", "確認", "OK"), EntryDialog::Button::filled,
                    [choice, onChosen = std::move(onChosen)] { onChosen(*choice); });
  dialog->open();
  return dialog;
}

}  // namespace brumelo
