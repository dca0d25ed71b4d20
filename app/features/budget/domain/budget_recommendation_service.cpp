/*
 * Works out what part of the income a budget takes: 300 of 400 gives 0.75.
 */
#include "features/budget/domain/budget_recommendation_service.h"

#include <algorithm>

namespace brumelo {

double BudgetRecommendationService::calculatePercentage(qint64 income, qint64 budget) const {
  if (income <= 0) return 0.6;
  return std::clamp(static_cast<double>(budget) / static_cast<double>(income), 0.0, 1.0);
}

}  // namespace brumelo
