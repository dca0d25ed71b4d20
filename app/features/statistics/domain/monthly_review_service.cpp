/*
 * Sums up one month from three reads: the month's budget, its expense rows and the category
 * budgets. The rows feed both the per-category sums and the count of days without spending, and
 * the sums in turn give the total, the ranked shares and the overruns. The provider gathers the
 * repositories and services that the review draws on. Failures come back as a Result, and
 * exceptions thrown inside the review are turned into one as well.
 */
#include "features/statistics/domain/monthly_review_service.h"

#include <QHash>
#include <algorithm>
#include <utility>

#include "core/calendar.h"
#include "core/error.h"
#include "core/saturating_add.h"
#include "core/providers/clock_provider.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/statistics/domain/category_totals.h"
#include "features/statistics/domain/day_bounds.h"
#include "services/categories_notifier.h"
#include "services/category_service.h"

namespace brumelo {
namespace {

// Marks each day that has a counted row and subtracts the marked days from the days counted. Only
// the presence of a row matters, not its amount, and several rows on one day count once: with 10
// days counted and rows on days 2, 2 and 5, the result is 8. Rows outside the days, such as ones
// dated after today, are skipped.
int reviewNoSpendDays(const QDate& first, int lastCountedDay, const std::vector<ExpenseSpendingRow>& rows) {
  const DayBounds days(first, lastCountedDay);
  std::vector<bool> spent(static_cast<std::size_t>(days.dayCount()), false);
  int spendDays = 0;
  for (const ExpenseSpendingRow& row : rows) {
    if (row.isExcludedFromBudget) continue;
    const int index = days.indexOf(row.date);
    if (index < 0 || spent[static_cast<std::size_t>(index)]) continue;
    spent[static_cast<std::size_t>(index)] = true;
    ++spendDays;
  }
  return std::max(0, lastCountedDay - spendDays);
}

}  // namespace

const FutureProvider<std::shared_ptr<MonthlyReviewService>> monthlyReviewServiceFutureProvider{
    "monthlyReviewServiceFutureProvider", [](Ref& ref) -> QCoro::Task<std::shared_ptr<MonthlyReviewService>> {
      auto expenses = ref.watch(expenseRepositoryProvider);
      auto budgets = ref.watch(budgetRepositoryProvider);
      auto categories = ref.watch(categoryServiceProvider);
      // The value is not used; watching it makes the service be built again when the category list
      // changes.
      ref.watch(categoriesProvider);
      // The last use of the Ref: nothing touches it after the wait.
      auto categoryBudgets = co_await watchFuture(ref, categoryBudgetServiceFutureProvider);
      co_return std::make_shared<MonthlyReviewService>(std::move(expenses), std::move(budgets),
                                                       std::move(categoryBudgets), std::move(categories),
                                                       ref.read(clockProvider));
    }};

MonthlyReviewService::MonthlyReviewService(std::shared_ptr<ExpenseRepository> expenses,
                                           std::shared_ptr<BudgetRepository> budgets,
                                           std::shared_ptr<CategoryBudgetService> categoryBudgets,
                                           std::shared_ptr<CategoryService> categories, Clock clock)
    : expenses_(std::move(expenses)),
      budgets_(std::move(budgets)),
      categoryBudgets_(std::move(categoryBudgets)),
      categories_(std::move(categories)),
      clock_(std::move(clock)) {}

Result<MonthlyReviewEntity> MonthlyReviewService::getMonthlyReview(int year, int month) {
  try {
    MonthlyReviewEntity review;
    // Year and month are taken back from the normalised date, so that the budget reads, the date
    // comparison and the review itself all name the same month.
    const QDate first = calendar::normalizedDate(year, month, 1);
    const QDate last = calendar::lastDayOfMonth(year, month);
    review.year = first.year();
    review.month = first.month();

    const Result<qint64> budget = budgets_->getBudgetForMonth(review.year, review.month);
    if (budget.isSuccess()) review.totalBudget = budget.data();

    const Result<std::vector<ExpenseSpendingRow>> rows =
        expenses_->getSpendingByDateRange(calendar::startOfDay(first), calendar::startOfDay(last));
    // The expenses are the basis of every other figure, so this failure ends the review, while a
    // failed budget read above leaves totalBudget at 0.
    if (rows.isFailure()) return Result<MonthlyReviewEntity>::failure(rows.message());

    // Leaves out the same rows that reviewNoSpendDays skips, so the totals and the day count rest
    // on the same expenses.
    std::vector<CategoryTotal> sums = sumByCategory(rows.data(), ExcludedExpenses::leftOut);
    // Kept for the overrun check below, which looks categories up by id rather than in ranked
    // order.
    QHash<QString, qint64> spentByCategory;
    for (const CategoryTotal& sum : sums) {
      spentByCategory.insert(sum.categoryId, sum.amount);
      review.totalSpent = saturatingAdd(review.totalSpent, sum.amount);
    }

    const QDate today = clock_().toLocalTime().date();
    const bool currentMonth = today.year() == review.year && today.month() == review.month;
    // The current month stops at today, so days still to come are not counted as days without
    // spending. Other months are counted to their last day.
    review.noSpendDays = reviewNoSpendDays(first, currentMonth ? today.day() : last.day(), rows.data());

    // The total is the divisor of each share, and it can be 0 even with sums present, when amounts
    // are 0 or cancel out. The list then stays empty.
    if (!sums.empty() && review.totalSpent != 0) {
      sortLargestFirst(sums);
      // Each share is a fraction of the total: 30,000 of 120,000 gives 0.25.
      for (const auto& [categoryId, amount] : sums) {
        review.topCategories.push_back({categoryId, categories_->getNameSync(categoryId),
                                        categories_->getEmojiSync(categoryId), amount,
                                        static_cast<double>(amount) / static_cast<double>(review.totalSpent)});
      }
    }

    const Result<std::vector<CategoryBudgetEntity>> categoryBudgets =
        categoryBudgets_->getAllCategoryBudgets(review.year, review.month);
    if (categoryBudgets.isSuccess()) {
      for (const CategoryBudgetEntity& entry : categoryBudgets.data()) {
        // A category with no budget set, or one of 0 or less, cannot be overrun here.
        if (!entry.budgetAmount || *entry.budgetAmount <= 0) continue;
        // A category without spending is missing from the hash and yields 0, so the next check
        // drops it. Spending exactly the budget is not an overrun either.
        const qint64 spent = spentByCategory.value(entry.categoryId);
        if (spent <= *entry.budgetAmount) continue;
        review.overBudgetCategories.push_back({entry.categoryId, categories_->getNameSync(entry.categoryId),
                                               categories_->getEmojiSync(entry.categoryId), spent,
                                               *entry.budgetAmount});
      }
      // Both sides are positive and spent is the larger, so the overrun cannot overflow.
      std::stable_sort(review.overBudgetCategories.begin(), review.overBudgetCategories.end(),
                       [](const OverBudgetCategory& a, const OverBudgetCategory& b) {
                         // Ranks by the amount overspent, not by the rate: 30,000 over a budget of
                         // 100,000 comes before 20,000 over one of 10,000. Equal overruns keep the
                         // order in which the category budgets were returned.
                         return a.spent - a.budget > b.spent - b.budget;
                       });
      // Cutting must follow the sort, or the three kept would not be the largest.
      if (review.overBudgetCategories.size() > 3) review.overBudgetCategories.resize(3);
    }
    return Result<MonthlyReviewEntity>::success(std::move(review));
  } catch (...) {
    return Result<MonthlyReviewEntity>::failure(QStringLiteral("월간 리뷰 조회에 실패했습니다: ") +
                                                errorText(std::current_exception()));
  }
}

}  // namespace brumelo
