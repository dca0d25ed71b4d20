#pragma once
// What was spent per category in a calendar month against the budget in force then: the
// categories' own budgets for the current month, the category budget history for any other.
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/providers/future_provider.h"
#include "core/result.h"
#include "features/budget/domain/category_budget_entity.h"

namespace brumelo {

class CategoryService;
class DatabaseHelper;

class CategoryBudgetService {
 public:
  CategoryBudgetService(std::shared_ptr<CategoryService> categories, std::shared_ptr<DatabaseHelper> helper,
                        Clock clock);

  // One entry per category in category order.
  Result<std::vector<CategoryBudgetEntity>> getAllCategoryBudgets(int year, int month);
  // Only the entries with a budget of at least 1.
  Result<std::vector<CategoryBudgetEntity>> getCategoriesWithBudget(int year, int month);

 private:
  std::shared_ptr<CategoryService> categories_;
  std::shared_ptr<DatabaseHelper> helper_;
  Clock clock_;
};

// The container's category budget service on the system clock.
extern const FutureProvider<std::shared_ptr<CategoryBudgetService>> categoryBudgetServiceFutureProvider;

}  // namespace brumelo
