// A pull lets each table's held writes go once it has brought that table down, while its read of
// another table still hangs: a change the phone makes meanwhile is later than the comparison, and
// nothing compared before it goes over it when the pull ends; a page that waited for a long job is
// no comparison of what the phone wrote meanwhile. Through the real push and pull
// against the backend double, the phone's changes made through the double as the other device
// would.
#include <gtest/gtest.h>

#include "features/budget/data/budget_data_source.h"
#include "features/expense/data/expense_data_source.h"
#include "features/fixed_expense/data/fixed_expense_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "core/backend/backend_client.h"
#include "data/database.h"
#include "features/sync/data/sync_repository.h"
#include "features/sync/domain/sync_service.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncPullTableReleaseTest : public test::SessionSyncTest {
 protected:
  // The pull's first page of `table` waits on the double until released: its first read (the
  // table's highest version) arms the hold for the next one.
  void holdFirstPage(const QString& table) {
    auto armed = std::make_shared<bool>(false);
    double_.onRead(table, [this, table, armed](const DoubleCall&) {
      if (std::exchange(*armed, true)) return;
      double_.holdRequestNext("/rest/v1/" + table, 1, "GET");
    });
  }
  QString cloudIdOf(qint64 id) {
    return *db().queryFirst("SELECT cloud_id FROM expenses WHERE id = ?", {id})->value("cloud_id").text();
  }
  QJsonObject cloudRow(qint64 id) {
    const QString cloudId = cloudIdOf(id);
    return cloudRowIn("sync_expenses", cloudId);
  }
  Row local(qint64 id) { return *db().queryFirst("SELECT * FROM expenses WHERE id = ?", {id}); }
  // The phone changes the expense's store, stamped now.
  void phoneWrites(qint64 id, const QString& store) {
    QJsonObject row = cloudRow(id);
    row["store"] = store;
    row["updated_at"] = now_.toUTC().toString(Qt::ISODateWithMs);
    row["source_device"] = "mobile";
    sync_.write("sync_expenses", QJsonArray{row});
  }
  // The long job ends, then the pull it held back; the next sync brings what that pull left.
  void endJobThenSyncAgain(std::unique_ptr<Transaction>& job, std::unique_ptr<Transaction::Paused>& paused,
                           QCoro::Task<Result<SyncResult>>& pull) {
    paused.reset();
    job->commit();
    job.reset();
    ASSERT_TRUE(test::await(std::move(pull)).isSuccess());
    settle();
    ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
    settle();
  }
};

