/*
 * Drives the month transition against the fixture's ledger tables. A test stores budgets, expenses
 * and the last_checked_month preference, runs the check, then compares the returned count, the
 * live monthly_budget_history rows and the preference. Finished months run from the stored month
 * up to, but not including, the month of `now`, and each one is counted whether or not a summary
 * is written for it. The preference moves on only when the check succeeds, so a failure leaves the
 * same months to be tried again. A last small test pins the text form of a history entry.
 */
#include "features/budget/domain/month_transition_service.h"

#include <gtest/gtest.h>

#include "features/budget/budget_ledger_test.h"
#include "features/budget/data/monthly_budget_history.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

class MonthTransitionTest : public test::BudgetLedgerTest {
 protected:
  // Every test starts in February 2026, so the newest finished month is January 2026. A test that
  // stores "2025-11" therefore expects three months: November, December and January.
  MonthTransitionTest() { now = calendar::localDateTime(2026, 2, 10, 9); }
  MonthTransitionService service{budgets, expenses, container().read(databaseHelperProvider), preferences, clock};

  // Writes the budget as if it were entered at `at`: `now` is swapped for that time while the
  // repository works and put back afterwards. Which month a budget applies to depends on that
  // time, so a budget written at the fixture's own `now` would not cover the earlier months.
  void setBudget(qint64 amount, const QDateTime& at) {
    const QDateTime keep = std::exchange(now, at);
    const auto current = budgets->getCurrent().data();
    // A later call changes the existing budget through update instead of saving a second one,
    // which is how a test gives the ledger a budget that changes over time.
    if (current) {
      BudgetEntity changed = *current;
      changed.monthlyBudget = amount;
      ASSERT_TRUE(budgets->update(changed).isSuccess());
    } else {
      ASSERT_TRUE(budgets->save({std::nullopt, amount, 0, 0, std::nullopt, std::nullopt}).isSuccess());
    }
    now = keep;
  }
  // Reads only the columns a summary is judged by, with deleted rows left out and months in
  // calendar order, so the result can be compared directly with a list of summary() rows.
  std::vector<Row> archived() {
    return db().query(
        "SELECT year, month, budget, spent, saved, status FROM monthly_budget_history "
        "WHERE deleted_at IS NULL ORDER BY year, month");
  }
  // Builds the expected row with the same keys as archived(). The saved amount is derived, and
  // goes negative when spending is over the budget: 1000000 - 1100000 gives -100000.
  static Row summary(int year, int month, qint64 budget, qint64 spent, const char* status) {
    return Row{{"year", year},   {"month", month},          {"budget", budget},
               {"spent", spent}, {"saved", budget - spent}, {"status", status}};
  }
  Result<int> check() { return service.checkAndHandleMonthTransition(); }
};

// Without a stored month there is no starting point, so nothing is archived even though the budget
// dates from January 2025. The first check stores 2026-02, and the second finds the month
// unchanged and again returns 0.
TEST_F(MonthTransitionTest, TheFirstRunOnlyRecordsTheMonth) {
  setBudget(1000, calendar::localDateTime(2025, 1, 1));
  EXPECT_EQ(check(), Result<int>::success(0));
  EXPECT_EQ(preferences->getString("last_checked_month"), "2026-02");
  EXPECT_EQ(check(), Result<int>::success(0));
  EXPECT_TRUE(archived().empty());
}

TEST_F(MonthTransitionTest, FinishedMonthsAcrossTheYearEndKeepTheirOwnBudgetAndSpending) {
  setBudget(1000000, calendar::localDateTime(2025, 10, 1));
  // Set on 5 January, this amount counts for the whole of January, while November and December
  // keep the 1000000 that was in force then.
  setBudget(1200000, calendar::localDateTime(2026, 1, 5));
  spend(900000, calendar::localDateTime(2025, 11, 3));
  spend(50000, calendar::localDateTime(2025, 11, 25), {.fixed = true});      // a fixed-expense row counts
  spend(500000, calendar::localDateTime(2025, 11, 26), {.excluded = true});  // excluded from the budget
  // The last minute of 31 December still belongs to December. The sum 1100000.4 rounds to 1100000.
  spend(1100000.4, calendar::localDateTime(2025, 12, 31, 23, 59));
  spend(300000.5, calendar::localDateTime(2026, 1, 1));  // rounded half away from zero
  spend(77, calendar::localDateTime(2026, 2, 1));        // this month: not archived
  preferences->setString("last_checked_month", "2025-11");
  // Recording has to begin before the check, since the pushes are made while the summaries are
  // written.
  auto pushes = recordPushes();

  EXPECT_EQ(check(), Result<int>::success(3));
  // November counts 900000 + 50000 and leaves out the excluded 500000; 95% of the budget is
  // "achieved". December is over its budget. January's 300000.5 becomes 300001, a quarter of
  // 1200000, which is "saved".
  EXPECT_EQ(archived(), (std::vector<Row>{summary(2025, 11, 1000000, 950000, "achieved"),
                                          summary(2025, 12, 1000000, 1100000, "overspent"),
                                          summary(2026, 1, 1200000, 300001, "saved")}));
  EXPECT_EQ(preferences->getString("last_checked_month"), "2026-02");
  // Fatal on a wrong count, because the next lines index the third push. One push per archived
  // month is expected, in the order the months were archived.
  ASSERT_EQ(pushes->upserts().size(), 3u);
  EXPECT_EQ(pushes->upserts()[2].backendTable, "sync_monthly_budget_history");
  EXPECT_EQ(pushes->upserts()[2].row.value("year"), SqlValue(2026));
}

