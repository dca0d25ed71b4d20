// Ledgers holding amounts beyond what 64 bits hold (an older ledger, another tool): a read whose
// sum fails shows its error, never 0, and every figure of such amounts stops at the edge of the
// range, the same on every screen that shows it.
#include <gtest/gtest.h>

#include <limits>

#include "dashboard_ledger_test.h"
#include "features/calendar/presentation/calendar_state.h"
#include "features/dashboard/domain/calendar_month_data.h"
#include "features/dashboard/domain/dashboard_providers.h"
#include "features/statistics/domain/yearly_bar_model.h"
#include "features/statistics/domain/yearly_category_expense_service.h"
#include "l10n/failure_text.h"

namespace brumelo {
namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Amounts written straight into the ledger, as SQL literals: a real or an integer.
struct BeyondRangeCase {
  const char* name;
  std::vector<const char*> amounts;  // all on one day of this month, an hour apart
  bool monthSumFails;                // the dashboard's and the category budgets' sums
  qint64 dayTotal;                   // the calendar's cell and its day card
  qint64 yearlyMonthTotal;           // the yearly chart's bar of the month
};

class AmountsBeyondRangeTest : public test::DashboardLedgerTest {
 protected:
  void storeAmounts(const BeyondRangeCase& c) {
    for (std::size_t i = 0; i < c.amounts.size(); ++i) {
      spend(1, day().addSecs(3600 * static_cast<int>(i + 1)));
      db().execute(QStringLiteral("UPDATE expenses SET amount = %1 WHERE id = (SELECT MAX(id) FROM expenses)")
                       .arg(QString::fromLatin1(c.amounts[i])));
    }
  }
  QDateTime day() const { return calendar::localDateTime(2026, 3, 10); }
};

TEST_F(AmountsBeyondRangeTest, AFailedSumIsAnErrorAndEveryFigureStopsAtTheEdge) {
  const BeyondRangeCase cases[] = {
      {"a real beyond the range", {"1e20"}, true, kMax, kMax},
      // SQLite's SUM of these integers stops with "integer overflow".
      {"integers whose sum overflows", {"5000000000000000000", "5000000000000000000"}, true, kMax, kMax},
      // Each counts as its edge, so the day holds MAX + MIN + 43 whatever the order of the rows.
      {"both edges and a small amount", {"9.3e18", "-9.3e18", "43"}, false, 42, 42 + 198},
  };
  resetLedger();  // the providers read the test's clock
  for (const BeyondRangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    db().execute("DELETE FROM expenses");
    setBudget(3000000);
    categoryService().updateCategoryBudget("food", 100000);
    spendNow(198);
    storeAmounts(c);

    // The dashboard's budget panel: the error, never today's spending as 0 and the whole allowance.
    const auto model = loadedViewModel(requiredServices());
    if (c.monthSumFails) {
      EXPECT_EQ(model->state(), DashboardUiState::error(failureCauseText(FailureCause::other)));
    } else {
      EXPECT_TRUE(model->state().as<DashboardUiState::Loaded>());
    }

    // The category budget table: its error, never "no budgets set".
    bool budgetsFailed = false;
    container().invalidate(categoriesWithBudgetProvider);
    test::runUntilFinished([&]() -> QCoro::Task<> {
      try {
        const std::vector<CategoryBudgetEntity> set = co_await awaitFuture(container(), categoriesWithBudgetProvider);
        EXPECT_EQ(set.size(), 1u);
      } catch (const std::exception&) {
        budgetsFailed = true;
      }
    });
    if (c.monthSumFails) {
      EXPECT_TRUE(budgetsFailed);
    }

    // The calendar's cell and the day's card show one figure.
    const CalendarMonthData month =
        calculateCalendarMonth(*clockedBudgets, fixedExpenses.get(), *clockedExpenses, 2026, 3, now.date());
    EXPECT_EQ(month.days.value(day()).totalSpent, c.dayTotal);
    const Result<std::vector<Expense>> dayRows = clockedExpenses->getByDateRange(day(), day());
    ASSERT_TRUE(dayRows.isSuccess());
    EXPECT_EQ((CalendarDayList{day().date(), true, dayRows.data()}.total()), c.dayTotal);

    // The yearly chart: the month's bar and the scale above it stay within the range.
    YearlyCategoryExpenseService yearly{clockedExpenses, container().read(categoryServiceProvider)};
    const Result<YearlyCategoryExpenseEntity> year = yearly.getYearlyExpense(2026);
    ASSERT_TRUE(year.isSuccess());
    EXPECT_EQ(year.data().months[2].total, c.yearlyMonthTotal);
    const qint64 maximum = yearlyChartMaximum(year.data());
    EXPECT_GE(maximum, c.yearlyMonthTotal);
    for (const QPointF& top : barTopPoints(year.data(), maximum)) EXPECT_GE(top.y(), 0);
  }
}

}  // namespace
}  // namespace brumelo
