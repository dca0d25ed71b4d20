#pragma once
// One category's budget in force for a month, with what was spent against it.
#include <QHashFunctions>
#include <QString>
#include <optional>

namespace brumelo {

struct CategoryBudgetEntity {
  QString categoryId;
  QString categoryName;
  QString emoji;                       // the category's icon name
  std::optional<qint64> budgetAmount;  // absent: no budget for the month
  qint64 usedAmount = 0;
  double usageRate = 0;  // 1.0 is 100 %; 0 without a budget
  qint64 remaining = 0;  // negative when over budget; 0 without a budget

  // A budget of at least 1: what the lists of budgeted categories keep.
  bool hasBudget() const { return budgetAmount && *budgetAmount >= 1; }
  // "-" without a budget of at least 1, else the rounded percentage and "%" ("13%" for 0.125).
  QString usageRateText() const;
  bool isOverBudget() const;
  QString toString() const;

  bool operator==(const CategoryBudgetEntity&) const = default;
};

size_t qHash(const CategoryBudgetEntity& entry, size_t seed = 0);

}  // namespace brumelo
