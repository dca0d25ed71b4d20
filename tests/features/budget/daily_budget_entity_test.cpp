/*
 * Checks the values that a daily budget entity derives from its stored figures: month length, even
 * daily share, usage rate, and the ratio that picks a budget level. The tests start from the
 * consistent day built by onTrackDay() and change single fields, so each expectation can be worked
 * out by hand. The remaining cases cover zero divisors, the level boundaries, equality and the
 * text form.
 */
#include "features/budget/domain/daily_budget_entity.h"

#include <gtest/gtest.h>

#include <QHash>
#include <cmath>
#include <limits>

#include "core/calendar.h"

namespace brumelo {
namespace {

// The figures of day 11 of a 30-day month: budget 1,000,000, fixed 300,000, 200,000 spent of
// which 20,000 today.
DailyBudgetEntity onTrackDay() {
  DailyBudgetEntity e;
  e.date = calendar::localDateTime(2025, 6, 11, 14, 30);
  // 700,000 less the 180,000 spent before today, over 20 days, is 26,000; today's 20,000 leaves
  // 6,000.
  e.dailyLimit = 26000;
  e.spentToday = 20000;
  e.remainingBudget = 6000;
  // Ten days at 700,000 / 30 allow 233,333, of which 180,000 was spent.
  e.savedAmount = 53333;
  e.remainingMonthlyBudget = 500000;
  // Today is included: days 11 to 30. The month length is derived from it as 11 + 20 - 1 = 30.
  e.remainingDays = 20;
  e.monthlyBudget = 1000000;
  e.monthlySpent = 200000;
  e.fixedExpenseTotal = 300000;
  e.totalFixedExpense = 300000;
  e.availableLivingExpense = 700000;
  return e;
}

TEST(DailyBudgetEntityTest, DerivedValuesOfTheWorkedCases) {
  const DailyBudgetEntity onTrack = onTrackDay();
  EXPECT_EQ(onTrack.daysInMonth(), 30);
  EXPECT_EQ(onTrack.originalDailyBudget(), 23333);
  // 500,000 over 20 days is 25,000 a day, against an even share of 23,333.
  EXPECT_NEAR(onTrack.realTimeBudgetRatio(), 1.0714, 1e-4);
  EXPECT_EQ(onTrack.realTimeBudgetLevel(), BudgetLevel::moderate);
  EXPECT_NEAR(onTrack.usageRate(), 0.769, 1e-3);

  // Day 20 of a 31-day month, overspent: budget 500,000, fixed 100,000, 420,000 spent.
  DailyBudgetEntity over = onTrack;
  over.date = calendar::localDateTime(2025, 7, 20, 9, 0);
  over.dailyLimit = 833;
  over.spentToday = 30000;
  over.remainingBudget = -29167;
  over.remainingMonthlyBudget = -20000;
  over.remainingDays = 12;
  over.monthlyBudget = 500000;
  over.totalFixedExpense = 100000;
  over.availableLivingExpense = 400000;
  EXPECT_EQ(over.originalDailyBudget(), 12903);
  // -20,000 / 12 is about -1,667 a day, and divided by 12,903 gives -0.129; the ratio is not cut
  // off at 0.
  EXPECT_NEAR(over.realTimeBudgetRatio(), -0.129, 1e-3);
  EXPECT_EQ(over.realTimeBudgetLevel(), BudgetLevel::danger);
}

TEST(DailyBudgetEntityTest, FallbacksWhenThereIsNothingToDivideBy) {
  DailyBudgetEntity e = onTrackDay();
  e.dailyLimit = 0;
  e.spentToday = 0;
  // A limit of 0 counts as fully used, even on a day without spending.
  EXPECT_EQ(e.usageRate(), 1.0);

  // Fixed expenses above the budget: the even share falls back to the whole budget.
  e.availableLivingExpense = 0;
  // 1,000,000 / 30, rounded down.
  EXPECT_EQ(e.originalDailyBudget(), 33333);

  e.remainingDays = 0;
  e.date = calendar::localDateTime(2025, 6, 1);
  // 1 + 0 - 1 = 0, so both the share and the ratio have to avoid dividing by zero.
  EXPECT_EQ(e.daysInMonth(), 0);
  EXPECT_EQ(e.originalDailyBudget(), 0);
  EXPECT_EQ(e.realTimeBudgetRatio(), 0.0);
}

TEST(DailyBudgetEntityTest, LevelThresholds) {
  // The lower bound belongs to the better level, so 1.5, 1.0 and 0.5 themselves still count. NaN
  // meets no bound and ends as danger.
  const struct {
    double ratio;
    BudgetLevel level;
  } cases[] = {{1.5, BudgetLevel::comfortable},
               {1.4999, BudgetLevel::moderate},
               {1.0, BudgetLevel::moderate},
               {0.9999, BudgetLevel::caution},
               {0.5, BudgetLevel::caution},
               {0.4999, BudgetLevel::danger},
               {-3.0, BudgetLevel::danger},
               {std::nan(""), BudgetLevel::danger},
               {std::numeric_limits<double>::infinity(), BudgetLevel::comfortable}};
  for (const auto& c : cases) EXPECT_EQ(budgetLevelForRatio(c.ratio), c.level) << c.ratio;
  EXPECT_EQ(budgetLevelText(BudgetLevel::comfortable), QStringLiteral("BudgetLevel.comfortable"));

  // Exactly the even share left per remaining day is on track.
  DailyBudgetEntity e = onTrackDay();
  // The ratio uses the rounded share: 466,660 / 20 / 23,333 is exactly 1, whereas 23,333.33 would
  // drop it to caution.
  e.remainingMonthlyBudget = 20 * 23333;
  EXPECT_EQ(e.realTimeBudgetRatio(), 1.0);
  EXPECT_EQ(e.realTimeBudgetLevel(), BudgetLevel::moderate);
}

TEST(DailyBudgetEntityTest, ValueEqualityHashAndText) {
  const DailyBudgetEntity a = onTrackDay();
  DailyBudgetEntity b = onTrackDay();
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  b.availableLivingExpense += 1;
  EXPECT_NE(a, b);
  b = a;
  b.date = a.date.toUTC();  // the same instant in another kind of zone
  // QDateTime itself calls equal instants equal, so the entity has to compare the kind of zone as
  // well.
  EXPECT_NE(a, b);

  EXPECT_EQ(a.toString(),
            QStringLiteral("DailyBudgetEntity(date: 2025-06-11 14:30:00.000, dailyLimit: 26000, spentToday: 20000, "
                           "remainingBudget: 6000, savedAmount: 53333, remainingMonthlyBudget: 500000, "
                           "remainingDays: 20, monthlyBudget: 1000000, monthlySpent: 200000, "
                           "fixedExpenseTotal: 300000, totalFixedExpense: 300000, availableLivingExpense: 700000)"));
}

}  // namespace
}  // namespace brumelo
