/*
 * Runs the weekly summary against a real ledger: tests write expenses with spend(), then ask the
 * service for the week and compare totals, days, categories and the change from the week before.
 * The expenses sit on the edges of days and weeks, so a wrong bound shows up as a wrong sum. The
 * static helpers for week bounds and percentage text are checked without the ledger, and two tests
 * cover saturated amounts and a failed read.
 */
#include "features/statistics/domain/weekly_summary_service.h"

#include <gtest/gtest.h>

#include <limits>

#include "features/budget/budget_ledger_test.h"
#include "support/zone_scope.h"

namespace brumelo {
namespace {

using calendar::localDateTime;

// The constructor body runs after the service member is built, so the categories are requested
// once the service exists but before a test body starts.
class WeeklySummaryServiceTest : public test::BudgetLedgerTest {
 protected:
  WeeklySummaryServiceTest() { categoryService().getCategories(); }

  // Uses EXPECT because gtest's ASSERT macros cannot return from a function that yields a value.
  // After a failure the caller gets a default entity, so its own checks still run.
  WeeklySummaryEntity summary(const QDateTime& weekStart) {
    const auto result = service.getWeeklySummary(weekStart);
    EXPECT_TRUE(result.isSuccess()) << result.toString().toStdString();
    return result.isSuccess() ? result.data() : WeeklySummaryEntity{};
  }

