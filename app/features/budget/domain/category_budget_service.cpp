/*
 * Joins the category list, the month's spending per category and the budgets in force that month
 * into one entry per category. getAllCategoryBudgets does the work and getCategoriesWithBudget
 * filters its result. Exceptions thrown along the way are turned into a failed Result.
 */
#include "features/budget/domain/category_budget_service.h"

#include <QHash>

#include "core/calendar.h"
#include "core/saturating_add.h"
#include "core/result_guard.h"
#include "core/providers/clock_provider.h"
#include "data/category_budget_history_data_source.h"
#include "data/data_providers.h"
#include "features/budget/data/category_spending_data_source.h"
#include "services/category_service.h"

namespace brumelo {

const FutureProvider<std::shared_ptr<CategoryBudgetService>> categoryBudgetServiceFutureProvider{
    "categoryBudgetServiceFutureProvider", [](Ref& ref) -> QCoro::Task<std::shared_ptr<CategoryBudgetService>> {
      co_return std::make_shared<CategoryBudgetService>(ref.watch(categoryServiceProvider),
                                                        ref.watch(databaseHelperProvider), ref.read(clockProvider));
    }};

CategoryBudgetService::CategoryBudgetService(std::shared_ptr<CategoryService> categories,
                                             std::shared_ptr<DatabaseHelper> helper, Clock clock)
    : categories_(std::move(categories)), helper_(std::move(helper)), clock_(std::move(clock)) {}

Result<std::vector<CategoryBudgetEntity>> CategoryBudgetService::getAllCategoryBudgets(int year, int month) {
  using Entries = std::vector<CategoryBudgetEntity>;
  try {
    const std::vector<Category> categories = categories_->getCategories();
    const calendar::Span span = calendar::monthSpan(year, month);
    // Summed in the database: the month's records themselves are never needed here.
    const Result<QHash<QString, qint64>> spending = guardedResult("Failed to fetch expenses by date range", [&] {
      return CategorySpendingDataSource(*helper_).truncatedSpendingByCategory(span.start, span.end);
    });
    // Handed on unchanged, without the wording that the catch block below puts before an
    // exception's text.
    if (spending.isFailure()) return Result<Entries>(spending.failureValue());
    const QHash<QString, qint64>& spent = spending.data();

    const QDate today = clock_().toLocalTime().date();
    // Only the month that contains today in local time counts as current. A future month therefore
    // takes its budgets from the history, just as a past one does.
    const bool currentMonth = span.start.date().year() == today.year() && span.start.date().month() == today.month();
    QHash<QString, std::optional<qint64>> pastBudgets;
    if (!currentMonth) pastBudgets = CategoryBudgetHistoryDataSource(*helper_).getBudgetsForMonth(year, month);

    Entries entries;
    entries.reserve(categories.size());
    for (const Category& category : categories) {
      // A category with no history for that month gets no budget. Its present budget is not used
      // instead, since that would measure old spending against a figure set later.
      const std::optional<qint64> budget =
          currentMonth ? category.budgetAmount : pastBudgets.value(category.id, std::nullopt);
      // Only ids in the category list are looked up, so a sum under another id appears in no
      // entry.
      const qint64 used = spent.value(category.id, 0);
      CategoryBudgetEntity entry{category.id, category.name, category.emoji, budget, used, 0.0, 0};
      // A budget of 400 with 500 spent gives a rate of 1.25 and a remaining of -100. Without a
      // budget both stay 0, whatever was spent.
      if (budget) {
        // A budget of 0 would divide by zero, so its rate stays 0, but its remaining is still set
        // below.
        if (*budget != 0) entry.usageRate = static_cast<double>(used) / static_cast<double>(*budget);
        // Stops at the 64-bit limit, because a wrapped result could show an overspent category as
        // having money left.
        entry.remaining = saturatingSubtract(*budget, used);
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
      // This drops budgets of 0 or less as well as absent ones, though getAllCategoryBudgets lists
      // them all.
      if (entry.hasBudget()) withBudget.push_back(entry);
    }
    return withBudget;
  });
}

}  // namespace brumelo
