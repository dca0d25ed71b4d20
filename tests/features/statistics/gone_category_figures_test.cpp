// Expenses of a category that is gone (deleted by a pull, which keeps the row with deleted_at, or
// an id with no row at all) read as 기타 ("Other" here) on every screen: the statistics, the
// dashboard's month card, the category budgets, the search a statistics row opens and the table's
// filter count them with the real 기타, in one group.
#include <gtest/gtest.h>

#include "core/async.h"
#include "features/budget/budget_ledger_test.h"
#include "features/budget/data/category_spending_data_source.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/expense/presentation/expense_search_view_model.h"
#include "features/expense/presentation/expense_table_view_model.h"
#include "features/statistics/domain/category_analysis_service.h"
#include "features/statistics/domain/monthly_review_service.h"
#include "support/event_loop.h"

namespace brumelo {
namespace {

using calendar::localDateTime;

class GoneCategoryFiguresTest : public test::BudgetLedgerTest {
 protected:
  void SetUp() override {
    for (const char* id : {"gym", "trip"}) {
      db().execute(QStringLiteral("INSERT INTO categories (id, name, emoji, sortOrder, isDefault) VALUES (?, ?, "
                                  "'more_horiz', 10, 0)"),
                   {QString::fromLatin1(id), QString::fromLatin1(id).toUpper()});
    }
    spend(59003, localDateTime(2026, 3, 3), {.category = "gym"});
    spend(7070, localDateTime(2026, 3, 4), {.category = "trip"});
    spend(6060, localDateTime(2026, 3, 5), {.category = "trip"});
    spend(500, localDateTime(2026, 3, 6), {.category = "other"});
    spend(100000, localDateTime(2026, 3, 7), {.category = "food"});
    // As a pull deletes one (its row stays, marked), and one whose row is gone altogether.
    db().execute(QStringLiteral("UPDATE categories SET deleted_at = '2026-03-08T00:00:00.000' WHERE id = 'gym'"));
    db().execute(QStringLiteral("DELETE FROM categories WHERE id = 'trip'"));
    (void)categoryService().getCategories();  // as the sync's refresh reads them again
  }

  std::shared_ptr<CategoryService> categories = container().read(categoryServiceProvider);
  std::shared_ptr<CategoryBudgetService> budgetService =
      std::make_shared<CategoryBudgetService>(categories, container().read(databaseHelperProvider), clock);
  static constexpr qint64 kOther = 59003 + 7070 + 6060 + 500;

  ExpenseRangeReader reader() {
    return [repository = expenses](QDateTime start, QDateTime end) -> QCoro::Task<Result<std::vector<Expense>>> {
      co_return repository->getByDateRange(start, end);
    };
  }
  std::function<QCoro::Task<std::vector<Category>>()> loader() {
    return [service = categories]() -> QCoro::Task<std::vector<Category>> { co_return service->getCategories(); };
  }
};

TEST_F(GoneCategoryFiguresTest, StatisticsAndTheDashboardCardShowOneOtherWithEveryGoneCategory) {
  CategoryAnalysisService analysis(expenses, budgetService, categories, DateRangeHelper(clock));
  const auto result = analysis.getAnalysis(statistics::PeriodFilter::thisMonth);
  ASSERT_TRUE(result.isSuccess()) << result.toString().toStdString();
  ASSERT_EQ(result.data().categories.size(), 2u);
  EXPECT_EQ(result.data().categories[0].categoryId, "food");
  const CategoryAnalysisItem& other = result.data().categories[1];
  EXPECT_EQ(other.categoryId, "other");
  EXPECT_EQ(other.categoryName, "Other");
  EXPECT_EQ(other.amount, kOther);

  // The 기타 row's own page draws its days from the same rows.
  const auto days = analysis.getCategoryDailyTrend(
      "other", {localDateTime(2026, 3, 1), localDateTime(2026, 3, 31, 23, 59, 59)});
  ASSERT_TRUE(days.isSuccess());
  qint64 daily = 0;
  for (const DailyAmount& day : days.data()) daily += day.amount;
  EXPECT_EQ(daily, kOther);

  MonthlyReviewService review(expenses, budgets, budgetService, categories, clock);
  const auto month = review.getMonthlyReview(2026, 3);
  ASSERT_TRUE(month.isSuccess());
  ASSERT_EQ(month.data().topCategories.size(), 2u);
  EXPECT_EQ(month.data().topCategories[1].categoryId, "other");
  EXPECT_EQ(month.data().topCategories[1].amount, kOther);

  // The yearly chart's month sums and the category budgets' spending likewise.
  const auto spans = expenses->getBudgetSpendingByCategoryAndSpan(
      {localDateTime(2026, 3, 1).toMSecsSinceEpoch(), localDateTime(2026, 4, 1).toMSecsSinceEpoch()});
  ASSERT_TRUE(spans.isSuccess());
  ASSERT_EQ(spans.data().size(), 2u);
  EXPECT_EQ(spans.data()[1].categoryId, "other");
  EXPECT_EQ(spans.data()[1].amount, kOther);
  const QHash<QString, qint64> spent =
      CategorySpendingDataSource(helper()).truncatedSpendingByCategory(localDateTime(2026, 3, 1),
                                                                      localDateTime(2026, 4, 1));
  EXPECT_EQ(spent, (QHash<QString, qint64>{{"food", 100000}, {"other", kOther}}));
}

TEST_F(GoneCategoryFiguresTest, TheSearchAStatisticsRowOpensAndTheTableFilterFindThemAll) {
  // A click on the 기타 row opens the search by that row's name.
  ExpenseSearchViewModel search({.read = reader(), .loadCategories = loader(), .clock = clock});
  test::runUntilFinished([&] { return search.start(QStringLiteral("Other")); });
  EXPECT_EQ(search.state().selectedCategoryIds, QStringList{"other"});
  EXPECT_EQ(search.state().results.size(), 4);

  ExpenseTableViewModel table(
      {.read = reader(), .loadCategories = loader(), .remove = {}, .notifyDataChanged = {}, .clock = clock});
  test::runUntilFinished([&] { return table.start(); });
  table.toggleCategory(QStringLiteral("other"));
  ASSERT_TRUE(test::waitUntil([&] { return !table.state().isLoading; }));
  EXPECT_EQ(table.state().searchResults.size(), 4);
  table.toggleCategory(QStringLiteral("food"));
  ASSERT_TRUE(test::waitUntil([&] { return !table.state().isLoading; }));
  EXPECT_EQ(table.state().searchResults.size(), 5);
}

}  // namespace
}  // namespace brumelo