  WeeklySummaryService service{expenses, container().read(categoryServiceProvider)};
};

TEST_F(WeeklySummaryServiceTest, SumsTheBudgetCountedWeekAgainstTheWeekBefore) {
  spend(5000, localDateTime(2026, 3, 1, 12));       // two weeks back
  spend(10000, localDateTime(2026, 3, 8, 23, 59));  // the week before
  spend(3000, localDateTime(2026, 3, 9));
  spend(2000, localDateTime(2026, 3, 10, 12), {.category = "cafe"});
  spend(500, localDateTime(2026, 3, 11, 9), {.category = "shopping"});
  spend(9999, localDateTime(2026, 3, 12, 9), {.excluded = true});
  // The fraction is dropped, not rounded: this counts as 1500 in the day, in its category and in
  // the total.
  spend(1500.9, localDateTime(2026, 3, 14, 20), {.category = "transport"});
  spend(500, localDateTime(2026, 3, 15, 23, 59, 59), {.category = "transport"});
  spend(1000, localDateTime(2026, 3, 16));  // next week

  const WeeklySummaryEntity week = summary(localDateTime(2026, 3, 9));
  EXPECT_EQ(week.weekEnd, localDateTime(2026, 3, 15, 23, 59, 59));
  // 3000 + 2000 + 500 + 1500 + 500 = 7500; the excluded 9999 is left out. Against the 10000 of the
  // week before, the change is (7500 - 10000) / 10000, or -25 %.
  EXPECT_EQ(week.totalAmount, 7500);
  EXPECT_EQ(week.changePercentage, -25.0);
  // Amount and count for Monday to Sunday. Thursday is {0, 0} although it has an expense, because
  // an excluded one adds to neither number.
  const std::vector<std::pair<qint64, int>> days{{3000, 1}, {2000, 1}, {500, 1}, {0, 0}, {0, 0}, {1500, 1}, {500, 1}};
  ASSERT_EQ(week.dailyData.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(week.dailyData[i], (DailyExpenseData{localDateTime(2026, 3, 9 + i), days[i].first, days[i].second})) << i;
  }
  // Transport ties with cafe and occurs first in the newest-first list; shopping drops out.
  EXPECT_EQ(week.topCategories, (std::vector<CategorySummary>{
                                    {"food", "Food", "restaurant", 3000, 40.0},
                                    {"transport", "Transport", "directions_car", 2000, 2000.0 / 7500 * 100},
                                    {"cafe", "Cafe", "local_cafe", 2000, 2000.0 / 7500 * 100},
                                }));

  // Any time of the day selects the whole day: 18:00 still finds the 09:00 expense. Unlike the
  // summary, the day's list keeps expenses excluded from the budget.
  const auto thursday = service.getDailyExpenses(localDateTime(2026, 3, 12, 18));
  ASSERT_TRUE(thursday.isSuccess());
  ASSERT_EQ(thursday.data().size(), 1u);
  EXPECT_TRUE(thursday.data()[0].isExcludedFromBudget);
}

// A previous week of 0 would make the division meaningless, so two results are fixed: nothing
// after nothing is 0, and any spending after nothing, here 5000, is 100.
TEST_F(WeeklySummaryServiceTest, ChangeAgainstAnEmptyWeekIsZeroOrAHundred) {
  const WeeklySummaryEntity empty = summary(localDateTime(2026, 4, 20));
  EXPECT_EQ(empty.totalAmount, 0);
  EXPECT_EQ(empty.changePercentage, 0.0);
  ASSERT_EQ(empty.dailyData.size(), 7u);
  for (const DailyExpenseData& day : empty.dailyData)
    EXPECT_EQ(std::pair(day.amount, day.expenseCount), std::pair(0LL, 0));
  EXPECT_TRUE(empty.topCategories.empty());

  spend(5000, localDateTime(2026, 4, 28, 12));
  EXPECT_EQ(summary(localDateTime(2026, 4, 27)).changePercentage, 100.0);
}

TEST_F(WeeklySummaryServiceTest, ChangeIsWrittenWithASignAndOneDecimal) {
  // 12.25 has an exact binary form, so it is a true tie at one decimal; both signs must round away
  // from zero. Zero takes the plus sign.
  const std::vector<std::pair<double, QString>> cases{
      {100.0, "+100.0%"}, {-25.0, "-25.0%"}, {0.0, "+0.0%"}, {12.25, "+12.3%"}, {-12.25, "-12.3%"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(WeeklySummaryService::formatChangePercentage(value), text) << value;
}

TEST_F(WeeklySummaryServiceTest, WeekStartIsTheMondayAndTheEndSixDaysLater) {
  struct Case {
    QDateTime date;
    QDateTime start;
    QDateTime end;
  };
  const std::vector<Case> cases{
      {localDateTime(2026, 3, 15, 18), localDateTime(2026, 3, 9), localDateTime(2026, 3, 15, 23, 59, 59)},  // Sunday
      {localDateTime(2026, 3, 9, 15), localDateTime(2026, 3, 9), localDateTime(2026, 3, 15, 23, 59, 59)},   // Monday
      {localDateTime(2026, 1, 1, 8), localDateTime(2025, 12, 29), localDateTime(2026, 1, 4, 23, 59, 59)},   // year end
  };
  for (const Case& c : cases) {
    const QDateTime start = WeeklySummaryService::getWeekStart(c.date);
    EXPECT_EQ(start, c.start) << c.date.toString().toStdString();
    EXPECT_EQ(WeeklySummaryService::getWeekEnd(start), c.end) << c.date.toString().toStdString();
  }

  const WeeklySummaryEntity acrossTheYear = summary(localDateTime(2025, 12, 29));
  // The day number runs up to 35, so the expected dates count on localDateTime carrying past 31
  // December, to 4 January 2026.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(acrossTheYear.dailyData[i].date, localDateTime(2025, 12, 29 + i)) << i;
}

// Days and weeks are calendar dates: a 25-hour Sunday is one day, and the week before a 23-hour
// Sunday starts on the Monday seven dates earlier.
TEST_F(WeeklySummaryServiceTest, DaylightSavingChangesKeepCalendarWeeks) {
  test::ZoneScope zone("America/New_York");
  // Day 32 of October stands for Sunday 1 November, the 25-hour day. A day cut off 24 hours after
  // midnight would end at 23:00 there and lose the 23:30 expense.
  for (int i = 0; i < 7; ++i) spend(100 * (i + 1), localDateTime(2026, 10, 26 + i, 23, 30));
  const WeeklySummaryEntity autumn = summary(localDateTime(2026, 10, 26));
  ASSERT_EQ(autumn.dailyData.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(autumn.dailyData[i], (DailyExpenseData{localDateTime(2026, 10, 26 + i), 100 * (i + 1), 1})) << i;
  }
  EXPECT_EQ(autumn.weekEnd, localDateTime(2026, 11, 1, 23, 59, 59));

  spend(1000, localDateTime(2026, 3, 1, 12));  // not the week before
  spend(4000, localDateTime(2026, 3, 8, 12));  // the Sunday of the spring change
  spend(5000, localDateTime(2026, 3, 9, 12));
  // The week before is 2 to 8 March, so (5000 - 4000) / 4000 gives 25 %. Going back 7 x 24 hours
  // from Monday's midnight would instead land on 23:00 of 1 March.
  EXPECT_EQ(summary(localDateTime(2026, 3, 9)).changePercentage, 25.0);
}

TEST_F(WeeklySummaryServiceTest, AmountsBeyondSixtyFourBitsSaturate) {
  // 1e30 is far above the qint64 maximum of about 9.2e18. The day and the total must stop at that
  // maximum instead of wrapping, and the lone category's share must still be 100 %.
  spend(1e30, localDateTime(2026, 3, 10));
  spend(1e30, localDateTime(2026, 3, 10, 1));
  const WeeklySummaryEntity week = summary(localDateTime(2026, 3, 9));
  EXPECT_EQ(week.totalAmount, std::numeric_limits<qint64>::max());
  EXPECT_EQ(week.dailyData[1].amount, std::numeric_limits<qint64>::max());
  EXPECT_EQ(week.topCategories.at(0).percentage, 100.0);
}

TEST_F(WeeklySummaryServiceTest, AFailedReadOfTheWeekPassesItsMessageOn) {
  // Without its table the read has to fail; the service passes on the message, with no error
  // object beside it.
  db().execute("DROP TABLE expenses");
  const auto result = service.getWeeklySummary(localDateTime(2026, 3, 9));
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(result.message(), "Failed to fetch expenses by date range");
  EXPECT_FALSE(result.error());
}

}  // namespace
}  // namespace brumelo
