// The push under load, against the backend double over HTTP: a bulk save reaches the backend
// whole, also when uploads fail on the way or the process ends before they are sent.
#include <gtest/gtest.h>

#include "features/budget/data/budget_data_source.h"
#include "features/expense/data/expense_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncPushLoadTest : public test::SyncTest {
 protected:
  SyncPushLoadTest() {
    signIn();
    startPushSession();
  }
  // The session checks that uploads start are answered before the test ends.
  ~SyncPushLoadTest() override { endProcessAndItsPushes(); }
  void saveExpenses(int count, int first = 0) {
    std::vector<Expense> expenses;
    for (int i = 0; i < count; ++i) {
      Expense e;
      e.store = QString("store %1").arg(first + i);
      e.amount = 1000 + i;
      e.date = 1740787200000 + i;
      e.categoryId = "food";
      expenses.push_back(e);
    }
    ExpenseDataSource(helper(), clock()).insertAll(expenses);
  }
  int unsent() { return localCount("expenses", "cloud_id IS NULL OR is_dirty <> 0"); }
  int cloudRows() { return int(double_.tableRows("sync_expenses").size()); }
  int uploads() {
    int count = 0;
    for (const DoubleCall& call : double_.requests())
      count += call.method == "POST" && call.path == "/rest/v1/sync_expenses" ? 1 : 0;
    return count;
  }
};

TEST_F(SyncPushLoadTest, ALargeSaveEndsWithEveryRowHoldingItsCloudId) {
  double_.clearRequests();
  saveExpenses(20000);
  // The limit only ends a push that never finishes: under the sanitizers on two busy cores these
  // rows take one to two minutes to go up.
  ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0; }, std::chrono::minutes(10)));
  EXPECT_EQ(unsent(), 0);
  EXPECT_EQ(cloudRows(), 20000);
  // In batches: far fewer requests than rows.
  EXPECT_LE(uploads(), 20000 / SyncCloudDataSource::kUploadChunk + SyncPushService::kMaxInFlight);
  // Each local row and its cloud row share the cloud id.
  QSet<QString> cloudIds;
  for (const QJsonValue& row : double_.tableRows("sync_expenses")) cloudIds.insert(row["cloud_id"].toString());
  for (const Row& row : db().query("SELECT cloud_id FROM expenses"))
    ASSERT_TRUE(cloudIds.contains(*row.value("cloud_id").text()));
}

// Refused uploads stay dirty and go with the next push, each compared first with the backend's copy
// of its row, which the phone may have changed meanwhile.
TEST_F(SyncPushLoadTest, RefusedUploadsStayDirtyAndGoUpWithTheNextPush) {
  newProcess();  // one whose pulls reach the backend
  startPushSession();
  double_.failNext("/rest/v1/sync_expenses", 500, {}, 3);
  test::LogCapture log;
  saveExpenses(1000);
  ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0; }));
  EXPECT_TRUE(log.contains("rows not sent; they stay dirty and go with the next push, compared first"));
  const int refused = unsent();
  EXPECT_GT(refused, 0);
  EXPECT_EQ(cloudRows(), 1000 - refused);

  saveExpenses(1, 1000);
  ASSERT_TRUE(test::waitUntil([&] { return unsent() == 0 && pushService().pendingRows() == 0; }));
  EXPECT_EQ(cloudRows(), 1001);
}

TEST_F(SyncPushLoadTest, RowsAProcessNeverSentGoUpAtTheNextSessionStart) {
  // The backend does not answer before the process ends.
  double_.holdNext("/rest/v1/sync_expenses", 10);
  saveExpenses(600);
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == SyncPushService::kMaxInFlight; }));
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 600);
  const std::weak_ptr<SyncPushService> firstProcess = container().read(syncPushServiceProvider);

  // A new process: the session becomes active again and the rows go up.
  resetLedger();
  double_.clearFaults();
  startPushSession();
  ASSERT_TRUE(test::waitUntil([&] { return unsent() == 0; }));
  EXPECT_EQ(localCount("expenses"), 600);
  EXPECT_EQ(cloudRows(), 600);

  // The first process's uploads, held back by the backend, end before the test does.
  EXPECT_EQ(double_.releaseHeld(), SyncPushService::kMaxInFlight);
  EXPECT_TRUE(test::waitUntil([&] { return firstProcess.expired(); }));
}

