/*
 * Checks when a new monthly budget is suggested and with which numbers, using the February
 * spending of a ledger seen from 15 March 2026. A request passes the enabled switch, a show-after
 * time and a once-a-day mark before the spending is compared with the current budget. The mark is
 * a preference written once a complete month has been evaluated, so a test that asks twice has to
 * move `now` or remove it. A few plain checks of the income percentage follow.
 */
#include "features/budget/domain/smart_budget_recommendation_service.h"

#include <gtest/gtest.h>

#include "features/budget/domain/budget_recommendation_service.h"
#include "features/budget/budget_ledger_test.h"

namespace brumelo {
namespace {

class SmartBudgetRecommendationTest : public test::BudgetLedgerTest {
 protected:
  SmartBudgetRecommendationService service{expenses, budgets, preferences, clock};

  // Clears the table first, so the budget given is the only one whatever the previous case left.
  // With no amount the ledger has no budget at all.
  void setBudget(std::optional<qint64> amount) {
    db().execute("DELETE FROM budgets");
    if (amount) {
      ASSERT_TRUE(budgets->save({std::nullopt, *amount, 0, 0, std::nullopt, std::nullopt}).isSuccess());
    }
  }
  // Records before and after February, so February counts as complete.
  void recordAroundFebruary() {
    spend(1000, calendar::localDateTime(2026, 1, 20));
    spend(1000, calendar::localDateTime(2026, 3, 2));
  }
  // Separates a failure from having nothing to suggest, since both end as an empty optional here:
  // a failure is reported to the test first. It uses EXPECT because ASSERT cannot return from a
  // function that has a result.
  std::optional<BudgetRecommendation> recommend() {
    const auto result = service.getRecommendation();
    EXPECT_TRUE(result.isSuccess()) << result.toString().toStdString();
    return result.isSuccess() ? result.data() : std::nullopt;
  }
  // Tells whether a request used up its day. Requests that could not evaluate a month must leave
  // this false.
  bool marked() const { return preferences->containsKey("budget_recommendation_last_checked"); }
};

// The suggestion is the spending plus a tenth: 1234567 gives 1358023.7, suggested as 1360000. It
// is made only when it differs from the budget by more than a tenth of that budget. With 999999
// the gap is 100001 against 99999.9, so the last case just passes.
TEST_F(SmartBudgetRecommendationTest, SuggestsOnlyBeyondATenthOfTheBudget) {
  recordAroundFebruary();
  const struct {
    double spent;
    std::optional<qint64> budget;
    std::optional<BudgetRecommendation> expected;
  } cases[] = {
      {1234567, 1300000, std::nullopt},  // 1,360,000 is within 130,000
      {1234567, 1000000, BudgetRecommendation{true, 1360000, 1234567}},
      {1234567, std::nullopt, BudgetRecommendation{false, 1360000, 1234567}},
      {1000000, 1000000, std::nullopt},  // 1,100,000 exactly: a tenth is not beyond it
      {1000000, 999999, BudgetRecommendation{true, 1100000, 1000000}},
  };
  for (const auto& c : cases) {
    // Removes only February's rows, so the January and March records that make the month complete
    // survive from case to case.
    db().execute("DELETE FROM expenses WHERE date >= ? AND date < ?",
                 {calendar::localDateTime(2026, 2, 1).toMSecsSinceEpoch(),
                  calendar::localDateTime(2026, 3, 1).toMSecsSinceEpoch()});
    spend(c.spent, calendar::localDateTime(2026, 2, 10));
    // Were this row counted, the spending would be 99999 higher and no case would match.
    spend(99999, calendar::localDateTime(2026, 2, 11), {.excluded = true});  // excluded from the budget
    setBudget(c.budget);
    // Without this the mark of the previous case would stop every later one, as `now` stays on the
    // same day.
    preferences->remove("budget_recommendation_last_checked");
    EXPECT_EQ(recommend(), c.expected) << c.spent << " " << c.budget.value_or(-1);
    // The day is marked in every case, also in those that suggest nothing, because the month was
    // evaluated.
    EXPECT_EQ(preferences->getString("budget_recommendation_last_checked"), "2026-03-15T10:00:00.000");
  }
}

TEST_F(SmartBudgetRecommendationTest, AtMostOnceACalendarDay) {
  recordAroundFebruary();
  spend(1234567, calendar::localDateTime(2026, 2, 10));
  EXPECT_TRUE(recommend());
  // Almost fourteen hours later but on the same date, so nothing is suggested. One minute on, the
  // date changes and the next request passes: the calendar day counts, not the hours since the
  // last check.
  now = calendar::localDateTime(2026, 3, 15, 23, 59);
  EXPECT_FALSE(recommend());
  now = calendar::localDateTime(2026, 3, 16, 0, 0);
  EXPECT_TRUE(recommend());

  preferences->setString("budget_recommendation_show_after", "2026-03-20T00:00:00.000");
  // The last mark is from 16 March, so the daily limit would let this request through. Only the
  // show-after time holds it back until the 20th.
  now = calendar::localDateTime(2026, 3, 19, 12);
  EXPECT_FALSE(recommend());
  now = calendar::localDateTime(2026, 3, 20, 12);
  EXPECT_TRUE(recommend());

  service.setEnabled(false);
  EXPECT_EQ(preferences->getBool("budget_recommendation_enabled"), false);
  // Moves to a fresh day, so that the disabled switch is the only thing left that can stop the
  // suggestion.
  now = now.addDays(1);
  EXPECT_FALSE(recommend());
}

// February needs a record before it, one after it and some spending of its own. When any of these
// is lacking the day stays unmarked, so a later request on the same day can still succeed once the
// data is there.
TEST_F(SmartBudgetRecommendationTest, IncompleteOrEmptyMonthsSuggestNothingAndMarkNoDay) {
  spend(1234567, calendar::localDateTime(2026, 2, 10));
  spend(1000, calendar::localDateTime(2026, 3, 2));
  EXPECT_FALSE(recommend());  // nothing recorded before February
  EXPECT_FALSE(marked());

  db().execute("DELETE FROM expenses");
  recordAroundFebruary();
  EXPECT_FALSE(recommend());  // February spent nothing
  EXPECT_FALSE(marked());
}

// Runs with no expenses, where the ordinary path would suggest nothing. A budget of 1000000 gives
// 1100000, a tenth more, with a spending of 0. The result stays the same after the expenses table
// is dropped, so this path does not depend on the expense query.
TEST_F(SmartBudgetRecommendationTest, TheForcingSwitchSkipsEveryGateAndMarksNothing) {
  preferences->setBool("force_show_budget_recommendation", true);
  EXPECT_EQ(recommend(), (BudgetRecommendation{false, 2200000, 0}));
  setBudget(1000000);
  EXPECT_EQ(recommend(), (BudgetRecommendation{true, 1100000, 0}));
  EXPECT_FALSE(marked());
  db().execute("DROP TABLE expenses");
  EXPECT_EQ(recommend(), (BudgetRecommendation{true, 1100000, 0}));
}

// An error reaches the caller with the repository's message and is not turned into an empty
// suggestion. The day stays unmarked, so the request can be repeated.
TEST_F(SmartBudgetRecommendationTest, AFailedQueryIsAFailure) {
  db().execute("DROP TABLE expenses");
  const auto result = service.getRecommendation();
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(result.message(), "Failed to fetch expenses by date range");
  EXPECT_FALSE(marked());
}

// The share is 1500000 / 3000000 = 0.5, held between 0 and 1 when the budget exceeds the income or
// is negative. An income of 0 cannot be divided by and gives the fixed 0.6.
TEST(BudgetRecommendationServiceTest, PercentageOfTheIncome) {
  const BudgetRecommendationService service;
  EXPECT_EQ(service.calculatePercentage(3000000, 1500000), 0.5);
  EXPECT_EQ(service.calculatePercentage(3000000, 4000000), 1.0);
  EXPECT_EQ(service.calculatePercentage(3000000, -1), 0.0);
  EXPECT_EQ(service.calculatePercentage(0, 1500000), 0.6);
}

}  // namespace
}  // namespace brumelo
