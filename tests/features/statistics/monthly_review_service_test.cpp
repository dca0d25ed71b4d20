/*
 * Runs the monthly review over a real test ledger: expenses and budgets are written through the
 * fixture, and the service reads them back through the same repositories. The cases cover which
 * expenses count, days without spending, overruns, sums too large for 64 bits and failed reads.
 * The last one goes through the provider container instead, to see which tab refreshes replace the
 * service.
 */
#include "features/statistics/domain/monthly_review_service.h"

#include <gtest/gtest.h>

#include <limits>

#include "features/budget/budget_ledger_test.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/main/presentation/tab_refresh.h"
#include "services/expense_data_version.h"
#include "support/event_loop.h"

namespace brumelo {

// GoogleTest finds PrintTo by the namespace of the printed type, so these two stand outside the
// unnamed namespace; inside it they would not be found and a failed comparison would not show the
// values through toString.
void PrintTo(const CategorySpending& value, std::ostream* out) { *out << value.toString().toStdString(); }
void PrintTo(const OverBudgetCategory& value, std::ostream* out) { *out << value.toString().toStdString(); }

namespace {

class MonthlyReviewServiceTest : public test::BudgetLedgerTest {
 protected:
  MonthlyReviewServiceTest() {
    // The service below is built before this body runs, so it holds a clock that must read the
    // time at each call. The 10th is what the counts of days without spending in March rest on.
    now = calendar::localDateTime(2026, 3, 10, 10);
    categoryService().ensureLoaded();  // as start-up does: names and icons come from the cache
  }

  MonthlyReviewService service{expenses, budgets,
                               std::make_shared<CategoryBudgetService>(container().read(categoryServiceProvider),
                                                                       container().read(databaseHelperProvider), clock),
                               container().read(categoryServiceProvider), clock};

