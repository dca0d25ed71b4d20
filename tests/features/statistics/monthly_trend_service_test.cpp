/*
 * Checks the two daily series of the monthly trend, the chosen month and the one before it, over a
 * test ledger. The cases cover how many days each series holds, which expenses each day sums, days
 * around a clock change and a failed read. Each series starts on the 1st, so index 0 is day 1 and
 * index 30 is day 31.
 */
#include "features/statistics/domain/monthly_trend_service.h"

#include <gtest/gtest.h>

#include "features/budget/budget_ledger_test.h"
#include "support/zone_scope.h"

namespace brumelo {
namespace {

class MonthlyTrendServiceTest : public test::BudgetLedgerTest {
 protected:
  MonthlyTrendService service{expenses, clock};

  MonthlyTrendEntity trend(const QDate& month) {
    const auto result = service.getMonthlyTrend(month);
    EXPECT_TRUE(result.isSuccess()) << result.toString().toStdString();
    return result.isSuccess() ? result.data() : MonthlyTrendEntity{};
  }
};

// Any day names its month, as 20 March does here. On 1 March both series hold one day; on 31 March
// the earlier one ends at February's 28 days. A past month is counted in full.
TEST_F(MonthlyTrendServiceTest, CountsDaysUpToTodayAgainstTheMonthBefore) {
  struct Case {
    QDateTime now;
    QDate month;
    std::size_t current, last;
    QDate lastMonthStart;
  };
  const std::vector<Case> cases{
      {calendar::localDateTime(2026, 3, 1, 9), {2026, 3, 20}, 1, 1, {2026, 2, 1}},
      {calendar::localDateTime(2026, 3, 31, 9), {2026, 3, 1}, 31, 28, {2026, 2, 1}},
      {calendar::localDateTime(2026, 6, 15), {2024, 3, 1}, 31, 29, {2024, 2, 1}},
      {calendar::localDateTime(2026, 6, 15), {2026, 1, 1}, 31, 31, {2025, 12, 1}},
  };
  for (const Case& c : cases) {
    // The service already exists, so this works only because its clock reads the time at each
    // call.
    now = c.now;
    const MonthlyTrendEntity result = trend(c.month);
    ASSERT_EQ(result.currentMonth.size(), c.current) << c.month.toString(Qt::ISODate).toStdString();
    ASSERT_EQ(result.lastMonth.size(), c.last) << c.month.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(result.currentMonth.front().date, calendar::startOfDay({c.month.year(), c.month.month(), 1}));
    EXPECT_EQ(result.lastMonth.front().date, calendar::startOfDay(c.lastMonthStart));
    EXPECT_EQ(result.lastMonth.back().date, calendar::startOfDay(c.lastMonthStart.addDays(int(c.last) - 1)));
  }
}

TEST_F(MonthlyTrendServiceTest, SumsEachDaysBudgetCountedSpending) {
  spend(1500.9, calendar::localDateTime(2026, 1, 1, 0, 10));
  spend(200, calendar::localDateTime(2026, 1, 1, 23, 59, 59));
  spend(9999, calendar::localDateTime(2026, 1, 2), {.excluded = true});
  spend(1000, calendar::localDateTime(2025, 12, 31, 23, 30));  // the last day of December

  const MonthlyTrendEntity result = trend({2026, 1, 1});
  // Fractions are cut before adding: 1500 + 200, with both ends of the day included.
  EXPECT_EQ(result.currentMonth[0].amount, 1700);
  for (std::size_t day = 1; day < result.currentMonth.size(); ++day) EXPECT_EQ(result.currentMonth[day].amount, 0);
  EXPECT_EQ(result.lastMonth[30].amount, 1000);
  EXPECT_EQ(result.lastMonth[29].amount, 0);
}

TEST_F(MonthlyTrendServiceTest, DaysAcrossTheSpringChangeStartAtLocalMidnight) {
  // The zone must be set before the expenses are made, since their local times are turned into
  // instants in it. 8 March has only 23 hours: a bound 24 hours after its midnight would fall at 1
  // a.m. on the 9th and put the 400 into the 8th.
  test::ZoneScope zone("America/New_York");
  spend(300, calendar::localDateTime(2026, 3, 8, 23, 30));
  spend(400, calendar::localDateTime(2026, 3, 9, 0, 30));
  const MonthlyTrendEntity result = trend({2026, 3, 1});
  ASSERT_EQ(result.currentMonth.size(), 15u);  // the clock's 15 March
  EXPECT_EQ(result.currentMonth[7].amount, 300);
  EXPECT_EQ(result.currentMonth[8].amount, 400);
  EXPECT_EQ(result.currentMonth[8].date, calendar::localDateTime(2026, 3, 9));
}

TEST_F(MonthlyTrendServiceTest, AFailedReadPassesItsMessageOn) {
  db().execute("DROP TABLE expenses");
  const auto result = service.getMonthlyTrend({2026, 3, 1});
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(result.message(), "Failed to fetch expenses by date range");
}

}  // namespace
}  // namespace brumelo
