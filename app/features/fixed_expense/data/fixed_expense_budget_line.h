#pragma once
// What the month's fixed-expense total needs of an active fixed expense: enough to log it, to
// tell whether it counts against the budget, and its amount.
#include <QList>
#include <QString>

#include "models/fixed_expense.h"

namespace brumelo {

struct FixedExpenseBudgetLine {
  QString id;
  QString name;
  qint64 amount = 0;
  bool isActive = false;
  bool isExcludedFromBudget = false;
  QList<int> skippedMonths;  // year × 100 + month

  static FixedExpenseBudgetLine of(const FixedExpense& f) {
    return {f.id, f.name, f.amount, f.isActive, f.isExcludedFromBudget, f.skippedMonths};
  }
  bool operator==(const FixedExpenseBudgetLine&) const = default;
};

}  // namespace brumelo
