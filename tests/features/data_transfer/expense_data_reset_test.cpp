/*
 * Checks that the expense reset deletes its rows in small chunks, lets the event loop run between
 * them and still acts as one transaction. The fixture fills the ledger, then each test drives the
 * reset to its end on the event loop and watches it through the progress callback. One test lets
 * it succeed, the other makes a delete fail partway. Both compare row counts and the connection's
 * cache setting from before and after.
 */
#include "features/data_transfer/domain/expense_data_reset.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "data/database.h"
#include "services/expense_data_version.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

class ExpenseDataResetTest : public test::LedgerTest {
 protected:
  // With chunks of two, the seven expenses alone take several chunks, so the tests have progress
  // reports to compare. The single streak_history row matters too: the failure test's trigger
  // fires per deleted row and would stay silent on an empty table.
  ExpenseDataResetTest() {
    for (int i = 0; i < 7; ++i) {
      db().execute(QStringLiteral("INSERT INTO expenses (amount, categoryId, store, date) "
                                  "VALUES (?, 'food', 'Shop', ?)"),
                   {1000 + i, 1736910000000LL + i});
    }
    db().execute(QStringLiteral("INSERT INTO no_spend_days (date, daily_budget_saved) VALUES (1, 0)"));
    db().execute(QStringLiteral("INSERT INTO streak_history (start_date, end_date, length) VALUES (1, 2, 1)"));
  }

  // SQL cannot bind a table name, so it is joined into the text; pass only fixed names. COUNT(*)
  // yields a row even for an empty table, which is why the result is dereferenced unchecked.
  int count(const char* table) {
    return static_cast<int>(db().queryFirst(QStringLiteral("SELECT COUNT(*) AS n FROM ") + QLatin1String(table))
                                ->value(QStringLiteral("n"))
                                .integer()
                                .value_or(-1));
  }
  int rowsToDelete() {
    int rows = 0;
    for (const char* table : kTables) rows += count(table);
    return rows;
  }

  // The threshold is in pages, so it has to be multiplied by the page size to compare it with a
  // number of bytes.
  qint64 spillPoint() {
    return db()
        .queryFirst(QStringLiteral("PRAGMA cache_spill"))
        ->value(QStringLiteral("cache_spill"))
        .integer()
        .value_or(-1);
  }

  static constexpr const char* kTables[] = {"expenses", "no_spend_days", "monthly_budget_history", "streak_history",
                                            "user_stats"};
};

TEST_F(ExpenseDataResetTest, RowsAreDeletedInChunksWithTheEventLoopRunningBetween) {
  const int total = rowsToDelete();
  const int categories = count("categories");
  const int version = container().read(expenseDataVersionProvider);
  std::vector<std::pair<int, int>> reports;
  const qint64 spillBefore = spillPoint();
  qint64 spillDuring = 0;
  int turnsRun = 0;
  std::vector<int> turnsSeen;
  bool insideTheTransaction = true;
  test::runUntilFinished([&] {
    return resetExpenseData(
        db(),
        [&](int deleted, int all) {
          reports.emplace_back(deleted, all);
          turnsSeen.push_back(turnsRun);
          insideTheTransaction &= db().inTransaction() || deleted == all;
          spillDuring = std::max(spillDuring, spillPoint());
          // Handled only when the reset gives the event loop a turn.
          QTimer::singleShot(0, [&] { ++turnsRun; });
        },
        // Two rows a chunk, whatever time it takes.
        ChunkPacing{.chunkTime = std::chrono::hours(1), .chunkRows = 2});
  });
  // Full chunks report as they end; the last report follows the commit.
  ASSERT_GE(reports.size(), 4u);
  EXPECT_EQ(reports.front(), std::make_pair(2, total));
  EXPECT_EQ(reports.back(), std::make_pair(total, total));
  for (size_t i = 1; i < reports.size(); ++i) {
    EXPECT_GT(reports[i].first, reports[i - 1].first);
    // Each report queues one zero timer. An equal count here would mean two chunks ran back to
    // back and the interface would have frozen for both.
    EXPECT_GT(turnsSeen[i], turnsSeen[i - 1]) << "no turn of the event loop before report " << i;
  }
  EXPECT_TRUE(insideTheTransaction);  // one transaction across the chunks
  EXPECT_FALSE(db().inTransaction());
  EXPECT_EQ(rowsToDelete(), 0);
  EXPECT_EQ(count("categories"), categories);  // categories and their budgets stay
  // Changed pages stay in memory up to about 64 MiB while it runs, and the connection is as before after.
  const qint64 pageSize =
      db().queryFirst(QStringLiteral("PRAGMA page_size"))->value(QStringLiteral("page_size")).integer().value_or(1);
  // The bound sits a little under 64 MiB to leave room for rounding; with 4096-byte pages it asks
  // for at least 15360 pages.
  EXPECT_GE(spillDuring * pageSize, 60 * 1024 * 1024);
  EXPECT_EQ(spillPoint(), spillBefore);
  test::nextTurn();
  EXPECT_EQ(container().read(expenseDataVersionProvider), version + 1);  // one commit, one change
}

TEST_F(ExpenseDataResetTest, AFailureInTheLastTableLeavesEveryTableAsItWas) {
  db().execute(
      QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON streak_history BEGIN SELECT RAISE(ABORT, 'locked'); END"));
  std::vector<int> before;
  for (const char* table : kTables) before.push_back(count(table));
  const qint64 spillBefore = spillPoint();
  int reports = 0;
  EXPECT_THROW(test::runUntilFinished([&] {
                 return resetExpenseData(
                     db(), [&](int, int) { ++reports; },
                     ChunkPacing{.chunkTime = std::chrono::hours(1), .chunkRows = 2});
               }),
               DatabaseException);
  EXPECT_GT(reports, 0);  // it failed after chunks had gone
  // The spill threshold belongs to the connection, not to the transaction, so a rollback does not
  // bring it back; the reset has to restore it on the failing path as well.
  EXPECT_EQ(spillPoint(), spillBefore);
  EXPECT_FALSE(db().inTransaction());
  std::vector<int> after;
  for (const char* table : kTables) after.push_back(count(table));
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace brumelo
