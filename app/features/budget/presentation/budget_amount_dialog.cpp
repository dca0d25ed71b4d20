#include "features/budget/presentation/budget_amount_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "theme/theme_metrics.h"
#include "core/currency/thousands_separator_input_formatter.h"
#include "core/dialog_wait.h"
#include "features/budget/presentation/budget_amount_text.h"
#include "features/budget/presentation/budget_labels.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"

namespace brumelo {

BudgetAmountDialog::BudgetAmountDialog(qint64 currentBudget, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BudgetAmountDialog"));
  const QString title =
      tr3(this, QStringLiteral("월 예산"), QStringLiteral("月予算"), QStringLiteral("Monthly Budget"));
  setWindowTitle(title);
  setMaximumWidth(400);
  setMinimumWidth(340);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(0);

  auto* heading = makeBudgetLabel(title, 22, QFont::Bold, AppColors::of(this).textPrimary(), this);
  layout->addWidget(heading);
  layout->addSpacing(24);

  field_ = new QLineEdit(groupedAmountText(currentBudget), this);
  field_->setObjectName(QStringLiteral("budgetAmountField"));
  field_->setAccessibleName(title);
  field_->setAlignment(Qt::AlignCenter);
  field_->setFont(AppTheme::font(28, QFont::Bold));
  field_->setInputMethodHints(Qt::ImhDigitsOnly);
  setStyleRole(field_, StyleRole::amountField);
  ThousandsSeparatorInputFormatter::installOn(field_);
  connect(field_, &QLineEdit::returnPressed, this, &BudgetAmountDialog::save);
  layout->addWidget(field_);
  layout->addSpacing(24);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  auto* cancel =
      new QPushButton(tr3(this, QStringLiteral("취소"), QStringLiteral("キャンセル"), QStringLiteral("Cancel")), this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  setStyleRole(cancel, StyleRole::outlinedButton);
  cancel->setMinimumHeight(Metrics::touchTarget);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* saveButton =
      new QPushButton(tr3(this, QStringLiteral("저장"), QStringLiteral("保存"), QStringLiteral("Save")), this);
  saveButton->setObjectName(QStringLiteral("saveButton"));
  saveButton->setMinimumHeight(Metrics::touchTarget);
  saveButton->setAutoDefault(false);
  connect(saveButton, &QPushButton::clicked, this, &BudgetAmountDialog::save);
  buttons->addWidget(cancel, 1);
  buttons->addWidget(saveButton, 1);
  layout->addLayout(buttons);
}

void BudgetAmountDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // After the first frame, so that typing replaces the old amount.
  QTimer::singleShot(0, field_, [field = field_] {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
  });
}

void BudgetAmountDialog::save() {
  amount_ = amountFromGroupedText(field_->text());
  accept();
}

QCoro::Task<std::optional<qint64>> BudgetAmountDialog::ask(QWidget* parent, qint64 currentBudget) {
  auto* dialog = new BudgetAmountDialog(currentBudget, parent);
  if (!co_await openAndWait(dialog)) co_return std::nullopt;
  co_return dialog->amount();
}

}  // namespace brumelo
