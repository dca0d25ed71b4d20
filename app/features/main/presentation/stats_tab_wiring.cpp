/*
 * Adapts the provider to a follower function that drops the previous value and forwards the next;
 * it holds the container by reference, so the container must outlive it.
 */
#include "features/main/presentation/stats_tab_wiring.h"

#include "features/dashboard/domain/dashboard_providers.h"

namespace brumelo {

CategoryBudgetsFollower categoriesWithBudgetFollower(ProviderContainer& container) {
  return [&container](std::function<void(const CategoryBudgetsValue&)> changed) {
    return container.listen(
        categoriesWithBudgetProvider,
        [changed = std::move(changed)](const CategoryBudgetsValue*, const CategoryBudgetsValue& next) {
          changed(next);
        },
        true);
  };
}

}  // namespace brumelo
