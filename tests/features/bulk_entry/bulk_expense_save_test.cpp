/*
 * Exercises the saving of bulk rows through a repository that can be told to fail. Rows go out in
 * chunks and batches; a batch that fails is undone and its rows are written one at a time, so that
 * a bad row fails alone. The whole save shares one transaction, and the outcome is settled only
 * once that commits. Tests edit rows, hide the screen or break the commit from the repository's
 * onSave hook, then compare the outcome with the stored expenses, the progress reports and the
 * change announcements.
 */
#include "features/bulk_entry/domain/bulk_expense_save.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "features/bulk_entry/bulk_test_support.h"
#include "features/expense/data/expense_data_source.h"
#include "features/expense/data/expense_repository_impl.h"
#include "services/long_operation_guard.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

// Fails the rows whose store is "FAIL" (and a batch holding one) and lets a test act while rows
// are being written; `calls` counts the writes, a batch as one. With `partialBatches` a failing
// batch first writes its good rows, as a batch that fails halfway does.
class ScriptedRepository : public ExpenseRepositoryImpl {
 public:
  using ExpenseRepositoryImpl::ExpenseRepositoryImpl;
  Result<qint64> save(const Expense& expense) override {
    if (const std::optional<Failure> failure = scripted({expense})) return *failure;
    return ExpenseRepositoryImpl::save(expense);
  }
  Result<std::vector<qint64>> saveAll(const std::vector<Expense>& expenses) override {
    if (const std::optional<Failure> failure = scripted(expenses)) {
      for (const Expense& expense : expenses) {
        if (partialBatches && expense.store != QLatin1String("FAIL")) {
          // Writes through the base class, so these rows are neither counted nor shown to onSave.
          // They are what the save has to roll back before it writes the same rows alone.
          EXPECT_TRUE(ExpenseRepositoryImpl::save(expense).isSuccess());
        }
      }
      return *failure;
    }
    return ExpenseRepositoryImpl::saveAll(expenses);
  }
  int calls = 0;
  bool partialBatches = false;
  // Runs before anything is written and before the failure is decided. The expenses of that call
  // are already built, so an edit made here reaches only rows whose turn comes later.
  std::function<void(int call)> onSave;

 private:
  // Common entry of both overrides: counts the call, runs the hook, then fails if any expense is
  // named "FAIL". An empty result means the real repository goes on with the write.
  std::optional<Failure> scripted(const std::vector<Expense>& expenses) {
    ++calls;
    if (onSave) onSave(calls);
    if (std::ranges::none_of(expenses, [](const Expense& e) { return e.store == QLatin1String("FAIL"); })) {
      return std::nullopt;
    }
    Failure failure;
    failure.message = QStringLiteral("Failed to save expense");
    return failure;
  }
};

// Pads the day to two digits, so 1 gives 2025-04-01. April limits the days to 1 to 30.
std::shared_ptr<BulkExpenseRow> validRow(int day, const char* store = "가게") {
  auto row = std::make_shared<BulkExpenseRow>();
  row->date = QStringLiteral("2025-04-%1").arg(day, 2, 10, QLatin1Char('0'));
  row->amount = QStringLiteral("1000");
  row->store = QString::fromUtf8(store);
  return row;
}

class BulkExpenseSaveTest : public test::LedgerTest {
 protected:
  BulkExpenseSaveTest()
      : repository(std::make_shared<ScriptedRepository>(std::make_shared<ExpenseDataSource>(helper(), systemClock()))) {
  }

