// Two devices write the same rows: whatever this PC left unsent meets the phone's changes at the
// next session start, and the later change wins on both sides, deletes included. Through the real
// push and pull against the backend double, the phone's changes made through the double as the
// other device would.
#include <gtest/gtest.h>

#include "core/backend/backend_client.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_data_source.h"
#include "features/fixed_expense/data/fixed_expense_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncLaterChangeTest : public test::SyncTest {
 protected:
  SyncLaterChangeTest() {
    double_.setAccessTokenLifetime(24 * 3600);  // the test's clock moves by hours
    signIn();
    newProcess();
    startSession();
  }
  ~SyncLaterChangeTest() override { endProcessAndItsPushes(); }

  // A new process whose sync reaches the double as the signed-in user, at the test's clock.
  void newProcess() {
    endProcessAndItsPushes();
    BackendClient* client = client_.get();
    resetLedger({clockProvider.overrideWithValue(clock()), backendClientProvider.overrideWith([client](Ref&) {
                   return std::shared_ptr<BackendClient>(client, [](BackendClient*) {});
                 })});
    pushService().setCloud(std::make_shared<SyncCloudDataSource>(client_.get(), clock()));
  }
  // The session starts as the PC's does: the push is switched on and the first pull runs.
  void startSession() {
    SyncService& service = container().read(syncServiceProvider.notifier);
    service.setSessionActive(true);
    const auto pulled = test::await(service.smartPull());
    ASSERT_TRUE(pulled.isSuccess());
    ASSERT_TRUE(pulled.data().errors.isEmpty());
    settle();
  }
  void settle() {
    ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0; }));
    test::nextTurn();
    ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0; }));
  }
  QString cloudIdOf(qint64 id) {
    return *db().queryFirst("SELECT cloud_id FROM expenses WHERE id = ?", {id})->value("cloud_id").text();
  }
  QJsonObject cloudRow(const QString& cloudId) {
    for (const QJsonValue& row : double_.tableRows("sync_expenses")) {
      if (row["cloud_id"].toString() == cloudId) return row.toObject();
    }
    return {};
  }
  // The phone writes the row again at `at` (UTC), with `store`, or deletes it.
  void phoneWrites(const QString& cloudId, const QString& at, const QString& store, bool deletes = false) {
    QJsonObject row = cloudRow(cloudId);
    row["store"] = store;
    row["updated_at"] = at;
    row["source_device"] = "mobile";
    if (deletes) row["deleted_at"] = at;
    writeElsewhere(row);
  }
  void writeElsewhere(const QJsonObject& row) { sync_.write("sync_expenses", QJsonArray{row}); }
  Row local(qint64 id) { return *db().queryFirst("SELECT * FROM expenses WHERE id = ?", {id}); }
  void edit(qint64 id, const QString& store) {
    Expense e = *ExpenseDataSource(helper(), clock()).getById(id);
    e.store = store;
    ASSERT_EQ(ExpenseDataSource(helper(), clock()).update(e), 1);
  }
};