  // A failed result is reported but does not end the test: the caller gets an empty entity, so its
  // own checks run on zeros and empty lists.
  MonthlyReviewEntity review(int year, int month) {
    const auto result = service.getMonthlyReview(year, month);
    EXPECT_TRUE(result.isSuccess()) << result.toString().toStdString();
    return result.isSuccess() ? result.data() : MonthlyReviewEntity{};
  }
  void setMonthlyBudget(qint64 amount) {
    // A failed ASSERT leaves only this helper; the calling test goes on without the budget.
    ASSERT_TRUE(budgets->save({std::nullopt, amount, 0, 0, std::nullopt, std::nullopt}).isSuccess());
  }
};

// The total is 1500 + 500 + 3000 + 2000 = 7000. The excluded 9999 stays out, and so do the two
// 700s, one in the last minute of February and one at the first midnight of April.
TEST_F(MonthlyReviewServiceTest, SumsTheBudgetCountedExpensesOfTheMonth) {
  setMonthlyBudget(100000);
  spend(1500.9, calendar::localDateTime(2026, 3, 3, 9));  // counts 1500
  spend(500, calendar::localDateTime(2026, 3, 7, 8));
  spend(3000, calendar::localDateTime(2026, 3, 7, 20), {.category = "cafe"});    // the 7th counts once
  spend(2000, calendar::localDateTime(2026, 3, 20), {.category = "transport"});  // after today: spent, no day
  spend(9999, calendar::localDateTime(2026, 3, 5), {.category = "shopping", .excluded = true});
  spend(700, calendar::localDateTime(2026, 2, 28, 23, 59));
  spend(700, calendar::localDateTime(2026, 4, 1));

  const MonthlyReviewEntity result = review(2026, 3);
  EXPECT_EQ(result.year, 2026);
  EXPECT_EQ(result.month, 3);
  EXPECT_EQ(result.totalBudget, 100000);
  EXPECT_EQ(result.totalSpent, 7000);
  // The rate is a fraction, 7000 / 100000, not a percentage.
  EXPECT_DOUBLE_EQ(result.usageRate(), 0.07);
  EXPECT_EQ(result.noSpendDays, 8);  // days 1 to 10 less the 3rd and the 7th
  // Food and transport tie at 2000: transport's expense is the newer, so it stays ahead.
  const std::vector<CategorySpending> expected{{"cafe", "Cafe", "local_cafe", 3000, 3000.0 / 7000},
                                               {"transport", "Transport", "directions_car", 2000, 2000.0 / 7000},
                                               {"food", "Food", "restaurant", 2000, 2000.0 / 7000}};
  EXPECT_EQ(result.topCategories, expected);
  EXPECT_TRUE(result.overBudgetCategories.empty());
}

TEST_F(MonthlyReviewServiceTest, MonthsWithoutCountedSpending) {
  spend(5000, calendar::localDateTime(2026, 3, 2), {.excluded = true});
  spend(5000, calendar::localDateTime(2026, 2, 2), {.excluded = true});
  struct Case {
    int year, month, noSpendDays;
  };
  // With the clock at 10 March 2026, the current month counts its 10 days so far, while past and
  // future months count in full: 28 and 29 days for the two Februaries, 31 for May. The excluded
  // expenses leave their days counted as free of spending.
  for (const Case& c : {Case{2026, 3, 10}, Case{2026, 2, 28}, Case{2024, 2, 29}, Case{2026, 5, 31}}) {
    const MonthlyReviewEntity result = review(c.year, c.month);
    EXPECT_EQ(result.noSpendDays, c.noSpendDays) << c.year << "-" << c.month;
    EXPECT_EQ(result.totalSpent, 0);
    EXPECT_EQ(result.totalBudget, 0);
    EXPECT_EQ(result.usageRate(), 0);
    EXPECT_TRUE(result.topCategories.empty());
  }
}

TEST_F(MonthlyReviewServiceTest, KeepsTheThreeLargestOverrunsOfCategoriesStrictlyOverBudget) {
  struct Case {
    QString category;
    std::optional<qint64> budget;
    qint64 spent;
  };
  const std::vector<Case> cases{
      {"food", 10000, 10000},     // exactly on budget
      {"cafe", 10000, 10001},     // one over: fourth largest overrun
      {"transport", 1000, 5000},  // 4000 over
      {"shopping", 1000, 3000},   // 2000 over
      {"living", 1000, 2000},     // 1000 over
      {"medical", 0, 500},        // a budget of 0 is none
      {"other", std::nullopt, 100},
  };
  for (const Case& c : cases) {
    categoryService().updateCategoryBudget(c.category, c.budget);
    spend(static_cast<double>(c.spent), calendar::localDateTime(2026, 3, 4), {.category = c.category});
  }
  // Food sits exactly on its budget of 10000, so counting this excluded expense would make it the
  // largest overrun and push living out of the list.
  spend(50000, calendar::localDateTime(2026, 3, 4), {.category = "food", .excluded = true});

  // The largest overrun comes first, and the last two numbers are spent, then budget. Cafe is over
  // by 1 but has no place among the three.
  const std::vector<OverBudgetCategory> expected{{"transport", "Transport", "directions_car", 5000, 1000},
                                                 {"shopping", "Shopping", "shopping_bag", 3000, 1000},
                                                 {"living", "Living", "home", 2000, 1000}};
  EXPECT_EQ(review(2026, 3).overBudgetCategories, expected);
}

TEST_F(MonthlyReviewServiceTest, OverRateTextRoundsHalvesAwayFromZero) {
  struct Case {
    qint64 spent, budget;
    const char* text;
  };
  // 1 of 8 is 12.5%, which goes up to 13%. A budget of 0 gives 0% instead of a division by zero.
  for (const Case& c : {Case{15000, 10000, "150%"}, Case{1, 8, "13%"}, Case{500, 0, "0%"}}) {
    EXPECT_EQ(OverBudgetCategory({"food", "Food", "restaurant", c.spent, c.budget}).overRateText(), c.text);
  }
}

TEST(MonthlyReviewEntityTest, ComparesHashesAndWritesEveryFieldThroughItsLists) {
  const MonthlyReviewEntity review{
      2026, 3, 1000, 700, 8, {{"food", "Food", "restaurant", 700, 1.0}}, {{"food", "Food", "restaurant", 700, 500}}};
  // Only a budget inside a nested list changes, 500 to 600, so equality, hash and text have to
  // reach into the elements and not just compare list sizes.
  const MonthlyReviewEntity changed = review.copyWith(
      {.overBudgetCategories = std::vector<OverBudgetCategory>{{"food", "Food", "restaurant", 700, 600}}});
  EXPECT_EQ(review.copyWith({}), review);
  EXPECT_EQ(qHash(review.copyWith({})), qHash(review));
  EXPECT_NE(changed, review);
  EXPECT_NE(qHash(changed), qHash(review));
  EXPECT_EQ(changed.toString(),
            "MonthlyReviewEntity(year: 2026, month: 3, totalBudget: 1000, totalSpent: 700, noSpendDays: 8, "
            "topCategories: [CategorySpending(categoryId: food, categoryName: Food, emoji: restaurant, amount: 700, "
            "percentage: 1.0)], overBudgetCategories: [OverBudgetCategory(categoryId: food, categoryName: Food, "
            "emoji: restaurant, spent: 700, budget: 600)])");
}

// Each 9e18 fits in a qint64, whose largest value is about 9.22e18, but their sum does not. The
// month's total and the category's amount both have to stop at the maximum.
TEST_F(MonthlyReviewServiceTest, SumsBeyondSixtyFourBitsStopAtTheEdge) {
  spend(9e18, calendar::localDateTime(2026, 3, 2));
  spend(9e18, calendar::localDateTime(2026, 3, 3));
  const MonthlyReviewEntity result = review(2026, 3);
  EXPECT_EQ(result.totalSpent, std::numeric_limits<qint64>::max());
  ASSERT_EQ(result.topCategories.size(), 1u);
  EXPECT_EQ(result.topCategories[0].amount, std::numeric_limits<qint64>::max());
}

TEST_F(MonthlyReviewServiceTest, TheLastHalfHourOfTheYearCountsInDecember) {
  spend(1000, calendar::localDateTime(2025, 12, 31, 23, 30));
  spend(1000, calendar::localDateTime(2026, 1, 1));
  const MonthlyReviewEntity december = review(2025, 12);
  EXPECT_EQ(december.totalSpent, 1000);
  // The past month counts all its 31 days, less the 31st. The expense at midnight on 1 January
  // belongs to the next month.
  EXPECT_EQ(december.noSpendDays, 30);
}

TEST_F(MonthlyReviewServiceTest, FailedBudgetReadsLeaveOutTheBudgetFigures) {
  setMonthlyBudget(100000);
  categoryService().updateCategoryBudget("food", 10);
  spend(3000, calendar::localDateTime(2025, 12, 3));
  db().execute("DROP TABLE budget_history");
  db().execute("ALTER TABLE category_budget_history RENAME TO gone");
  // The table exists again but has only an id column, so a query for any other column fails. Food
  // has spent 3000 against a budget of 10, and still the review succeeds with no overrun listed.
  db().execute("CREATE TABLE category_budget_history (id INTEGER PRIMARY KEY)");

  const MonthlyReviewEntity result = review(2025, 12);
  EXPECT_EQ(result.totalBudget, 0);
  EXPECT_EQ(result.usageRate(), 0);
  EXPECT_EQ(result.totalSpent, 3000);
  EXPECT_TRUE(result.overBudgetCategories.empty());
}

TEST_F(MonthlyReviewServiceTest, AFailedExpenseReadPassesItsMessageOn) {
  db().execute("DROP TABLE expenses");
  const auto result = service.getMonthlyReview(2026, 3);
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(result.message(), "Failed to fetch expenses by date range");
  // The failure carries a message but no error value beside it.
  EXPECT_FALSE(result.error());
}

TEST_F(MonthlyReviewServiceTest, TheDashboardAndStatisticsTabsBuildTheServiceAgain) {
  auto build = [this] {
    std::shared_ptr<MonthlyReviewService> built;
    test::runUntilFinished(
        [&]() -> QCoro::Task<> { built = co_await awaitFuture(container(), monthlyReviewServiceFutureProvider); });
    return built;
  };
  auto current = build();
  ASSERT_TRUE(current);
  EXPECT_TRUE(current->getMonthlyReview(2026, 3).isSuccess());
  // Each round reports a data change, refreshes one tab and compares the service with the one from
  // the round before. The calendar tab must leave the same object in place; the other two must
  // replace it. Since current still owns the old service, a new one cannot turn up at the same
  // address and pass for it.
  for (int tab : {kCalendarTab, kDashboardTab, kStatsTab}) {
    notifyExpenseDataChanged(container());
    ASSERT_TRUE(refreshTabIfNeeded(container(), tab));
    auto next = build();
    EXPECT_EQ(next != current, tab != kCalendarTab) << "tab " << tab;
    current = next;
  }
}

}  // namespace
}  // namespace brumelo