TEST_F(SyncPushLoadTest, RefusedBudgetSettingsGoUpAtTheNextSessionStart) {
  saveRefusedBudgetSettings();
  EXPECT_TRUE(double_.tableRows("sync_budgets").isEmpty());

  resetLedger();
  sync_.setValidateAnswer(kUser, {{"status", "active"}, {"expires_at", "2030-01-01T00:00:00Z"}});
  startPushSession();
  bool checked = false;  // the session check that follows the upload
  const int listening = pushService().sessionEvents().listen([&](const SyncPushSessionEvent&) { checked = true; });
  ASSERT_TRUE(test::waitUntil([&] { return localCount("budgets", "is_dirty = 1") == 0; }));
  ASSERT_EQ(double_.tableRows("sync_budgets").size(), 1);
  EXPECT_EQ(double_.tableRows("sync_budgets")[0].toObject()["monthly_budget"].toInteger(), 300000);
  EXPECT_TRUE(test::waitUntil([&] { return checked; }));  // ends before the test does
  pushService().sessionEvents().cancel(listening);
}

// A long job (an import, a bulk save) holds the ledger's write turn across turns of the event loop:
// the push's own bookkeeping (a row's mark after its upload, the marks of rows sent again) waits
// for the job instead of being refused, so nothing is sent twice and nothing stays marked.
TEST_F(SyncPushLoadTest, ThePushsBookkeepingWaitsForALongJob) {
  double_.holdNext("/rest/v1/sync_expenses");
  saveExpenses(1);
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  // A row left unsent by an earlier process, found again while the job runs.
  db().execute(
      "INSERT INTO expenses (store, amount, categoryId, date, cloud_id, is_dirty) "
      "VALUES ('left', 1, 'food', 1, 'left-1', 1)");

  test::LogCapture log;
  auto job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
  db().execute(
      "INSERT INTO expenses (store, amount, categoryId, date, cloud_id) VALUES ('imported', 1, 'food', 1, 'i')");
  auto paused = std::make_unique<Transaction::Paused>(*job);
  double_.releaseHeld();
  pushService().resendDirtyRows();
  ASSERT_TRUE(test::waitUntil([&] { return db().turnWaiterCount() > 0 && double_.heldReplies() == 0; }));
  test::nextTurn();
  paused.reset();
  job->commit();
  job.reset();

  ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0 && unsent() == 0; }));
  EXPECT_FALSE(log.contains("failed")) << log.lines().join("\n").toStdString();
  EXPECT_EQ(uploads(), 2);  // the saved row and the row left unsent, each once
  EXPECT_EQ(cloudRows(), 2);
}

// The dirty rows are read once a long job has ended, not while it waits between its chunks: a row
// it wrote goes up once when it commits, and never when it rolls back.
TEST_F(SyncPushLoadTest, DirtyRowsAreReadAfterALongJobEnds) {
  for (const bool commits : {true, false}) {
    SCOPED_TRACE(commits ? "committed" : "rolled back");
    double_.clearRequests();
    auto job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
    saveExpense(commits ? "kept" : "undone");
    {
      const Transaction::Paused paused(*job);
      pushService().resendDirtyRows();  // as a session's start does
      test::nextTurn();
    }
    if (commits) job->commit();
    job.reset();
    ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0 && db().turnWaiterCount() == 0; }));
    test::nextTurn();
    EXPECT_EQ(uploads(), commits ? 1 : 0);
  }
  EXPECT_EQ(cloudRows(), 1);
  EXPECT_EQ(unsent(), 0);
}

// A bulk save killed (SIGKILL, in a process of its own) the moment it has committed, before a
// single upload or any other turn of its event loop: its rows are already marked, and the next
// session start sends every one of them once.
class SyncPushKillTest : public SyncPushLoadTest {};

TEST_F(SyncPushKillTest, ABulkSaveKilledRightAfterItsCommitReachesTheBackendWholeAtTheNextStart) {
  constexpr int kRows = 5000;
  pushService().setSessionActive(false);  // only the child writes while it runs
  const ChildRun run = runSyncChild({"save", double_.url().toString(), double_.publishableKey(),
                                     double_.issueAuthCode(kUser), QString::number(kRows)},
                                    [](const QString& line) { return line == "holding"; });
  ASSERT_TRUE(run.killed) << run.lines.join(" | ").toStdString();
  EXPECT_EQ(cloudRows(), 0);

  resetLedger();
  ASSERT_EQ(localCount("expenses", "store LIKE 'saved %'"), kRows);
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), kRows);
  startPushSession();
  ASSERT_TRUE(test::waitUntil([&] { return unsent() == 0 && pushService().pendingRows() == 0; }));
  EXPECT_EQ(cloudRows(), kRows);
  QSet<QString> cloudIds;
  for (const QJsonValue& row : double_.tableRows("sync_expenses")) cloudIds.insert(row["cloud_id"].toString());
  EXPECT_EQ(cloudIds.size(), kRows);
}

}  // namespace
}  // namespace brumelo
