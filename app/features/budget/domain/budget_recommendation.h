#pragma once
// A suggestion to change the monthly budget, worked out from last month's spending.
#include <QtGlobal>

namespace brumelo {

struct BudgetRecommendation {
  bool hasBudget = false;  // whether a monthly budget is set now
  qint64 recommendedBudget = 0;
  qint64 lastMonthSpent = 0;

  bool operator==(const BudgetRecommendation&) const = default;
};

}  // namespace brumelo
