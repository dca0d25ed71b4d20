#pragma once
// At most once a calendar day, compares last month's spending (plus 10 %, rounded up to a
// multiple of 10,000) with the monthly budget and suggests a change when they differ by more
// than 10 % of the budget. Only months recorded completely count: with expenses before and
// after them. "force_show_budget_recommendation" skips every gate and marks no day.
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/result.h"
#include "features/budget/domain/budget_recommendation.h"

namespace brumelo {

class BudgetRepository;
class ExpenseRepository;
class PreferenceStore;

class SmartBudgetRecommendationService {
 public:
  SmartBudgetRecommendationService(std::shared_ptr<ExpenseRepository> expenses,
                                   std::shared_ptr<BudgetRepository> budgets,
                                   std::shared_ptr<PreferenceStore> preferences, Clock clock);

  // Nothing when there is no suggestion today.
  Result<std::optional<BudgetRecommendation>> getRecommendation();

  bool isEnabled() const;
  void setEnabled(bool enabled);
  bool isForceShowEnabled() const;
  bool shouldShowRecommendation() const;
  Result<bool> isLastMonthComplete();
  Result<bool> isMonthComplete(int year, int month);
  Result<qint64> getMonthlySpent(int year, int month);
  void markRecommendationCheckedToday();

 private:
  // The monthly budget now; nothing when none is set or it cannot be read.
  std::optional<qint64> currentBudget();

  std::shared_ptr<ExpenseRepository> expenses_;
  std::shared_ptr<BudgetRepository> budgets_;
  std::shared_ptr<PreferenceStore> preferences_;
  Clock clock_;
};

extern const Provider<std::shared_ptr<SmartBudgetRecommendationService>> smartBudgetRecommendationServiceProvider;

}  // namespace brumelo