// Covers months that already have a row. The count is still 3, since November is passed over
// without being rewritten but remains a finished month.
TEST_F(MonthTransitionTest, ALiveSummaryStaysAndADeletedOneIsReplacedUnderItsCloudId) {
  setBudget(0, calendar::localDateTime(2025, 1, 1));
  spend(500, calendar::localDateTime(2025, 12, 5));
  // The ledger itself would give November a budget of 0 and a spending of 0. Finding 9 and 9
  // afterwards shows that the live row was kept and not computed anew.
  db().execute(
      "INSERT INTO monthly_budget_history (year, month, budget, spent, saved, status) "
      "VALUES (2025, 11, 9, 9, 0, 'achieved')");
  db().execute(
      "INSERT INTO monthly_budget_history (year, month, budget, status, cloud_id, deleted_at) "
      "VALUES (2025, 12, 1, 'saved', 'cloud-12', '2026-01-01T00:00:00.000')");
  preferences->setString("last_checked_month", "2025-11");

  EXPECT_EQ(check(), Result<int>::success(3));
  // A budget of 0 measures nothing: unknown, and the whole spending is over it.
  EXPECT_EQ(archived(), (std::vector<Row>{summary(2025, 11, 9, 9, "achieved"), summary(2025, 12, 0, 500, "unknown"),
                                          summary(2026, 1, 0, 0, "unknown")}));
  // The new December summary must carry the cloud id of the deleted row, so that it continues the
  // same synced record instead of starting another.
  EXPECT_EQ(db().queryFirst("SELECT cloud_id FROM monthly_budget_history WHERE month = 12")->value("cloud_id"),
            SqlValue("cloud-12"));
  // This count has no deleted_at filter. Three rows for three months prove that the deleted
  // December row did not stay behind beside its replacement.
  EXPECT_EQ(*db().queryFirst("SELECT COUNT(*) AS n FROM monthly_budget_history")->value("n").integer(), 3);
}

// December and January are counted and the stored month moves to February, but no summary is
// written because there is no budget to measure them against.
TEST_F(MonthTransitionTest, WithoutABudgetTheMonthsPassUnarchived) {
  preferences->setString("last_checked_month", "2025-12");
  EXPECT_EQ(check(), Result<int>::success(2));
  EXPECT_TRUE(archived().empty());
  EXPECT_EQ(preferences->getString("last_checked_month"), "2026-02");
}

TEST_F(MonthTransitionTest, AOneDigitMonthReadsAndAClockSetBackArchivesNothing) {
  setBudget(1000, calendar::localDateTime(2025, 1, 1));
  // The month is accepted without its leading zero: "2026-1" reads as January, the one finished
  // month before February.
  preferences->setString("last_checked_month", "2026-1");
  EXPECT_EQ(check(), Result<int>::success(1));
  EXPECT_EQ(archived().size(), 1u);
  // A stored month later than the current one leaves no finished months, so the count is 0. The
  // preference is brought back to 2026-02, so the next check starts from the real month.
  preferences->setString("last_checked_month", "2026-05");
  EXPECT_EQ(check(), Result<int>::success(0));
  EXPECT_EQ(preferences->getString("last_checked_month"), "2026-02");
}

