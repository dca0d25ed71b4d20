/*
 * Checks the month calendar's figures, the grouping of spending by category name, and the provider
 * of today's spending, against a ledger whose day the tests set. The calendar tests store a
 * budget, a fixed expense and spending, then compute a month straight from the repositories and
 * compare whole day records. One of them also awaits the calendar's provider to see how a failed
 * read ends. The grouping test needs no ledger, as it passes its expenses and name lookup in
 * directly, while the provider test rebuilds its container before it spends.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "dashboard_ledger_test.h"
#include "features/dashboard/domain/calendar_month_data.h"
#include "features/dashboard/domain/category_spending_item.h"
#include "features/dashboard/domain/dashboard_providers.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

class CalendarMonthTest : public test::DashboardLedgerTest {
 protected:
  CalendarMonthTest() { now = calendar::localDateTime(2026, 4, 3, 15); }  // April has 30 days

  // Reads through the fixture's own repositories, so failMonth takes effect here. The test's date
  // is passed as today and decides which days count as past or future.
  CalendarMonthData month(int y, int m) {
    return calculateCalendarMonth(*clockedBudgets, fixedExpenses.get(), *clockedExpenses, y, m, now.date());
  }
  static QDateTime day(int y, int m, int d) { return calendar::localDateTime(y, m, d); }
};

TEST_F(CalendarMonthTest, AllowancesSpreadWhatIsLeftAndOnlyLivingSpendingLowersThem) {
  setBudget(700000);
  addFixed(100000);  // leaves 600,000 to live on
  spend(50000, day(2026, 4, 1).addSecs(3600));
  spend(0.5, day(2026, 4, 2).addSecs(60));
  spend(0.5, day(2026, 4, 2).addSecs(120));
  spend(80000, day(2026, 4, 2).addSecs(180), {.excluded = true});
  spend(20000, day(2026, 4, 2).addSecs(240), {.fixed = true});
  spend(7000, day(2026, 4, 20));  // in the future

  const CalendarMonthData data = month(2026, 4);
  ASSERT_EQ(data.days.keys(), (QList<QDateTime>{day(2026, 4, 1), day(2026, 4, 2), day(2026, 4, 3), day(2026, 4, 20)}));
  // 600,000 over 30 days gives 20,000; the 50,000 spent that day lowers the next allowance, not
  // its own. On the 2nd, 550,000 over the 29 days left gives 18,966, and the total of 100,002
  // holds the excluded and fixed amounts that the living sum of 2 leaves out.
  EXPECT_EQ(data.days[day(2026, 4, 1)], (CalendarDayData{day(2026, 4, 1), 50000, 50000, 20000, true}));
  // Each addition is rounded: 0.5 → 1, then 1.5 → 2.
  EXPECT_EQ(data.days[day(2026, 4, 2)], (CalendarDayData{day(2026, 4, 2), 2, 100002, 18966, true}));
  // Today has an entry though nothing was spent, while later days without spending have none.
  EXPECT_EQ(data.days[day(2026, 4, 3)], (CalendarDayData{day(2026, 4, 3), 0, 0, 19643, false}));  // 549,998 / 28
  // A day after today keeps its spending but gets no allowance, and its 7,000 has not lowered that
  // of the 3rd.
  EXPECT_EQ(data.days[day(2026, 4, 20)], (CalendarDayData{day(2026, 4, 20), 7000, 7000, 0, true}));
}

TEST_F(CalendarMonthTest, MonthsWithoutBudgetPastMonthsAndFailures) {
  spend(4000, day(2026, 3, 10));
  CalendarMonthData past = month(2026, 3);
  EXPECT_EQ(past.days.size(), 31);  // every day of a past month
  EXPECT_EQ(past.days[day(2026, 3, 10)], (CalendarDayData{day(2026, 3, 10), 4000, 4000, 0, true}));
  EXPECT_EQ(past.days[day(2026, 3, 1)].dailyBudget, 0);  // no budget: no allowance, spending still shown

  EXPECT_TRUE(month(2026, 6).days.empty());  // a later month without spending

  setBudget(310000);
  // 310,000 over 31 days; the 4,000 of the 10th comes later and leaves the 1st alone.
  EXPECT_EQ(month(2026, 3).days[day(2026, 3, 1)].dailyBudget, 10000);
  // A failed budget read gives an empty month, whereas an unreadable fixed total throws.
  clockedBudgets->failMonth = true;
  EXPECT_TRUE(month(2026, 3).days.empty());
}

// Allowances without the fixed total would all be too high: the month fails instead, and the
// calendar's provider logs it and ends in its error.
TEST_F(CalendarMonthTest, AnUnreadableFixedTotalFailsTheMonth) {
  setBudget(700000);
  addFixed(100000);
  // Renamed after addFixed, which needs the table. The container's provider reads the same
  // database, so this one change breaks both the direct call and the awaited provider.
  db().execute("ALTER TABLE fixed_expenses RENAME TO fixed_expenses_gone");
  EXPECT_THROW(month(2026, 4), AppException);

  test::LogCapture logs;
  bool failed = false;
  test::runUntilFinished([&]() -> QCoro::Task<> {
    try {
      co_await awaitFuture(container(), calendarDataProvider);
    } catch (const std::exception&) {
      failed = true;
    }
  });
  EXPECT_TRUE(failed);
  EXPECT_TRUE(logs.contains("[calendarDataProvider] Error: Failed to calculate fixed expense total"));
}

TEST(TodaySpendingTest, SpendingIsSummedPerCategoryNameLargestFirst) {
  const auto expense = [](const char* category, double amount, bool fixed = false, bool excluded = false) {
    Expense e;
    e.categoryId = category;
    e.amount = amount;
    e.isFixedExpense = fixed;
    e.isExcludedFromBudget = excluded;
    return e;
  };
  // Two ids share one name, so 3,000 and 2,000.4 merge into 5,000, ahead of the 4,501 rounded from
  // 4,500.5. The fixed 90,000 and the excluded 70,000 would turn that order round if they counted.
  const QHash<QString, QString> names{{"food", "식비"}, {"meal", "식비"}, {"cafe", "카페/디저트"}, {"misc", "Food"}};
  const auto items =
      spendingByCategoryName({expense("cafe", 4500.5), expense("food", 3000), expense("meal", 2000.4),
                              expense("misc", 100), expense("cafe", 90000, true), expense("food", 70000, false, true)},
                             [&](const QString& id) { return names.value(id); });
  EXPECT_EQ(items, (std::vector<CategorySpendingItem>{{"식비", 5000, QColor::fromRgba(0xFFEF4444)},
                                                      {"카페/디저트", 4501, QColor::fromRgba(0xFF60A5FA)},
                                                      {"Food", 100, QColor::fromRgba(0xFF6B7280)}}));
}

class TodaySpendingProviderTest : public test::DashboardLedgerTest {};

TEST_F(TodaySpendingProviderTest, CountsTodayOnly) {
  resetLedger();  // the provider reads the test's clock
  spend(1000, now);
  spend(2500, now.addDays(1));
  spend(900, now, {.fixed = true});
  categoryService().getCategories();
  std::vector<CategorySpendingItem> items;
  test::runUntilFinished(
      [&]() -> QCoro::Task<> { items = co_await awaitFuture(container(), todayCategorySpendingProvider); });
  // Tomorrow's 2,500 and today's fixed 900 are left out. The size is asserted first because an
  // empty vector has no front.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items.front().amount, 1000);
}

}  // namespace
}  // namespace brumelo
