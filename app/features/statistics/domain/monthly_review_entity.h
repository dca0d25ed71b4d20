#pragma once
// One calendar month summed up against its budget: only expenses that count towards the budget.
#include <QHashFunctions>
#include <QString>
#include <optional>
#include <vector>

#include "features/statistics/domain/category_spending.h"
#include "features/statistics/domain/over_budget_category.h"

namespace brumelo {

struct MonthlyReviewChanges {
  std::optional<int> year{};
  std::optional<int> month{};
  std::optional<qint64> totalBudget{};
  std::optional<qint64> totalSpent{};
  std::optional<int> noSpendDays{};
  std::optional<std::vector<CategorySpending>> topCategories{};
  std::optional<std::vector<OverBudgetCategory>> overBudgetCategories{};
};

struct MonthlyReviewEntity {
  int year = 0;
  int month = 1;           // 1 to 12
  qint64 totalBudget = 0;  // 0 when the month's budget could not be read
  qint64 totalSpent = 0;
  int noSpendDays = 0;                                   // up to today in the current month
  std::vector<CategorySpending> topCategories;           // every category with spending, largest first
  std::vector<OverBudgetCategory> overBudgetCategories;  // at most 3, largest overrun first

  // totalSpent / totalBudget; 0 for a budget below 1.
  double usageRate() const;
  MonthlyReviewEntity copyWith(const MonthlyReviewChanges& changes) const;
  QString toString() const;
  bool operator==(const MonthlyReviewEntity&) const = default;
};

size_t qHash(const MonthlyReviewEntity& value, size_t seed = 0);

}  // namespace brumelo