TEST_F(MonthTransitionTest, AnUnreadableMonthOrAFailedQueryLeavesTheKeyForTheNextLoad) {
  setBudget(1000, calendar::localDateTime(2025, 1, 1));
  // These fail for their shape or range, such as a slash separator, month 13, a trailing day or a
  // leading minus. After each one the stored text must be exactly as it was, not replaced by the
  // current month.
  for (const char* stored : {"2026/01", "january", "2026-13", "2025-12-01", "-2025-12", ""}) {
    preferences->setString("last_checked_month", stored);
    const Result<int> result = check();
    ASSERT_TRUE(result.isFailure()) << stored;
    EXPECT_TRUE(result.message().startsWith("월 전환 처리 실패: ")) << result.message().toStdString();
    EXPECT_EQ(preferences->getString("last_checked_month"), stored);
  }
  // A value of another type under the same key is also a failure, and it keeps both its type and
  // its number.
  preferences->setInt("last_checked_month", 202512);
  EXPECT_TRUE(check().isFailure());
  EXPECT_EQ(preferences->getInt("last_checked_month"), 202512);

  preferences->setString("last_checked_month", "2025-12");
  // Here the stored month reads well, and it is the expense query that fails. The result joins the
  // transition's own prefix to the repository's message, and neither a summary nor a new stored
  // month may remain.
  db().execute("DROP TABLE expenses");
  const Result<int> result = check();
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(result.message(), "월 전환 처리 실패: Failed to fetch expenses by date range");
  EXPECT_EQ(preferences->getString("last_checked_month"), "2025-12");
  EXPECT_TRUE(archived().empty());
}

// Four months are checked, October to January. November's row with the amount 'abc' is left out,
// so its total is the 200 of the readable row, and the months after it are still archived. January
// has a budget and no spending, which counts as "saved".
TEST_F(MonthTransitionTest, AMalformedRowIsLeftOutOfItsMonthAndHoldsBackNothing) {
  setBudget(1000, calendar::localDateTime(2025, 1, 1));
  spend(100, calendar::localDateTime(2025, 10, 3));
  spend(200, calendar::localDateTime(2025, 11, 3));
  spend(300, calendar::localDateTime(2025, 12, 3));
  // A malformed synced row in November fails no more than itself.
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('synced', 'abc', 'food', ?)",
               {calendar::localDateTime(2025, 11, 9).toMSecsSinceEpoch()});
  preferences->setString("last_checked_month", "2025-10");
  // The capture must exist before the check, because the log line about the unreadable row is
  // written during it.
  test::LogCapture log;

  EXPECT_EQ(check(), Result<int>::success(4));
  EXPECT_TRUE(log.contains("cannot be read"));
  EXPECT_EQ(archived(), (std::vector<Row>{summary(2025, 10, 1000, 100, "saved"), summary(2025, 11, 1000, 200, "saved"),
                                          summary(2025, 12, 1000, 300, "saved"), summary(2026, 1, 1000, 0, "saved")}));
  EXPECT_EQ(preferences->getString("last_checked_month"), "2026-02");
}

// Each refund of -1e19 is already below the smallest qint64, about -9.22e18, so the spending ends
// at that minimum. The subtraction 1000 - minimum would overflow as well, so the saved amount is
// held at the maximum.
TEST_F(MonthTransitionTest, AMonthBeyondTheRangeSaturatesItsSpendingAndSavedAmount) {
  setBudget(1000, calendar::localDateTime(2025, 1, 1));
  // Synced refunds far beyond 64 bits: the sum stops at the edge, and 1000 minus it stays there.
  spend(-1e19, calendar::localDateTime(2026, 1, 3));
  spend(-1e19, calendar::localDateTime(2026, 1, 4));
  preferences->setString("last_checked_month", "2026-01");
  ASSERT_EQ(check(), Result<int>::success(1));
  // Guards the two lines below, which index the first row.
  ASSERT_EQ(archived().size(), 1u);
  EXPECT_EQ(archived()[0].value("spent").integer(), std::numeric_limits<qint64>::min());
  EXPECT_EQ(archived()[0].value("saved").integer(), std::numeric_limits<qint64>::max());
}

}  // namespace
}  // namespace brumelo

namespace brumelo {
namespace {

// The id 7 and the saved 500000 are set but must not appear in the text. The spending is never set
// and shows its default, 0.
TEST(MonthlyBudgetHistoryTest, TextFormLeavesOutTheIdAndTheSavedAmount) {
  MonthlyBudgetHistory history;
  history.id = 7;
  history.year = 2024;
  history.month = 3;
  history.budget = 500000;
  history.saved = 500000;
  history.status = MonthlyBudgetStatus::saved;
  EXPECT_EQ(history.toString(),
            "MonthlyBudgetHistory(year: 2024, month: 3, budget: 500000, spent: 0, status: MonthlyBudgetStatus.saved)");
  // The text form carries the type name in front, unlike the bare "overspent" stored in the status
  // column.
  EXPECT_EQ(monthlyBudgetStatusText(MonthlyBudgetStatus::overspent), "MonthlyBudgetStatus.overspent");
}

}  // namespace
}  // namespace brumelo
