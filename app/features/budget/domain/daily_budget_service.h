#pragma once
// Today's allowance: what is left of the month's living budget (the budget less the month's fixed
// expenses) at the start of today, spread evenly over today and the days after it.
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/result.h"
#include "features/budget/domain/daily_budget_entity.h"
#include "features/budget/domain/recovery_guide.h"

namespace brumelo {

class BudgetRepository;
class ExpenseRepository;
class FixedExpenseService;

class DailyBudgetService {
 public:
  // Without the fixed-expense service the month has no fixed expenses; without the expense
  // repository none of them counts as booked yet.
  DailyBudgetService(std::shared_ptr<BudgetRepository> budgets, std::shared_ptr<FixedExpenseService> fixedExpenses,
                     std::shared_ptr<ExpenseRepository> expenses, Clock clock);

  // The month's living spending (today's included) and today's, as the caller summed them.
  // Failure "예산이 설정되지 않았습니다" when no budget is set.
  Result<DailyBudgetEntity> calculateTodayBudget(qint64 monthSpent, qint64 todaySpent);
  // A guide exactly when today's allowance is exceeded; each call makes a new one.
  std::shared_ptr<const RecoveryGuide> calculateRecoveryGuide(const DailyBudgetEntity& budget) const;

 private:
  struct FixedTotals {
    qint64 total = 0;
    qint64 effective = 0;
    // The month's fixed total could not be read: no allowance is worked out without it.
    std::optional<Failure> failure;
  };
  FixedTotals fixedTotals(const QDate& today);

  std::shared_ptr<BudgetRepository> budgets_;
  std::shared_ptr<FixedExpenseService> fixedExpenses_;
  std::shared_ptr<ExpenseRepository> expenses_;
  Clock clock_;
};

extern const Provider<std::shared_ptr<DailyBudgetService>> dailyBudgetServiceProvider;

}  // namespace brumelo
