#pragma once
// The budget settings screen: the monthly budget, then its three sections (category budgets,
// fixed expenses, this month's installments), each filled by its own load as it arrives.
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/providers/state_holder.h"
#include "core/result.h"
#include "features/budget/data/budget_entity.h"
#include "features/budget/domain/budget_recommendation_service.h"
#include "features/budget/domain/category_budget_entity.h"
#include "features/budget/presentation/budget_settings_intent.h"
#include "features/budget/presentation/budget_settings_ui_state.h"
#include "features/expense/domain/monthly_installment_summary.h"
#include "models/fixed_expense.h"

namespace brumelo {

class AnalyticsService;
class BudgetRepository;
class CategoryBudgetService;
class FixedExpenseService;
class InstallmentService;

// Where the three sections come from. Each is a task so that a test can finish them in any order.
struct BudgetSettingsSources {
  std::function<QCoro::Task<Result<std::vector<CategoryBudgetEntity>>>(int year, int month)> categoryBudgets;
  std::function<QCoro::Task<Result<std::vector<FixedExpense>>>()> activeFixedExpenses;
  std::function<QCoro::Task<Result<qint64>>()> totalFixedExpense;
  std::function<QCoro::Task<Result<MonthlyInstallmentSummary>>()> currentMonthInstallments;

  static BudgetSettingsSources of(std::shared_ptr<CategoryBudgetService> categoryBudgets,
                                  std::shared_ptr<FixedExpenseService> fixedExpenses,
                                  std::shared_ptr<InstallmentService> installments);
};

class BudgetSettingsViewModel : public StateHolder<BudgetSettingsUiState> {
 public:
  // Starts in loading and begins loading the budget at once. `onDataChanged` runs after each
  // saved budget; `analytics` may be null; `clock` tells the month.
  BudgetSettingsViewModel(std::shared_ptr<BudgetRepository> budgets, BudgetSettingsSources sources,
                          std::shared_ptr<AnalyticsService> analytics, std::function<void()> onDataChanged,
                          Clock clock);

  // Completes when the intent's work has completed (a budget load waits for its three sections).
  QCoro::Task<> onIntent(BudgetSettingsIntent intent);

 private:
  using Loaded = BudgetSettingsUiState::Loaded;

  QCoro::Task<> loadBudget();
  QCoro::Task<> loadCategoryBudgets();
  QCoro::Task<> loadFixedExpenses();
  QCoro::Task<> loadInstallments();
  void updateBudget(qint64 amount);
  void saveBudget();
  // Applies `change` to the loaded state as it is now; any other state is left alone.
  void changeLoaded(const std::function<void(Loaded&)>& change);

  std::shared_ptr<BudgetRepository> budgets_;
  BudgetSettingsSources sources_;
  std::shared_ptr<AnalyticsService> analytics_;
  std::function<void()> onDataChanged_;
  Clock clock_;
  BudgetRecommendationService recommendation_;
  std::optional<BudgetEntity> current_;
};

}  // namespace brumelo