  // Saves the rows with every collaborator wired to the fixture and returns once the coroutine has
  // ended, which is what lets it refer to the local job and outcome.
  BulkSaveOutcome run(std::vector<std::shared_ptr<BulkExpenseRow>> rows, ChunkPacing pacing = {}) {
    BulkSaveJob job;
    // The job keeps its own pacing unless a test asks for another. A row limit of 0 with the
    // default time counts as not asking.
    if (pacing.chunkRows > 0 || pacing.chunkTime != ChunkPacing{}.chunkTime) job.pacing = pacing;
    job.rows = std::move(rows);
    job.repository = repository;
    job.database = container().read(expenseDatabaseProvider);
    job.longOperations = longOperations;
    job.categories = {bulkTestCategory("food", "식비"), bulkTestCategory("other", "기타")};
    job.clock = [] { return QDateTime(QDate(2026, 4, 20), QTime(10, 0)); };
    job.progress = [this](int saved) { progress.push_back(saved); };
    job.onDataChanged = [this] { ++dataChanges; };
    // Reads the member at each call, so a test can hide the screen in the middle of a save.
    job.shown = [this] { return shown; };
    BulkSaveOutcome outcome;
    test::runUntilFinished([&]() -> QCoro::Task<> { outcome = co_await saveBulkRows(std::move(job)); });
    return outcome;
  }

  // Reads back through the same repository. Its getAll is not overridden, so it does not add to
  // `calls`.
  std::vector<Expense> stored() { return repository->getAll().data(); }

  std::shared_ptr<ScriptedRepository> repository;
  std::shared_ptr<LongOperationGuard> longOperations = std::make_shared<LongOperationGuard>();
  std::vector<int> progress;
  int dataChanges = 0;
  bool shown = true;
};

TEST_F(BulkExpenseSaveTest, TwentyFiveRowsReportProgressByTensAndAnnounceTheChange) {
  std::vector<std::shared_ptr<BulkExpenseRow>> rows;
  for (int i = 1; i <= 25; ++i) rows.push_back(validRow(i));
  const BulkSaveOutcome outcome = run(rows);
  EXPECT_EQ(outcome.message(), QStringLiteral("25건 저장 완료"));
  // Progress comes at each full ten rows. The last five bring no report of their own, as the
  // outcome gives the final number.
  EXPECT_EQ(progress, (std::vector<int>{10, 20}));
  EXPECT_EQ(dataChanges, 1);
  EXPECT_EQ(stored().size(), 25u);
}

TEST_F(BulkExpenseSaveTest, AFailedRowIsCountedAndOnlyStoredRowsAreHandedBack) {
  const auto rows = std::vector{validRow(1), validRow(2, "FAIL"), validRow(3)};
  const BulkSaveOutcome outcome = run(rows);
  EXPECT_EQ(outcome.message(), QStringLiteral("2건 저장 완료, 1건 실패"));
  // The rows are compared as shared pointers, so the outcome must hand back the caller's own rows
  // and not copies.
  EXPECT_EQ(outcome.savedRows, (std::vector{rows[0], rows[2]}));
  // The chunk failed as a whole, then its rows were written alone: nothing twice.
  EXPECT_EQ(repository->calls, 4);
  EXPECT_EQ(stored().size(), 2u);
}

TEST_F(BulkExpenseSaveTest, ABadRowInAChunkThatWroteHalfwayFailsAloneAndNothingIsStoredTwice) {
  repository->partialBatches = true;
  std::vector<std::shared_ptr<BulkExpenseRow>> rows;
  // The chunks hold days 1 to 3, 4 to 6 and 7. The middle batch writes 5 and 6 before it fails; if
  // they were not undone, writing them again alone would leave eight expenses instead of six.
  for (int i = 1; i <= 7; ++i) rows.push_back(validRow(i, i == 4 ? "FAIL" : "가게"));
  // Chunks of three: the middle one holds the bad row.
  const BulkSaveOutcome outcome = run(rows, ChunkPacing{std::chrono::milliseconds(1000), 3});
  EXPECT_EQ(outcome.message(), QStringLiteral("6건 저장 완료, 1건 실패"));
  EXPECT_EQ(outcome.savedRows.size(), 6u);
  EXPECT_EQ(stored().size(), 6u);
  EXPECT_FALSE(longOperations->isBusy());
}

