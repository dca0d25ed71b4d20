#include "features/budget/domain/category_budget_service.h"

#include <QHash>
#include <cmath>

#include "core/calendar.h"
#include "data/category_budget_history_data_source.h"
#include "data/data_providers.h"
#include "features/expense/data/expense_repository_provider.h"
#include "services/category_service.h"

namespace brumelo {
namespace {

// The amount cut to a whole number; one beyond 64 bits (only a corrupt row holds one) stops at
// the limit instead of wrapping.
qint64 truncatedAmount(double amount) {
  constexpr double kLimit = 9.2e18;
  if (std::isnan(amount)) return 0;
  if (amount >= kLimit) return static_cast<qint64>(kLimit);
  if (amount <= -kLimit) return -static_cast<qint64>(kLimit);
  return static_cast<qint64>(amount);
}

}  // namespace

const FutureProvider<std::shared_ptr<CategoryBudgetService>> categoryBudgetServiceFutureProvider{
    "categoryBudgetServiceFutureProvider", [](Ref& ref) -> QCoro::Task<std::shared_ptr<CategoryBudgetService>> {
      co_return std::make_shared<CategoryBudgetService>(ref.watch(expenseRepositoryProvider),
                                                        ref.watch(categoryServiceProvider),
                                                        ref.watch(databaseHelperProvider), systemClock());
    }};

CategoryBudgetService::CategoryBudgetService(std::shared_ptr<ExpenseRepository> expenses,
                                             std::shared_ptr<CategoryService> categories,
                                             std::shared_ptr<DatabaseHelper> helper, Clock clock)
    : expenses_(std::move(expenses)),
      categories_(std::move(categories)),
      helper_(std::move(helper)),
      clock_(std::move(clock)) {}

Result<std::vector<CategoryBudgetEntity>> CategoryBudgetService::getAllCategoryBudgets(int year, int month) {
  using Entries = std::vector<CategoryBudgetEntity>;
  try {
    const std::vector<Category> categories = categories_->getCategories();
    const calendar::Span span = calendar::monthSpan(year, month);
    const Result<std::vector<Expense>> expenses =
        expenses_->getByDateRange(span.start, calendar::localDateTime(year, month + 1, 0, 23, 59, 59));
    if (expenses.isFailure()) return Result<Entries>::failure(expenses.message());

    QHash<QString, qint64> spent;
    for (const Expense& expense : expenses.data()) {
      // Truncated toward zero, unlike the rounded sums elsewhere.
      if (!expense.isExcludedFromBudget) spent[expense.categoryId] += truncatedAmount(expense.amount);
    }

    const QDate today = clock_().toLocalTime().date();
    const bool currentMonth = span.start.date().year() == today.year() && span.start.date().month() == today.month();
    QHash<QString, std::optional<qint64>> pastBudgets;
    if (!currentMonth) pastBudgets = CategoryBudgetHistoryDataSource(*helper_).getBudgetsForMonth(year, month);

    Entries entries;
    entries.reserve(categories.size());
    for (const Category& category : categories) {
      const std::optional<qint64> budget =
          currentMonth ? category.budgetAmount : pastBudgets.value(category.id, std::nullopt);
      const qint64 used = spent.value(category.id, 0);
      CategoryBudgetEntity entry{category.id, category.name, category.emoji, budget, used, 0.0, 0};
      if (budget) {
        if (*budget != 0) entry.usageRate = static_cast<double>(used) / static_cast<double>(*budget);
        entry.remaining = *budget - used;
      }
      entries.push_back(std::move(entry));
    }
    return Result<Entries>::success(std::move(entries));
  } catch (...) {
    return Result<Entries>::failure(QStringLiteral("Failed to fetch category budget status: ") +
                                    errorText(std::current_exception()));
  }
}

Result<std::vector<CategoryBudgetEntity>> CategoryBudgetService::getCategoriesWithBudget(int year, int month) {
  return getAllCategoryBudgets(year, month).map([](const std::vector<CategoryBudgetEntity>& all) {
    std::vector<CategoryBudgetEntity> withBudget;
    for (const CategoryBudgetEntity& entry : all) {
      if (entry.hasBudget()) withBudget.push_back(entry);
    }
    return withBudget;
  });
}

}  // namespace brumelo
