#pragma once
// A calendar month summed up against its budget for the statistics tab and the dashboard. Expenses
// excluded from the budget take part in no figure.
#include <memory>

#include "core/clock.h"
#include "core/providers/future_provider.h"
#include "core/result.h"
#include "features/statistics/domain/monthly_review_entity.h"

namespace brumelo {

class BudgetRepository;
class CategoryBudgetService;
class CategoryService;
class ExpenseRepository;

class MonthlyReviewService {
 public:
  MonthlyReviewService(std::shared_ptr<ExpenseRepository> expenses, std::shared_ptr<BudgetRepository> budgets,
                       std::shared_ptr<CategoryBudgetService> categoryBudgets,
                       std::shared_ptr<CategoryService> categories, Clock clock);

  // `month` 1 to 12. An unreadable budget counts as 0 and unreadable category budgets as none
  // over budget; only a failed expense read fails the review.
  Result<MonthlyReviewEntity> getMonthlyReview(int year, int month);

 private:
  std::shared_ptr<ExpenseRepository> expenses_;
  std::shared_ptr<BudgetRepository> budgets_;
  std::shared_ptr<CategoryBudgetService> categoryBudgets_;
  std::shared_ptr<CategoryService> categories_;
  Clock clock_;
};

// Built again when the category list changes; the scaffold invalidates it when it refreshes the
// dashboard or the statistics tab.
extern const FutureProvider<std::shared_ptr<MonthlyReviewService>> monthlyReviewServiceFutureProvider;

}  // namespace brumelo