TEST_F(BulkExpenseSaveTest, ABadRowInALaterBatchOfAChunkFailsAloneAndLeavesEarlierBatchesStored) {
  repository->partialBatches = true;
  std::vector<std::shared_ptr<BulkExpenseRow>> rows;
  // The remainder keeps the days within 1 to 28, valid for seventy rows. The bad row sits at index
  // 66, near the end, so that at least one full batch comes before it.
  for (int i = 0; i < 70; ++i) rows.push_back(validRow(1 + i % 28, i == 66 ? "FAIL" : "가게"));
  // One chunk by time: its rows go out in batches, the second of which holds the bad row.
  const BulkSaveOutcome outcome = run(rows, ChunkPacing{std::chrono::milliseconds(60000), 0});
  EXPECT_EQ(outcome.saved, 69);
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_EQ(std::ranges::count(outcome.savedRows, rows[66]), 0);
  EXPECT_EQ(stored().size(), 69u);
  // The first batch was written once; only the failed batch's rows were written again alone.
  EXPECT_LT(repository->calls, 70);
}

TEST_F(BulkExpenseSaveTest, AFailedFinalCommitStoresNoRowAndCountsEveryRowFailed) {
  // A deferred foreign key left unmet inside the save's transaction fails its commit.
  db().execute(QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)"));
  db().execute(
      QStringLiteral("CREATE TABLE child (id INTEGER PRIMARY KEY, parent_id INTEGER "
                     "REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)"));
  // SQLite enforces foreign keys only when this is switched on for the connection. The statement
  // has no effect inside a transaction, so it comes before the save.
  db().execute(QStringLiteral("PRAGMA foreign_keys = ON"));
  bool busyWhileSaving = false;
  repository->onSave = [&](int call) {
    busyWhileSaving = longOperations->isBusy();
    // The second write is the first row stored alone, which its savepoint keeps.
    if (call == 2) db().execute(QStringLiteral("INSERT INTO child (parent_id) VALUES (99)"));
  };
  const auto rows = std::vector{validRow(1), validRow(2, "FAIL"), validRow(3)};
  // One chunk whatever the machine's load: the batch fails, then its rows are written alone.
  const BulkSaveOutcome outcome = run(rows, ChunkPacing{std::chrono::milliseconds(60000), 0});
  // Two rows had been written when the commit failed. They are moved to the failed count and no
  // row is handed back, since the rollback removed them.
  EXPECT_EQ(outcome.message(), QStringLiteral("0건 저장 완료, 3건 실패"));
  EXPECT_TRUE(outcome.savedRows.empty());
  EXPECT_TRUE(stored().empty());
  // A failed commit can leave a SQLite transaction open, so the save has to roll it back itself.
  // Otherwise the connection would stay blocked for later work.
  EXPECT_FALSE(db().inTransaction());
  EXPECT_TRUE(busyWhileSaving);
  EXPECT_FALSE(longOperations->isBusy());
}

TEST_F(BulkExpenseSaveTest, ARowEditedIntoAnInvalidOneDuringTheSaveFails) {
  const auto rows = std::vector{validRow(1), validRow(2), validRow(3)};
  repository->onSave = [&rows](int call) {
    // Both edits happen while the first row is written. The second row is then invalid at its turn
    // and is never sent, which leaves two calls; the third is stored with its new text, so rows
    // are read when their turn comes and not at the start.
    if (call == 1) rows[1]->date = QStringLiteral("abc");
    if (call == 1) rows[2]->store = QStringLiteral("edited");
  };
  // A chunk a row, so the edits land between the rows' turns.
  const BulkSaveOutcome outcome = run(rows, ChunkPacing{std::chrono::milliseconds(15), 1});
  EXPECT_EQ(outcome.saved, 2);
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_EQ(repository->calls, 2);
  const std::vector<Expense> expenses = stored();
  EXPECT_TRUE(std::ranges::any_of(expenses, [](const Expense& e) { return e.store == QStringLiteral("edited"); }));
}