// The session's first pull is a full one while the ledger has stored no version yet, an
// incremental one after that: both compare.
TEST_F(SyncLaterChangeTest, TheSessionsFirstPullLetsTheLaterChangeWinOnBothSides) {
  const struct {
    const char* name;
    int phoneAfter;  // when the phone changes the row, in seconds after the PC's edit
    bool phoneDeletes;
    bool pcWins;
  } cases[] = {
      {"phone edits later", 3600, false, false},
      {"phone deletes later", 3600, true, false},
      {"phone edits earlier", -1800, false, true},
      {"phone deletes earlier", -1800, true, true},
  };
  for (const bool incremental : {false, true}) {
    SCOPED_TRACE(incremental ? "incremental pull" : "full pull");
    // Four rows, uploaded; then edited here at 14:00 while the backend refuses every upload.
    now_ = QDateTime(QDate(2025, 3, incremental ? 5 : 4), QTime(13, 0), Qt::UTC);
    std::vector<qint64> ids;
    for (const auto& c : cases) ids.push_back(saveExpense(c.name));
    settle();
    for (qint64 id : ids) ASSERT_FALSE(cloudRow(cloudIdOf(id)).isEmpty());
    if (incremental) {
      ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
      ASSERT_GT(*db().queryFirst("SELECT last_sync_version FROM sync_meta")->value("last_sync_version").integer(), 0);
    }

    now_ = now_.addSecs(3600);
    double_.failNext("/rest/v1/sync_expenses", 500, {}, 1000);
    test::LogCapture log;
    for (size_t i = 0; i < ids.size(); ++i) edit(ids[i], QString("pc ") + cases[i].name);
    ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0; }));
    EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 4);

    // The process ends; the phone writes; the next process starts its session at 16:00.
    endProcessAndItsPushes();
    double_.clearFaults();
    for (size_t i = 0; i < ids.size(); ++i)
      phoneWrites(cloudIdOf(ids[i]), now_.addSecs(cases[i].phoneAfter).toString(Qt::ISODateWithMs),
                  QString("phone ") + cases[i].name, cases[i].phoneDeletes);
    now_ = now_.addSecs(2 * 3600);
    newProcess();
    startSession();

    for (size_t i = 0; i < ids.size(); ++i) {
      const auto& c = cases[i];
      SCOPED_TRACE(c.name);
      const Row row = local(ids[i]);
      const QJsonObject cloud = cloudRow(*row.value("cloud_id").text());
      const QString winner = QString(c.pcWins ? "pc " : "phone ") + c.name;
      const bool deleted = c.phoneDeletes && !c.pcWins;
      if (!deleted) {
        EXPECT_EQ(row.value("store"), SqlValue(winner));  // a pulled delete only stamps the row
      }
      EXPECT_EQ(cloud["store"].toString(), winner);
      EXPECT_EQ(!row.value("deleted_at").isNull(), deleted);
      EXPECT_EQ(cloud["deleted_at"].isString(), deleted);
      EXPECT_EQ(row.value("is_dirty"), SqlValue(0));
    }
  }
}

// A delete made while the row's first upload is in flight goes up, whatever becomes of the upload
// and of the delete's own request, also after a restart.
TEST_F(SyncLaterChangeTest, ADeleteMadeWhileItsRowsUploadIsInFlightIsNeverLost) {
  const struct {
    const char* name;
    std::function<qint64()> create;
    std::function<void(qint64)> remove;
    const char* table;
    const char* cloudTable;
  } kinds[] = {
      {"expense", [this] { return saveExpense("deleted in flight"); },
       [this](qint64 id) { ExpenseDataSource(helper(), clock()).remove(id); }, "expenses", "sync_expenses"},
      {"fixed expense",
       [this] {
         saveRent("rent");
         return qint64(0);
       },
       [this](qint64) { FixedExpenseDataSource(helper(), clock()).remove("rent"); }, "fixed_expenses",
       "sync_fixed_expenses"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const QString path = QString("/rest/v1/") + kind.cloudTable;
    double_.holdNext(path);
    const qint64 id = kind.create();
    ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
    // An expense meets its cloud row by cloud id, a fixed expense by its own id.
    const QString key = id != 0 ? cloudIdOf(id) : QString("rent");
    // The delete's own request is refused; then the insert's upload goes through.
    double_.failNext(path, 500);
    kind.remove(id);
    double_.releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0 && double_.heldReplies() == 0; }));
    test::nextTurn();
    EXPECT_EQ(localCount(kind.table, "is_dirty = 1 AND deleted_at IS NOT NULL"), 1);

    // The next process sends the delete.
    newProcess();
    startSession();
    ASSERT_TRUE(test::waitUntil([&] {
      for (const QJsonValue& row : double_.tableRows(kind.cloudTable)) {
        if (row["cloud_id"].toString() == key) return row["deleted_at"].isString();
      }
      return false;
    }));
    ASSERT_TRUE(test::waitUntil([&] { return localCount(kind.table, "is_dirty = 1") == 0; }));
  }
}

}  // namespace
}  // namespace brumelo
