#pragma once
// The monthly budget, the fixed expenses taken from it and what remains available.
#include <QFrame>

class QLabel;

namespace brumelo {

class CurrencyFormatter;

class BudgetSummaryCard : public QFrame {
  Q_OBJECT

 public:
  BudgetSummaryCard(qint64 monthlyBudget, qint64 totalFixedExpense, const CurrencyFormatter& formatter,
                    QWidget* parent = nullptr);

  QLabel* budgetValue() const { return budgetValue_; }
  QLabel* fixedValue() const { return fixedValue_; }
  QLabel* availableValue() const { return availableValue_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* budgetValue_;
  QLabel* fixedValue_;
  QLabel* availableValue_;
};

}  // namespace brumelo
