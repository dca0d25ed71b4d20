/*
 * Reads and writes one switch through a service fetched from the container on each call, so the
 * model keeps no copy of the value. A failed read is logged and becomes an empty result, while a
 * failed write reaches the caller as an exception.
 */
#include "features/settings/presentation/display_settings_model.h"

#include "core/error.h"
#include "core/log_categories.h"
#include "core/providers/provider_container.h"
#include "features/budget/domain/smart_budget_recommendation_service.h"

namespace brumelo {

std::optional<bool> DisplaySettingsModel::recommendationEnabled() const {
  try {
    const std::shared_ptr<SmartBudgetRecommendationService> service =
        container_.read(smartBudgetRecommendationServiceProvider);
    if (service) return service->isEnabled();
    qCWarning(lcPrefs) << "Display settings: no budget recommendation service";
  } catch (...) {
    qCWarning(lcPrefs) << "Display settings: the budget recommendation service could not be built:"
                       << errorText(std::current_exception());
  }
  return std::nullopt;
}

void DisplaySettingsModel::setRecommendationEnabled(bool enabled) {
  const std::shared_ptr<SmartBudgetRecommendationService> service =
      container_.read(smartBudgetRecommendationServiceProvider);
  if (!service) throw AppException(QStringLiteral("no budget recommendation service"));
  service->setEnabled(enabled);
  // Comes last, so an exception from setEnabled() leaves the container's service as it was.
  container_.invalidate(smartBudgetRecommendationServiceProvider);
}

}  // namespace brumelo
