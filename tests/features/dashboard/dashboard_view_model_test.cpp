/*
 * Follows a dashboard view model from construction through its delayed first load, and then
 * through refresh and tab intents. The first load closes past months and books fixed expenses when
 * those services are given, and afterwards fetches the budget. A refresh normally just fetches,
 * except that a month which failed to close is tried again. The tests set the ledger, the
 * preferences and the clock first, since the load reads them, then wait for the state to leave
 * loading.
 */
#include "features/dashboard/presentation/dashboard_view_model.h"

#include <gtest/gtest.h>

#include "core/providers/one_shot.h"
#include "dashboard_ledger_test.h"
#include "l10n/failure_text.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

using test::runUntil;

class DashboardViewModelTest : public test::DashboardLedgerTest {
 protected:
  // Falls back to -1 when the count is no integer, a value that no expectation here accepts.
  qint64 archivedMonths() {
    return db().query("SELECT COUNT(*) AS n FROM monthly_budget_history").front().value("n").integer().value_or(-1);
  }
  // Filters the saved expenses by their isFixedExpense flag, so it counts what was booked and not
  // the fixed expenses that are set up.
  std::vector<Expense> bookedFixedRows() {
    std::vector<Expense> rows;
    const Result<std::vector<Expense>> all = clockedExpenses->getAll();
    for (const Expense& e : all.data()) {
      if (e.isFixedExpense) rows.push_back(e);
    }
    return rows;
  }
};

TEST_F(DashboardViewModelTest, LoadClosesTheMonthBooksFixedExpensesThenFetchesAndRefreshFetchesAlone) {
  setBudget(620000);
  addFixed(100000);  // due on the 5th, not booked for March yet
  // The fixture's clock stands in March 2026, so February is the one month left to close.
  preferences->setString("last_checked_month", "2026-02");
  spendNow(12000);

  auto model = std::make_shared<DashboardViewModel>(housekeepingServices(), clock);
  EXPECT_TRUE(model->state().as<DashboardUiState::Loading>());
  EXPECT_EQ(archivedMonths(), 0) << "the housekeeping waits until the view model is in place";
  ASSERT_TRUE(runUntil([&] { return !model->state().as<DashboardUiState::Loading>(); }));

  EXPECT_EQ(archivedMonths(), 1);  // February
  EXPECT_EQ(preferences->getString("last_checked_month"), "2026-03");
  ASSERT_EQ(bookedFixedRows().size(), 1u);
  const auto* loaded = model->state().as<DashboardUiState::Loaded>();
  ASSERT_TRUE(loaded);
  // The fetch came after the booking: the rent counts in the total but no longer waits.
  EXPECT_EQ(loaded->dailyBudget.totalFixedExpense, 100000);
  EXPECT_EQ(loaded->dailyBudget.fixedExpenseTotal, 0);
  EXPECT_EQ(loaded->dailyBudget.spentToday, 12000);

  // The next month begins: a refresh fetches without closing March and without loading between.
  now = calendar::localDateTime(2026, 4, 1, 9);
  std::vector<DashboardUiState> seen;
  // The refresh finishes within onIntent, so the list can be read without turning the loop. A
  // loading state in between would make it two entries.
  model->addListener([&](const DashboardUiState&, const DashboardUiState& next) { seen.push_back(next); });
  model->onIntent(dashboard::RefreshDashboard{});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen.front().as<DashboardUiState::Loaded>());
  EXPECT_EQ(seen.front().as<DashboardUiState::Loaded>()->dailyBudget.spentToday, 0);
  EXPECT_EQ(archivedMonths(), 1);
  EXPECT_EQ(bookedFixedRows().size(), 1u);

  // A new view model (a rebuild) does the housekeeping of April.
  loadedViewModel(housekeepingServices());
  // February from the first load and March from this one; the rent is likewise booked once for
  // March and once for April.
  EXPECT_EQ(archivedMonths(), 2);
  EXPECT_EQ(bookedFixedRows().size(), 2u);
}

TEST_F(DashboardViewModelTest, WithoutABudgetTheZeroEntityIsShownAndNoOptionalServiceIsNeeded) {
  const struct {
    qint64 spentToday;
    bool guide;
  } cases[] = {{0, false}, {12000, true}};
  for (const auto& c : cases) {
    // Both cases share one database, so the rows of the first must go before the second adds its
    // own.
    db().execute("DELETE FROM expenses");
    spend(3000, now.addDays(-2));
    if (c.spentToday) spendNow(static_cast<double>(c.spentToday));
    auto model = loadedViewModel(requiredServices());
    const auto* loaded = model->state().as<DashboardUiState::Loaded>();
    ASSERT_TRUE(loaded) << model->state().toString().toStdString();
    DailyBudgetEntity expected;
    expected.date = now;
    expected.spentToday = c.spentToday;
    // With no budget the limits count as 0, so what is left goes negative: for 12000 spent today
    // it is -12000 for the day and -(3000 + 12000) = -15000 for the month.
    expected.remainingBudget = -c.spentToday;
    expected.remainingMonthlyBudget = -(3000 + c.spentToday);
    expected.remainingDays = 17;  // 15 to 31 March
    expected.monthlySpent = 3000 + c.spentToday;
    EXPECT_EQ(loaded->dailyBudget, expected);
    EXPECT_EQ(loaded->encouragementMessage, "예산 초과 위험! 절약하세요");
    // Having spent 12000 without an allowance brings a recovery guide; having spent nothing today
    // does not.
    EXPECT_EQ(loaded->recoveryGuide != nullptr, c.guide);
    EXPECT_FALSE(loaded->celebrationEvent || loaded->savingsInfo || loaded->budgetRecommendation);
  }
}

