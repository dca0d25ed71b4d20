#pragma once
// What the statistics tab follows from outside its feature: the current month's category budgets,
// which the dashboard's providers keep.
#include "features/statistics/presentation/stats_tab_model.h"

namespace brumelo {

// Follows `categoriesWithBudgetProvider` of `container`.
CategoryBudgetsFollower categoriesWithBudgetFollower(ProviderContainer& container);

}  // namespace brumelo
