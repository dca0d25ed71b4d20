#include "features/budget/presentation/budget_amount_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/currency/thousands_separator_input_formatter.h"
#include "core/dialog_wait.h"
#include "features/budget/presentation/budget_amount_text.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"

namespace brumelo {

BudgetAmountDialog::BudgetAmountDialog(qint64 currentBudget, QWidget* context) : EntryDialog(context, Outside::closes) {
  setObjectName(QStringLiteral("BudgetAmountDialog"));
  const QString title =
      tr3(this, QStringLiteral("월 예산"), QStringLiteral("月予算"), QStringLiteral("Monthly Budget"));
  setTitle(title);

  field_ = new QLineEdit(groupedAmountText(currentBudget), card());
  field_->setObjectName(QStringLiteral("budgetAmountField"));
  field_->setAccessibleName(title);
  field_->setAlignment(Qt::AlignCenter);
  field_->setFont(AppTheme::font(Metrics::textFigureLarge, QFont::Bold));
  field_->setInputMethodHints(Qt::ImhDigitsOnly);
  setStyleRole(field_, StyleRole::amountField);
  ThousandsSeparatorInputFormatter::installOn(field_);
  body()->addWidget(field_);

  QPushButton* cancel = addButton(
      tr3(this, QStringLiteral("취소"), QStringLiteral("キャンセル"), QStringLiteral("Cancel")), Button::text);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  QPushButton* save = addButton(tr3(this, QStringLiteral("저장"), QStringLiteral("保存"), QStringLiteral("Save")),
                                Button::filled, [this] { amount_ = amountFromGroupedText(field_->text()); });
  save->setObjectName(QStringLiteral("saveButton"));
  // Enter in the field saves. A dialog inside the window keeps no default button once the focus
  // has passed through one, so the field presses Save itself; with no default left, Enter is
  // never taken twice.
  save->setDefault(false);
  connect(field_, &QLineEdit::returnPressed, save, &QPushButton::click);
}

void BudgetAmountDialog::showEvent(QShowEvent* event) {
  EntryDialog::showEvent(event);
  // After the first frame, so that typing replaces the old amount.
  QTimer::singleShot(0, field_, [field = field_] {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
  });
}

QCoro::Task<std::optional<qint64>> BudgetAmountDialog::ask(QWidget* context, qint64 currentBudget) {
  auto* dialog = new BudgetAmountDialog(currentBudget, context);
  if (!co_await openAndWait(dialog)) co_return std::nullopt;
  co_return dialog->amount();
}

}  // namespace brumelo

#include "moc_budget_amount_dialog.cpp"