TEST_F(DashboardViewModelTest, FailuresEndInTheErrorStateAndARefreshRecovers) {
  setBudget(600000);
  test::LogCapture log;
  clockedBudgets->failCurrent = true;
  auto model = loadedViewModel(requiredServices());
  EXPECT_EQ(model->state(), DashboardUiState::error("Failed to fetch budget"));
  EXPECT_TRUE(log.contains("[CrashReporting] Failed to record failure"));

  // A fault that no Result reports still ends the fetch, never leaving the tab loading.
  clockedBudgets->failCurrent = false;
  // Makes the read of today's expenses throw instead of returning a failed Result; the exception's
  // own text becomes the error message.
  clockedExpenses->throwOnToday = true;
  auto throwing = loadedViewModel(requiredServices());
  EXPECT_EQ(throwing->state(), DashboardUiState::error("disk I/O error"));

  clockedExpenses->throwOnToday = false;
  throwing->onIntent(dashboard::RefreshDashboard{});
  EXPECT_TRUE(throwing->state().as<DashboardUiState::Loaded>());

  // Fixed amounts whose total cannot be summed: the panel's error, as the budget settings say,
  // never an allowance worked out from a total of 0.
  db().execute(
      "INSERT INTO fixed_expenses (id, name, amount, payment_day, created_at) VALUES "
      "('f1', 'rent', 5000000000000000000, 1, 0), ('f2', 'loan', 5000000000000000000, 2, 0)");
  // Either amount fits a qint64, but their sum of 10000000000000000000 passes its maximum of
  // 9223372036854775807.
  throwing->onIntent(dashboard::RefreshDashboard{});
  EXPECT_EQ(throwing->state(), DashboardUiState::error(failureCauseText(FailureCause::other)));
}

// The month that failed to close is shown as the error, logged, and tried again by a refresh.
TEST_F(DashboardViewModelTest, AFailedMonthTransitionIsTheErrorUntilARefreshClosesTheMonth) {
  setBudget(620000);
  addFixed(100000);
  preferences->setString("last_checked_month", "not a month");
  test::LogCapture log;
  auto model = loadedViewModel(housekeepingServices());
  const auto* error = model->state().as<DashboardUiState::Error>();
  ASSERT_TRUE(error) << model->state().toString().toStdString();
  EXPECT_TRUE(error->message.startsWith("월 전환 처리 실패")) << error->message.toStdString();
  EXPECT_TRUE(log.contains("월 전환 처리 실패"));
  EXPECT_EQ(bookedFixedRows().size(), 1u);  // the rest of the housekeeping still ran

  model->onIntent(dashboard::RefreshDashboard{});
  // The preference is still unreadable, so the retry fails again; a refresh that merely fetched
  // would have shown a loaded state.
  EXPECT_TRUE(model->state().as<DashboardUiState::Error>());
  preferences->setString("last_checked_month", "2026-02");
  model->onIntent(dashboard::RefreshDashboard{});
  EXPECT_TRUE(model->state().as<DashboardUiState::Loaded>());
  EXPECT_EQ(archivedMonths(), 1);
}

TEST_F(DashboardViewModelTest, ChangeTabOnlyActsOnALoadedState) {
  setBudget(600000);
  clockedBudgets->failCurrent = true;
  auto failed = loadedViewModel(requiredServices());
  failed->onIntent(dashboard::ChangeTab{3});
  EXPECT_TRUE(failed->state().as<DashboardUiState::Error>());

  clockedBudgets->failCurrent = false;
  auto model = std::make_shared<DashboardViewModel>(requiredServices(), clock);
  model->onIntent(dashboard::ChangeTab{3});
  EXPECT_TRUE(model->state().as<DashboardUiState::Loading>());
  ASSERT_TRUE(runUntil([&] { return model->state().as<DashboardUiState::Loaded>() != nullptr; }));
  model->onIntent(dashboard::ChangeTab{2});
  EXPECT_EQ(model->state().as<DashboardUiState::Loaded>()->selectedTabIndex, 2);
}

TEST_F(DashboardViewModelTest, AViewModelReplacedBeforeItsLoadBeganDoesNothingAfterwards) {
  setBudget(600000);
  addFixed(100000);
  auto gate = std::make_shared<OneShot<bool>>();
  // The load waits on this task before it starts, so the test decides when it may begin. The
  // lambda holds its own reference to the gate.
  auto model = std::make_shared<DashboardViewModel>(housekeepingServices(), clock,
                                                    [gate]() -> QCoro::Task<> { co_await awaitOneShot(gate); });
  model.reset();
  gate->resolve(true);
  // Two turns give a load that was resumed after all the time to run and leave its traces in the
  // preference and the ledger.
  test::nextTurn();
  test::nextTurn();
  EXPECT_FALSE(preferences->getString("last_checked_month").has_value());
  EXPECT_TRUE(bookedFixedRows().empty());
}

}  // namespace
}  // namespace brumelo