TEST_F(BulkExpenseSaveTest, ARowEditedAfterItWasStoredIsNotHandedBackAsUnchanged) {
  const auto rows = std::vector{validRow(1), validRow(2), validRow(3, "FAIL")};
  // While the second row is written, the user types over the first, already stored.
  repository->onSave = [&rows](int call) {
    // Call 2 belongs to the second row. The first was sent in call 1, so the ledger holds its old
    // store name while the grid shows the new one.
    if (call == 2) rows[0]->store = QStringLiteral("typed later");
  };
  const BulkSaveOutcome outcome = run(rows, ChunkPacing{std::chrono::milliseconds(15), 1});
  EXPECT_EQ(outcome.message(), QStringLiteral("2건 저장 완료, 1건 실패"));
  EXPECT_EQ(outcome.savedRows, (std::vector{rows[0], rows[1]}));
  // The edited row was stored and stays in savedRows, but it is left out here. A caller that
  // clears unchanged rows thus does not throw away what was typed later.
  EXPECT_EQ(outcome.unchangedSavedRows(), std::vector{rows[1]});
}

TEST_F(BulkExpenseSaveTest, AClosedScreenStillAnnouncesSavedRowsButNotAnEmptyRun) {
  // The screen goes away during the first write and stays hidden for the second run too. The
  // ledger has changed whether or not the screen is there to see it, so the announcement is still
  // due.
  repository->onSave = [this](int) { shown = false; };
  const auto rows = std::vector{validRow(1)};
  EXPECT_EQ(run(rows).saved, 1);
  EXPECT_EQ(dataChanges, 1);
  const auto failing = std::vector{validRow(1, "FAIL")};
  EXPECT_EQ(run(failing).failed, 1);
  // Still 1 from the first run: a save that stored nothing announces nothing.
  EXPECT_EQ(dataChanges, 1);
}

TEST_F(BulkExpenseSaveTest, ARowGivesItsExpense) {
  BulkExpenseRow row;
  row.date = QStringLiteral("1999-04-12");
  row.amount = QStringLiteral("1,500");
  // With only a date and an amount given, the rest is filled in: the year 1999 becomes 2026 at
  // local midnight, the category is the default passed in, the store gets a fixed word, and an
  // empty memo is stored as none.
  const Expense plain = *bulkRowExpense(row, QStringLiteral("other"), 2026);
  EXPECT_EQ(plain.date, QDateTime(QDate(2026, 4, 12), QTime(0, 0)).toMSecsSinceEpoch());
  EXPECT_EQ(plain.amount, 1500);
  EXPECT_EQ(plain.categoryId, QStringLiteral("other"));
  EXPECT_EQ(plain.store, QStringLiteral("기타"));
  EXPECT_FALSE(plain.memo);
  row.category = QStringLiteral("교통");
  row.categoryId = QStringLiteral("bus");
  row.memo = QStringLiteral("m");
  const Expense named = *bulkRowExpense(row, QStringLiteral("other"), 2026);
  // A blank store takes the category's name once there is one, and the row's own category id wins
  // over the default.
  EXPECT_EQ(named.store, QStringLiteral("교통"));
  EXPECT_EQ(named.categoryId, QStringLiteral("bus"));
  EXPECT_EQ(named.memo, QStringLiteral("m"));
  // The category with the id "other" is chosen although it is not first in the list. Without it,
  // the one category there is serves.
  EXPECT_EQ(bulkDefaultCategoryId({bulkTestCategory("food", "식비"), bulkTestCategory("other", "기타")}),
            QStringLiteral("other"));
  EXPECT_EQ(bulkDefaultCategoryId({bulkTestCategory("food", "식비")}), QStringLiteral("food"));
}

}  // namespace
}  // namespace brumelo