// The PC edits one expense, deletes another and saves the budget settings while the pull runs and
// has not read the expenses and the settings yet; the pull brings them down (nothing later there)
// while its read of the categories hangs. The edit, the delete and the settings go then; the phone
// edits both rows later, and the pull's end sends nothing over that: the next pull brings the
// phone's rows, the same on both sides.
TEST_F(SyncPullTableReleaseTest, AHeldWriteGoesOnceItsTableCameDownNotOverThePhonesLaterChange) {
  const qint64 edited = saveExpense("edited");
  const qint64 deleted = saveExpense("deleted");
  settle();

  holdFirstPage("sync_expenses");
  holdFirstPage("sync_budgets");
  holdFirstPage("sync_categories");
  auto pull = container().read(syncServiceProvider.notifier).syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 3; }));
  Expense e = *ExpenseDataSource(helper(), clock()).getById(edited);
  e.store = "pc";
  ASSERT_EQ(ExpenseDataSource(helper(), clock()).update(e), 1);
  ExpenseDataSource(helper(), clock()).remove(deleted);
  BudgetDataSource(helper(), clock()).insert(BudgetEntity{std::nullopt, 300000, 0, 0, std::nullopt, std::nullopt});
  for (int turn = 0; turn < 10; ++turn) test::nextTurn();
  ASSERT_EQ(cloudRow(edited)["store"].toString(), "edited");  // held by the pull
  ASSERT_TRUE(cloudRow(deleted)["deleted_at"].isNull());
  ASSERT_TRUE(double_.tableRows("sync_budgets").isEmpty());

  double_.releaseHeld("/rest/v1/sync_expenses");
  double_.releaseHeld("/rest/v1/sync_budgets");
  EXPECT_TRUE(test::waitUntil([&] {
    return cloudRow(edited)["store"].toString() == "pc" && cloudRow(deleted)["deleted_at"].isString() &&
           double_.tableRows("sync_budgets").size() == 1 && pushService().requestsInFlight() == 0;
  }));
  EXPECT_EQ(double_.heldReplies(), 1);  // the pull still reads the categories

  // The phone's later edits of both rows, the deleted one made live again.
  now_ = now_.addSecs(60);
  for (const qint64 id : {edited, deleted}) {
    QJsonObject row = cloudRow(id);
    row["store"] = "phone later";
    row["updated_at"] = now_.toUTC().toString(Qt::ISODateWithMs);
    row["deleted_at"] = QJsonValue::Null;
    row["source_device"] = "mobile";
    sync_.write("sync_expenses", QJsonArray{row});
  }
  double_.releaseHeld();
  ASSERT_TRUE(test::await(std::move(pull)).isSuccess());
  settle();
  ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
  settle();

  for (const qint64 id : {edited, deleted}) {
    SCOPED_TRACE(id == edited ? "edited" : "deleted");
    EXPECT_EQ(cloudRow(id)["store"].toString(), "phone later");
    EXPECT_TRUE(cloudRow(id)["deleted_at"].isNull());
    EXPECT_EQ(local(id).value("store"), SqlValue("phone later"));
    EXPECT_TRUE(local(id).value("deleted_at").isNull());
  }
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
  EXPECT_EQ(localCount("budgets", "is_dirty = 1"), 0);
}

// Deletes of a table the pull still reads wait for it without a request slot: more of them than
// there are slots leave the push free to send a table the pull has let go.
TEST_F(SyncPullTableReleaseTest, DeletesThePullHoldsLeaveTheSlotsToTheTablesItLetGo) {
  std::vector<qint64> expenses;
  for (int i = 0; i <= SyncPushService::kMaxInFlight; ++i) expenses.push_back(saveExpense(QString("e%1").arg(i)));
  settle();

  test::LogCapture log;
  holdFirstPage("sync_expenses");
  auto pull = container().read(syncServiceProvider.notifier).syncNow();
  ASSERT_TRUE(test::waitUntil(
      [&] { return double_.heldReplies() == 1 && log.contains("The pull brought fixed_expenses down"); }));
  for (const qint64 id : expenses) ExpenseDataSource(helper(), clock()).remove(id);
  saveRent("rent");
  EXPECT_TRUE(test::waitUntil([&] { return !cloudRowIn("sync_fixed_expenses", "rent").isEmpty(); }))
      << "the rent waited for a slot the held deletes kept";
  for (const qint64 id : expenses) EXPECT_TRUE(cloudRow(id)["deleted_at"].isNull());  // held by the pull

  double_.releaseHeld();
  ASSERT_TRUE(test::await(std::move(pull)).isSuccess());
  ASSERT_TRUE(test::waitUntil([&] { return pushService().deletesUnderWay() == 0; }));
  settle();
  for (const qint64 id : expenses) EXPECT_TRUE(cloudRow(id)["deleted_at"].isString());
  EXPECT_EQ(localCount("expenses", "is_dirty = 1") + localCount("fixed_expenses", "is_dirty = 1"), 0);
}

