/*
 * Runs the category analysis against the ledger database of the fixture. Tests write expenses and
 * budgets, ask for a period's analysis or one category's daily trend, and compare the result as
 * plain pairs. The budget service and the date range helper share one clock, so assigning now
 * moves the period that is read. The cases cover sums, order, budgets, saturation, empty days, a
 * clock change and failed reads.
 */
#include "features/statistics/domain/category_analysis_service.h"

#include <gtest/gtest.h>

#include <limits>

#include "features/budget/budget_ledger_test.h"
#include "features/budget/domain/category_budget_service.h"
#include "support/event_loop.h"
#include "support/zone_scope.h"

namespace brumelo {
namespace {

using calendar::localDateTime;
using statistics::PeriodFilter;

class CategoryAnalysisServiceTest : public test::BudgetLedgerTest {
 protected:
  // Declared before service because members are initialised in declaration order and service is
  // constructed from this pointer.
  std::shared_ptr<CategoryBudgetService> budgetService = std::make_shared<CategoryBudgetService>(
      container().read(categoryServiceProvider), container().read(databaseHelperProvider), clock);
  CategoryAnalysisService service{expenses, budgetService, container().read(categoryServiceProvider),
                                  DateRangeHelper(clock)};

  // Keeps the order of the categories, so a comparison with the expected list also checks the
  // sorting.
  static std::vector<std::pair<QString, qint64>> amounts(const CategoryAnalysisEntity& analysis) {
    std::vector<std::pair<QString, qint64>> out;
    for (const auto& item : analysis.categories) out.emplace_back(item.categoryId, item.amount);
    return out;
  }
  // Checks that each entry sits at local midnight before the time is dropped, as the pairs keep
  // just the date. EXPECT is used because an ASSERT cannot stand in a function that returns a
  // value.
  static std::vector<std::pair<QDate, qint64>> days(const std::vector<DailyAmount>& trend) {
    std::vector<std::pair<QDate, qint64>> out;
    for (const auto& day : trend) {
      EXPECT_EQ(day.date.time(), QTime(0, 0)) << day.date.toString().toStdString();
      out.emplace_back(day.date.date(), day.amount);
    }
    return out;
  }
};

TEST_F(CategoryAnalysisServiceTest, SumsCategoriesOfTheMonthWithTheirBudgets) {
  categoryService().updateCategoryBudget("food", 10000);
  categoryService().updateCategoryBudget("cafe", 0);
  spend(1500.9, localDateTime(2026, 3, 1));                    // counts 1,500
  spend(2000, localDateTime(2026, 3, 2), {.excluded = true});  // counted here, not in the usage
  spend(3500, localDateTime(2026, 3, 31, 23, 30), {.category = "cafe"});
  spend(1000, localDateTime(2026, 3, 10), {.category = "transport"});
  spend(2500, localDateTime(2026, 3, 3), {.category = "transport"});
  // These two lie just outside March on either side, one minute before its first midnight and
  // exactly on the midnight after its last day.
  spend(9999, localDateTime(2026, 2, 28, 23, 59));  // last month
  spend(9999, localDateTime(2026, 4, 1));           // next month

  const auto result = service.getAnalysis(PeriodFilter::thisMonth);
  ASSERT_TRUE(result.isSuccess()) << result.toString().toStdString();
  const CategoryAnalysisEntity& analysis = result.data();
  EXPECT_EQ(analysis.startDate, localDateTime(2026, 3, 1));
  EXPECT_EQ(analysis.endDate, localDateTime(2026, 3, 31, 23, 59, 59));
  // Food is 1,500 + 2,000, cafe 3,500 and transport 1,000 + 2,500, which makes three times 3,500.
  EXPECT_EQ(analysis.totalAmount, 10500);
  // Three sums of 3,500: cafe's newest expense is the newest of all, then transport's, then food's.
  using Amounts = std::vector<std::pair<QString, qint64>>;
  EXPECT_EQ(amounts(analysis), (Amounts{{"cafe", 3500}, {"transport", 3500}, {"food", 3500}}));
  // The usage rate is 1,500 / 10,000 = 0.15 although the amount is 3,500: the excluded 2,000
  // raises the amount and the share but does not use up the budget.
  EXPECT_EQ(analysis.categories[2],
            (CategoryAnalysisItem{"food", "Food", "restaurant", 3500, 3500.0 / 10500, 10000, 0.15}));
  EXPECT_EQ(analysis.categories[0].categoryName, "Cafe");
  EXPECT_FALSE(analysis.categories[0].budgetAmount);  // a budget of 0 is left out
  EXPECT_FALSE(analysis.categories[1].budgetAmount);
  EXPECT_EQ(analysis.categories[2].percentageText(), "33%");
}

TEST_F(CategoryAnalysisServiceTest, AWeekAcrossTwoMonthsHasNoBudgets) {
  // 1 July 2026 is a Wednesday, so its week runs from Monday 29 June to Sunday 5 July. Budgets
  // belong to a month, and food gets none here although 10,000 is set.
  now = localDateTime(2026, 7, 1, 9);
  categoryService().updateCategoryBudget("food", 10000);
  // One expense falls in each month, and both count towards the week: 5,000 + 100 = 5,100.
  spend(5000, localDateTime(2026, 6, 29));
  spend(100, localDateTime(2026, 7, 5, 23, 59));

  const auto result = service.getAnalysis(PeriodFilter::thisWeek);
  ASSERT_TRUE(result.isSuccess()) << result.toString().toStdString();
  ASSERT_EQ(result.data().categories.size(), 1u);
  const CategoryAnalysisItem& food = result.data().categories[0];
  EXPECT_EQ(food.amount, 5100);
  EXPECT_FALSE(food.hasBudget());
  EXPECT_EQ(food.budgetUsageRateText(), "-");
}

TEST_F(CategoryAnalysisServiceTest, AnEmptyPeriod) {
  // A period without expenses is a success with a total of 0 and no categories, not a failure.
  const auto analysis = service.getAnalysis(PeriodFilter::lastMonth);
  ASSERT_TRUE(analysis.isSuccess()) << analysis.toString().toStdString();
  EXPECT_EQ(analysis.data().totalAmount, 0);
  EXPECT_TRUE(analysis.data().categories.empty());

  const auto trend = service.getCategoryDailyTrend("food", {localDateTime(2026, 2, 1), localDateTime(2026, 2, 3)});
  ASSERT_TRUE(trend.isSuccess());
  using Days = std::vector<std::pair<QDate, qint64>>;
  // Days without spending still get an entry of 0, so a chart has one point for each date of the
  // range.
  EXPECT_EQ(days(trend.data()), (Days{{QDate(2026, 2, 1), 0}, {QDate(2026, 2, 2), 0}, {QDate(2026, 2, 3), 0}}));
}

// Two amounts of 9e18 add up to 1.8e19, above the qint64 maximum of about 9.22e18. The sum has to
// stop at that maximum, since signed overflow is undefined and could turn the total negative. One
// 9e18 still fits and is exact as a double.
TEST_F(CategoryAnalysisServiceTest, SumsBeyondSixtyFourBitsSaturate) {
  spend(9e18, localDateTime(2026, 3, 2));
  spend(9e18, localDateTime(2026, 3, 3));
  spend(9e18, localDateTime(2026, 3, 4), {.category = "cafe"});

  const auto analysis = service.getAnalysis(PeriodFilter::thisMonth);
  ASSERT_TRUE(analysis.isSuccess()) << analysis.toString().toStdString();
  EXPECT_EQ(analysis.data().totalAmount, std::numeric_limits<qint64>::max());
  EXPECT_EQ(analysis.data().categories[0].amount, std::numeric_limits<qint64>::max());

  const auto trend = service.getCategoryDailyTrend("food", {localDateTime(2026, 3, 2), localDateTime(2026, 3, 3)});
  ASSERT_TRUE(trend.isSuccess());
  // Each day is summed by itself, so 3 March keeps its exact 9e18 while the category's total for
  // the month saturates.
  EXPECT_EQ(trend.data()[1].amount, 9000000000000000000);
}

TEST_F(CategoryAnalysisServiceTest, DailyTrendOfOneCategory) {
  // Midnight is before the range's start at 12:00, and 23:59 on the 11th is after its end at
  // 08:00, yet both count. The fraction is dropped, so 9 March holds 1,500 + 200 = 1,700.
  spend(1500.9, localDateTime(2026, 3, 9, 0, 0));
  spend(200, localDateTime(2026, 3, 9, 23, 30), {.excluded = true});  // counted
  spend(300, localDateTime(2026, 3, 11, 23, 59));
  spend(777, localDateTime(2026, 3, 10), {.category = "cafe"});
  spend(888, localDateTime(2026, 3, 8, 23, 59));  // before the range

  const auto trend =
      service.getCategoryDailyTrend("food", {localDateTime(2026, 3, 9, 12), localDateTime(2026, 3, 11, 8)});
  ASSERT_TRUE(trend.isSuccess()) << trend.toString().toStdString();
  using Days = std::vector<std::pair<QDate, qint64>>;
  // The range's whole days are read, from the start's date to the end's.
  EXPECT_EQ(days(trend.data()), (Days{{QDate(2026, 3, 9), 1700}, {QDate(2026, 3, 10), 0}, {QDate(2026, 3, 11), 300}}));

  // Ending before it starts, on an earlier date or earlier on the same date: no days.
  for (const DateRange& inverted : {DateRange{localDateTime(2026, 3, 11), localDateTime(2026, 3, 9)},
                                    DateRange{localDateTime(2026, 3, 9, 12), localDateTime(2026, 3, 9, 11)}}) {
    // An inverted range is answered with a successful empty list, so callers need no separate
    // error path for it.
    const auto none = service.getCategoryDailyTrend("food", inverted);
    ASSERT_TRUE(none.isSuccess());
    EXPECT_TRUE(none.data().empty()) << none.data().size();
  }
}

TEST_F(CategoryAnalysisServiceTest, DailyTrendAcrossTheAutumnChange) {
  // Set before the first local time is built, because the same date and hour name another instant
  // in another zone.
  test::ZoneScope zone("America/New_York");
  // Days beyond 31 roll over, so day 32 of October is 1 November. That day has 25 hours, and its
  // 23:30 comes 24.5 hours after midnight. Buckets of 24 hours would put this expense in an eighth
  // day.
  for (int day = 26; day <= 32; ++day) spend(100, localDateTime(2026, 10, day, 23, 30));

  const auto trend =
      service.getCategoryDailyTrend("food", {localDateTime(2026, 10, 26), localDateTime(2026, 11, 1, 23, 59, 59)});
  ASSERT_TRUE(trend.isSuccess()) << trend.toString().toStdString();
  ASSERT_EQ(trend.data().size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(trend.data()[i].date, calendar::startOfDay(QDate(2026, 10, 26).addDays(i)));
    // Comparing two QDateTime values compares instants, so a UTC value would pass the check above.
    // The time spec is therefore checked separately.
    EXPECT_EQ(trend.data()[i].date.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(trend.data()[i].amount, 100) << i;
  }
}

TEST_F(CategoryAnalysisServiceTest, Failures) {
  // A custom period without its range has to come back as a failed result with a readable message,
  // not as an exception that leaves the service.
  const auto custom = service.getAnalysis(PeriodFilter::custom);
  ASSERT_TRUE(custom.isFailure());
  EXPECT_EQ(custom.message(),
            QString::fromUtf8("카테고리 분석에 실패했습니다: customRange is required for PeriodFilter.custom"));

  // A budget read that fails leaves the analysis without budgets: last month reads the history.
  categoryService().updateCategoryBudget("food", 10000);
  spend(100, localDateTime(2026, 2, 10));
  // The order of the two drops matters: the analysis survives without the budget history but not
  // without the expenses, so the milder failure is tested first.
  db().execute("DROP TABLE category_budget_history");
  const auto noBudgets = service.getAnalysis(PeriodFilter::lastMonth);
  ASSERT_TRUE(noBudgets.isSuccess()) << noBudgets.toString().toStdString();
  ASSERT_EQ(noBudgets.data().categories.size(), 1u);
  // Both optionals stay empty, so a failed budget read looks the same as a category without a
  // budget.
  EXPECT_FALSE(noBudgets.data().categories[0].budgetAmount);
  EXPECT_FALSE(noBudgets.data().categories[0].budgetUsageRate);

  db().execute("DROP TABLE expenses");
  const auto analysis = service.getAnalysis(PeriodFilter::thisMonth);
  ASSERT_TRUE(analysis.isFailure());
  // A failed expense read keeps its own message, without the prefix that the custom period's
  // failure carries.
  EXPECT_EQ(analysis.message(), "Failed to fetch expenses by date range");
  EXPECT_FALSE(analysis.error());
  const auto trend = service.getCategoryDailyTrend("food", {localDateTime(2026, 3, 1), localDateTime(2026, 3, 2)});
  ASSERT_TRUE(trend.isFailure());
  EXPECT_EQ(trend.message(), "Failed to fetch expenses by date range");
}

TEST_F(CategoryAnalysisServiceTest, AMalformedSyncedAmountIsLeftOutOfTheStatisticsAndTheCategoryBudgets) {
  spend(100, localDateTime(2026, 3, 2));
  // Raw SQL puts text into the amount column, which spend() cannot do as it takes a number. The
  // date is written as milliseconds since the epoch.
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('synced', 'abc', 'food', ?)",
               {localDateTime(2026, 3, 3).toMSecsSinceEpoch()});
  const auto analysis = service.getAnalysis(PeriodFilter::thisMonth);
  ASSERT_TRUE(analysis.isSuccess()) << analysis.message().toStdString();
  const auto rows = expenses->getSpendingByDateRange(localDateTime(2026, 3, 1), localDateTime(2026, 3, 31));
  ASSERT_TRUE(rows.isSuccess());
  ASSERT_EQ(rows.data().size(), 1u);
  EXPECT_EQ(rows.data()[0].amount, 100);
  EXPECT_TRUE(budgetService->getCategoriesWithBudget(2026, 3).isSuccess());
  // The skipped row still shows up in this count, so a caller can tell that something was left out
  // of the sums.
  EXPECT_EQ(expenses->countUnreadableInDateRange(localDateTime(2026, 3, 1), localDateTime(2026, 3, 31)),
            Result<int>::success(1));
}

TEST_F(CategoryAnalysisServiceTest, TheProviderBuildsTheServiceOfTheContainer) {
  spend(4200, clock());
  std::shared_ptr<CategoryAnalysisService> built;
  test::runUntilFinished(
      [&]() -> QCoro::Task<> { built = co_await awaitFuture(container(), categoryAnalysisServiceFutureProvider); });
  ASSERT_TRUE(built);
  // Start and end are the same midnight, and the range still covers the whole of 15 March, so the
  // expense is found whatever the hour of the fixture's clock.
  const auto range = DateRange{localDateTime(2026, 3, 15), localDateTime(2026, 3, 15)};
  const auto trend = built->getCategoryDailyTrend("food", range);
  ASSERT_TRUE(trend.isSuccess());
  EXPECT_EQ(trend.data()[0].amount, 4200);
}

}  // namespace
}  // namespace brumelo