// The pull has a page of the expenses in hand, an older copy of a row the PC deleted since, when a
// long job (an import, a bulk save) holds the ledger: the page waits for the job's end, and the
// phone edits the row meanwhile. What the pull read is older than that edit: the delete it held
// does not go over it, and both sides end with the phone's row.
TEST_F(SyncPullTableReleaseTest, AHeldDeleteDoesNotGoOnAPageThatWaitedForALongJob) {
  const qint64 id = saveExpense("pc");
  settle();
  now_ = now_.addSecs(60);
  phoneWrites(id, "phone first");

  holdFirstPage("sync_expenses");
  auto pull = container().read(syncServiceProvider.notifier).syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  now_ = now_.addSecs(60);
  ASSERT_EQ(ExpenseDataSource(helper(), clock()).remove(id), 1);

  auto job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('imported', 1, 'food', 1)");
  auto paused = std::make_unique<Transaction::Paused>(*job);
  double_.releaseHeld();
  // The program has taken the page's answer and waits for the job.
  ASSERT_TRUE(test::waitUntil([&] { return client_->requestsInFlight() == 0 && db().turnWaiterCount() > 0; }));
  now_ = now_.addSecs(60);
  phoneWrites(id, "phone later");
  ASSERT_NO_FATAL_FAILURE(endJobThenSyncAgain(job, paused, pull));
  EXPECT_EQ(cloudRow(id)["store"].toString(), "phone later");
  EXPECT_TRUE(cloudRow(id)["deleted_at"].isNull());
  EXPECT_EQ(local(id).value("store"), SqlValue("phone later"));
  EXPECT_TRUE(local(id).value("deleted_at").isNull());
  EXPECT_EQ(localCount("expenses", "is_dirty = 1 AND store <> 'imported'"), 0);
}

// A long job (an import, a bulk save) takes the ledger between two chunks of a page the pull
// writes, and the phone changes a row of the later chunk meanwhile, a row this PC had edited before
// (held by the pull). The rest of the page is written after the job as it was read, and the edit it
// keeps is compared with what the phone wrote before it goes: the phone's change stands on both
// sides.
TEST_F(SyncPullTableReleaseTest, APageWhoseLaterChunkWaitedForALongJobIsComparedWithThePhonesChange) {
  const qint64 id = saveExpense("pc");
  settle();
  const QString key = cloudIdOf(id);
  // The phone's rows make a page of more than one chunk, its change of this row in the second.
  now_ = now_.addSecs(10);
  const int firstChunk = SyncLocalDataSource::kChunk;
  for (int i = 0; i < firstChunk + 10; ++i) {
    if (i == firstChunk + 5) phoneWrites(id, "phone first");
    sync_.write("sync_expenses", QJsonArray{cloudExpense(QString("p-%1").arg(i), 1, now_.toString(Qt::ISODateWithMs))});
  }

  holdFirstPage("sync_expenses");
  container().read(syncRepositoryProvider)->setRefreshPace(std::chrono::milliseconds(0));
  auto pull = container().read(syncServiceProvider.notifier).syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  now_ = now_.addSecs(60);
  Expense edited = *ExpenseDataSource(helper(), clock()).getById(id);
  edited.store = "pc later";
  ASSERT_EQ(ExpenseDataSource(helper(), clock()).update(edited), 1);

  // The job starts as the page's first chunk has been written.
  std::unique_ptr<Transaction> job;
  std::unique_ptr<Transaction::Paused> paused;
  bool armed = true;
  const int listener = db().addCommitListener([&] {
    if (!armed || localCount("expenses", "cloud_id LIKE 'p-%'") < firstChunk) return;
    armed = false;
    QTimer::singleShot(0, [&] {
      job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
      paused = std::make_unique<Transaction::Paused>(*job);
    });
  });
  double_.releaseHeld();
  ASSERT_TRUE(test::waitUntil(
      [&] { return paused && client_->requestsInFlight() == 0 && db().turnWaiterCount() > 0; }));
  db().removeCommitListener(listener);
  EXPECT_EQ(localCount("expenses", "cloud_id LIKE 'p-%'"), firstChunk);
  now_ = now_.addSecs(60);
  phoneWrites(id, "phone later");
  ASSERT_NO_FATAL_FAILURE(endJobThenSyncAgain(job, paused, pull));
  EXPECT_EQ(cloudRowIn("sync_expenses", key)["store"].toString().toStdString(), "phone later");
  EXPECT_EQ(local(id).value("store"), SqlValue("phone later"));
  EXPECT_EQ(localCount("expenses", "cloud_id LIKE 'p-%'"), firstChunk + 10);
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

}  // namespace
}  // namespace brumelo
