// Two devices write the same rows: whatever this PC left unsent meets the phone's changes at the
// next session start, and the later change wins on both sides, deletes included. Through the real
// push and pull against the backend double, the phone's changes made through the double as the
// other device would.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/backend/backend_client.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_data_source.h"
#include "features/fixed_expense/data/fixed_expense_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "services/category_service.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "sync_fixture.h"
#include "sync_later_change_fixture.h"

namespace brumelo {
namespace {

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
    double_.failWritesNext(path, 500);
    kind.remove(id);
    double_.releaseHeld();
    // The delete goes once the upload's answer is in, and is refused, in this process.
    ASSERT_TRUE(test::waitUntil([&] {
      return pushService().pendingRows() == 0 && pushService().deletesUnderWay() == 0 && double_.heldReplies() == 0;
    }));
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

// A pull that cannot read one table lets the other tables' unsent rows go; the failing table's
// own rows wait for a pull that brings it down, and the user is told that changes wait. An upload
// and a delete the backend refused go with the next push only once compared with the backend's
// copy: here every read of their table fails, so they wait with their table's other rows.
TEST_F(SyncLaterChangeTest, ATableThatFailsEveryPullHoldsOnlyItsOwnUnsentRows) {
  const QString old = addCategory("Old");
  settle();
  ASSERT_FALSE(cloudCategory(old).isEmpty());
  // This process leaves an expense and a category unsent.
  double_.failNext("/rest/v1/sync_expenses", 500, {}, 1000);
  double_.failNext("/rest/v1/sync_categories", 500, {}, 1000);
  const qint64 unsent = saveExpense("left unsent");
  const QString trips = addCategory("Trips");
  settle();
  ASSERT_EQ(localCount("expenses", "is_dirty = 1") + localCount("categories", "is_dirty = 1"), 2);

  // The next session: every read of the categories fails.
  endProcessAndItsPushes();
  double_.clearFaults();
  double_.failReadsNext("/rest/v1/sync_categories", 500, 1000000);
  newProcess();
  SyncService& service = container().read(syncServiceProvider.notifier);
  service.setSessionActive(true);
  const auto pulled = test::await(service.smartPull());
  ASSERT_TRUE(pulled.isSuccess());
  EXPECT_EQ(pulled.data().failedTableNames, QStringList{"categories"});
  EXPECT_TRUE(pulled.data().changesWaiting);
  settle();
  EXPECT_EQ(cloudRow(cloudIdOf(unsent))["store"].toString(), "left unsent");
  EXPECT_TRUE(cloudCategory(trips).isEmpty());

  // An upload and a delete of this session are refused.
  double_.holdRefusalNext("/rest/v1/sync_categories", 500, 2);
  test::LogCapture refusals;
  const QString gifts = addCategory("Gifts");
  categoryService().deleteCategory(old);
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 2; }));
  double_.releaseHeld();
  // Both refusals are taken in before the next write: a push that starts while one is still being
  // answered carries only what was refused before it.
  ASSERT_TRUE(test::waitUntil([&] {
    return refusals.contains("pushRow(categories): 1 rows not sent") &&
           refusals.contains("softDelete(sync_categories");
  }));
  test::nextTurn();
  settle();
  ASSERT_TRUE(cloudCategory(gifts).isEmpty());
  ASSERT_TRUE(cloudCategory(old)["deleted_at"].isNull());

  // The next push goes; the refused upload and delete, whose rows cannot be read, wait, as does the
  // row of the failing table left by the earlier session.
  saveExpense("next push");
  ASSERT_TRUE(test::waitUntil([&] { return localCount("expenses", "is_dirty = 1") == 0; }));
  ASSERT_TRUE(test::waitUntil([&] { return pushService().deletesUnderWay() == 0; }));
  settle();
  EXPECT_TRUE(cloudCategory(old)["deleted_at"].isNull());
  EXPECT_TRUE(cloudCategory(gifts).isEmpty());
  EXPECT_TRUE(cloudCategory(trips).isEmpty());
  EXPECT_EQ(localCount("categories", "is_dirty = 1"), 2);
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
  EXPECT_EQ(localCount("sync_pending_deletes"), 1);
  EXPECT_TRUE(test::await(service.syncNow()).data().changesWaiting);

  // Once the table comes down whole, its rows are compared and go.
  double_.clearFaults();
  const auto healed = test::await(service.syncNow());
  ASSERT_TRUE(healed.isSuccess());
  EXPECT_TRUE(healed.data().errors.isEmpty());
  EXPECT_FALSE(healed.data().changesWaiting);
  ASSERT_TRUE(test::waitUntil([&] {
    return !cloudCategory(trips).isEmpty() && !cloudCategory(gifts).isEmpty() &&
           cloudCategory(old)["deleted_at"].isString();
  }));
  ASSERT_TRUE(test::waitUntil([&] { return pushService().deletesUnderWay() == 0; }));
  settle();
  EXPECT_EQ(localCount("categories", "is_dirty = 1"), 0);
  EXPECT_EQ(localCount("sync_pending_deletes"), 0);
}

// A row queued behind its own upload in flight, then replaced or deleted by a pull (the phone's
// change is the later one), is not sent: the backend ends as the ledger.
TEST_F(SyncLaterChangeTest, AQueuedRowThatAPullReplacedOrDeletedIsNotSent) {
  const qint64 replaced = saveExpense("replaced");
  const qint64 deleted = saveExpense("deleted");
  settle();
  double_.holdNext("/rest/v1/sync_expenses", 2);
  edit(replaced, "pc 1111");
  edit(deleted, "pc 1111");
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 2; }));
  edit(replaced, "pc 5555");
  edit(deleted, "pc 5555");
  ASSERT_EQ(pushService().pendingRows(), 4);

  const QString later = now_.addSecs(3600).toString(Qt::ISODateWithMs);
  phoneWrites(cloudIdOf(replaced), later, "phone 9999");
  phoneWrites(cloudIdOf(deleted), later, "phone 9999", true);
  // The pull reads the expenses once the uploads in flight have ended.
  auto pull = container().read(syncServiceProvider.notifier).syncNow();
  double_.releaseHeld();
  ASSERT_TRUE(test::await(std::move(pull)).isSuccess());
  ASSERT_EQ(local(replaced).value("store"), SqlValue("phone 9999"));
  ASSERT_FALSE(local(deleted).value("deleted_at").isNull());
  settle();

  EXPECT_EQ(cloudRow(cloudIdOf(replaced))["store"].toString(), "phone 9999");
  EXPECT_TRUE(cloudRow(cloudIdOf(replaced))["deleted_at"].isNull());
  EXPECT_TRUE(cloudRow(cloudIdOf(deleted))["deleted_at"].isString());
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
  // Later syncs leave both sides as they are.
  ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
  settle();
  EXPECT_EQ(local(replaced).value("store"), SqlValue("phone 9999"));
  EXPECT_EQ(cloudRow(cloudIdOf(replaced))["store"].toString(), "phone 9999");
}

// Behind a queue of uploads (an import's, say), the PC's edit of a row waits while a pull runs: the
// phone's later edit or delete that the pull brings replaces it, and it never goes over the phone's.
TEST_F(SyncLaterChangeTest, AnUploadQueuedWhenAPullStartsWaitsForThePullToCompareIt) {
  const qint64 edited = saveExpense("edited");
  const qint64 deleted = saveExpense("deleted");
  settle();
  // The PC's edits queue behind other uploads.
  fillRequestSlots();
  edit(edited, "pc");
  edit(deleted, "pc");
  ASSERT_EQ(pushService().pendingRows(), SyncPushService::kMaxInFlight + 2);
  const QString later = now_.addSecs(5).toString(Qt::ISODateWithMs);
  phoneWrites(cloudIdOf(edited), later, "phone later");
  phoneWrites(cloudIdOf(deleted), later, "phone later", true);

  // The pull starts; its first read of the expenses waits while the slots free up.
  double_.holdRequestNext("/rest/v1/sync_expenses", 1, "GET");
  test::LogCapture log;
  auto pull = container().read(syncServiceProvider.notifier).syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == SyncPushService::kMaxInFlight + 1; }));
  double_.releaseHeld("/rest/v1/sync_categories");
  ASSERT_TRUE(test::waitUntil([&] {
    return log.contains("Queued rows wait for the pull") || cloudRow(cloudIdOf(edited))["store"].toString() == "pc";
  }));
  double_.releaseHeld();
  ASSERT_TRUE(test::await(std::move(pull)).isSuccess());
  settle();

  EXPECT_EQ(local(edited).value("store"), SqlValue("phone later"));
  EXPECT_EQ(cloudRow(cloudIdOf(edited))["store"].toString(), "phone later");
  EXPECT_FALSE(local(deleted).value("deleted_at").isNull());
  EXPECT_TRUE(cloudRow(cloudIdOf(deleted))["deleted_at"].isString());
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

// The PC's delete waiting for a request slot when a pull starts gives way to the phone's later edit
// that the pull brings: the row stays, as the phone left it, on both sides.
TEST_F(SyncLaterChangeTest, ADeleteWaitingWhenAPullStartsGivesWayToTheLaterEditThePullBrings) {
  const qint64 id = saveExpense("deleted here");
  settle();
  fillRequestSlots();
  ExpenseDataSource(helper(), clock()).remove(id);
  phoneWrites(cloudIdOf(id), now_.addSecs(5).toString(Qt::ISODateWithMs), "phone later");

  double_.holdRequestNext("/rest/v1/sync_expenses", 1, "GET");
  test::LogCapture log;
  auto pull = container().read(syncServiceProvider.notifier).syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == SyncPushService::kMaxInFlight + 1; }));
  double_.releaseHeld("/rest/v1/sync_categories");
  ASSERT_TRUE(test::waitUntil([&] { return localCount("categories", "is_dirty = 1") == 0; }));
  double_.releaseHeld();
  ASSERT_TRUE(test::await(std::move(pull)).isSuccess());
  settle();
  // The delete has ended: dropped, or sent over the phone's copy.
  ASSERT_TRUE(test::waitUntil([&] {
    const auto& calls = double_.requests();
    return log.contains("pushDelete(expenses) not sent") ||
           std::any_of(calls.begin(), calls.end(), [](const DoubleCall& call) {
             return call.method == "PATCH" && call.path == "/rest/v1/sync_expenses";
           });
  }));

  EXPECT_EQ(local(id).value("store"), SqlValue("phone later"));
  EXPECT_TRUE(local(id).value("deleted_at").isNull());
  EXPECT_TRUE(cloudRow(cloudIdOf(id))["deleted_at"].isNull());
  EXPECT_EQ(cloudRow(cloudIdOf(id))["store"].toString(), "phone later");
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

// A row with nothing unsent here takes the backend's copy whatever the two clocks said, so both
// sides end equal: the PC's edits land on the backend after the client gave up on them, behind the
// phone's later edit and delete that a pull brought meanwhile; the phone's later edit is stamped by
// a clock ten minutes behind.
TEST_F(SyncLaterChangeTest, ARowWithNothingUnsentTakesTheBackendsCopySoBothSidesEndEqual) {
  const qint64 edited = saveExpense("edited");
  const qint64 deleted = saveExpense("deleted");
  const qint64 slowClock = saveExpense("slow clock");
  settle();
  double_.landLateNext("/rest/v1/sync_expenses", 2, "POST");
  test::LogCapture log;
  edit(edited, "pc 4444");
  edit(deleted, "pc 4444");
  ASSERT_TRUE(test::waitUntil([&] { return log.count("upsertRows(sync_expenses) failed") == 2; }));
  settle();
  ASSERT_EQ(localCount("expenses", "is_dirty = 1"), 2);
  const QString later = now_.addSecs(3600).toString(Qt::ISODateWithMs);
  phoneWrites(cloudIdOf(edited), later, "phone 9999");
  phoneWrites(cloudIdOf(deleted), later, "phone 9999", true);
  phoneWrites(cloudIdOf(slowClock), now_.addSecs(-600).toString(Qt::ISODateWithMs), "phone slow clock");

  SyncService& service = container().read(syncServiceProvider.notifier);
  ASSERT_TRUE(test::await(service.syncNow()).isSuccess());
  settle();
  ASSERT_EQ(local(edited).value("store"), SqlValue("phone 9999"));
  ASSERT_EQ(double_.releaseHeld(), 2);
  for (int sync = 0; sync < 2; ++sync) {
    SCOPED_TRACE(sync == 0 ? "after the late uploads landed" : "a further sync");
    ASSERT_TRUE(test::await(service.syncNow()).isSuccess());
    settle();
    for (const qint64 id : {edited, deleted, slowClock}) {
      const Row row = local(id);
      const QJsonObject cloud = cloudRow(*row.value("cloud_id").text());
      EXPECT_EQ(row.value("store").text().value_or(""), cloud["store"].toString());
      EXPECT_EQ(row.value("deleted_at").isNull(), cloud["deleted_at"].isNull());
      EXPECT_EQ(row.value("is_dirty"), SqlValue(0));
    }
  }
  EXPECT_EQ(local(slowClock).value("store").text().value_or(""), "phone slow clock");
}

// A pull that cannot read the table compared nothing: the PC's queued edit waits, as an earlier
// session's does, for a pull that brings the table down, and the user is told that changes wait.
TEST_F(SyncLaterChangeTest, AnUploadQueuedWhenAPullFailsForItsTableWaitsForAPullThatBringsItDown) {
  const qint64 id = saveExpense("edited");
  settle();
  fillRequestSlots();
  edit(id, "pc");
  phoneWrites(cloudIdOf(id), now_.addSecs(5).toString(Qt::ISODateWithMs), "phone later");

  SyncService& service = container().read(syncServiceProvider.notifier);
  double_.failReadsNext("/rest/v1/sync_expenses", 500, 1000);
  auto failed = service.syncNow();
  double_.releaseHeld();
  const auto result = test::await(std::move(failed));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.data().failedTableNames, QStringList{"expenses"});
  EXPECT_TRUE(result.data().changesWaiting);
  settle();
  EXPECT_EQ(cloudRow(cloudIdOf(id))["store"].toString(), "phone later");
  EXPECT_EQ(local(id).value("is_dirty"), SqlValue(1));

  double_.clearFaults();
  const auto healed = test::await(service.syncNow());
  ASSERT_TRUE(healed.isSuccess());
  EXPECT_FALSE(healed.data().changesWaiting);
  settle();
  EXPECT_EQ(local(id).value("store"), SqlValue("phone later"));
  EXPECT_EQ(cloudRow(cloudIdOf(id))["store"].toString(), "phone later");
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

// An upload still on its way to the backend when a pull starts: the pull reads the table only once
// it has landed, so both sides hold what the backend took last (the backend keeps the copy it is
// sent last) and no mark is left behind.
TEST_F(SyncLaterChangeTest, AnUploadOnItsWayWhenAPullStartsLandsBeforeThePullReadsItsTable) {
  const qint64 edited = saveExpense("edited");
  const qint64 deleted = saveExpense("deleted");
  settle();
  double_.holdRequestNext("/rest/v1/sync_expenses", 2, "POST");
  edit(edited, "pc");
  edit(deleted, "pc");
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 2; }));
  const QString later = now_.addSecs(5).toString(Qt::ISODateWithMs);
  phoneWrites(cloudIdOf(edited), later, "phone later");
  phoneWrites(cloudIdOf(deleted), later, "phone later", true);

  test::LogCapture log;
  auto pull = container().read(syncServiceProvider.notifier).syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return pull.isReady() || log.contains("waits for its uploads in flight"); }));
  double_.releaseHeld();
  ASSERT_TRUE(test::await(std::move(pull)).isSuccess());
  settle();

  for (const qint64 id : {edited, deleted}) {
    const Row row = local(id);
    const QJsonObject cloud = cloudRow(*row.value("cloud_id").text());
    EXPECT_EQ(row.value("store"), SqlValue(cloud["store"].toString()));
    EXPECT_EQ(row.value("deleted_at").isNull(), cloud["deleted_at"].isNull());
    EXPECT_EQ(row.value("is_dirty"), SqlValue(0));
  }
}

// A logout and a sign-in while a pull runs: the old pull's end does not let the new session's held
// rows go uncompared, and the new session's first pull waits for it, then compares them.
TEST_F(SyncLaterChangeTest, APullOfTheEarlierSessionLetsNoHeldRowGo) {
  double_.failNext("/rest/v1/sync_expenses", 500, {}, 1000);
  const qint64 id = saveExpense("pc");
  settle();
  endProcessAndItsPushes();
  double_.clearFaults();
  const QString cloudId = cloudIdOf(id);
  ASSERT_TRUE(cloudRow(cloudId).isEmpty());
  newProcess();
  SyncService& service = container().read(syncServiceProvider.notifier);
  service.setSessionActive(true);
  // The pull's first read of the expenses answers, its page waits.
  double_.holdNext("/rest/v1/sync_expenses", 2);
  auto first = service.smartPull();
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  double_.releaseHeld();
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  // The phone edits the row after the PC did; the session ends and starts again meanwhile.
  QJsonObject phone = cloudExpense(cloudId, 0, now_.addSecs(3600).toString(Qt::ISODateWithMs));
  phone.remove("id");
  phone.remove("sync_version");
  phone["store"] = "phone later";
  writeElsewhere(phone);
  service.setSessionActive(false);
  service.setSessionActive(true);
  auto second = service.smartPull();
  test::nextTurn();
  EXPECT_FALSE(second.isReady());
  double_.releaseHeld();
  ASSERT_TRUE(test::await(std::move(first)).isSuccess());
  // The new session's own pull compares the row: the phone's later edit wins on both sides.
  ASSERT_TRUE(test::await(std::move(second)).isSuccess());
  settle();
  EXPECT_EQ(cloudRow(cloudId)["store"].toString(), "phone later");
  EXPECT_EQ(local(id).value("store"), SqlValue("phone later"));
  EXPECT_EQ(local(id).value("is_dirty"), SqlValue(0));
}

// A change of a category here that has not gone up meets the phone's rename of it at the next
// session start: the later change wins on both sides, whichever edit made it here.
TEST_F(SyncLaterChangeTest, ACategoryChangedHereMeetsThePhonesRenameAndTheLaterChangeWins) {
  enum class Change { rename, budget, reorder };
  const struct {
    const char* name;
    Change change;
    int phoneAfter;  // when the phone renames it, in seconds after the PC's change
    bool pcWins;
  } cases[] = {
      {"renamed, the phone earlier", Change::rename, -1800, true},
      {"renamed, the phone later", Change::rename, 1800, false},
      {"budget set, the phone earlier", Change::budget, -1800, true},
      {"moved up, the phone later", Change::reorder, 1800, false},
  };
  // One round a case: a reorder stamps every category.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = addCategory(c.name);
    settle();
    ASSERT_FALSE(cloudCategory(id).isEmpty());

    // An hour later the PC changes it while the backend refuses every upload.
    now_ = now_.addSecs(3600);
    double_.failNext("/rest/v1/sync_categories", 500, {}, 1000);
    switch (c.change) {
      case Change::rename:
        categoryService().updateCategory(id, QString("pc ") + c.name, "🎁");
        break;
      case Change::budget:
        categoryService().updateCategoryBudget(id, 70000);
        break;
      case Change::reorder: {
        std::vector<Category> order = categoryService().getCategories();
        std::stable_partition(order.begin(), order.end(), [&](const Category& other) { return other.id == id; });
        categoryService().reorderCategories(order);
        break;
      }
    }
    ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0; }));
    ASSERT_EQ(liveCategory(id)->value("is_dirty"), SqlValue(1));

    endProcessAndItsPushes();
    double_.clearFaults();
    phoneRenames(id, now_.addSecs(c.phoneAfter), QString("phone ") + c.name);
    now_ = now_.addSecs(2 * 3600);
    newProcess();
    startSession();

    const QString winner = c.pcWins && c.change == Change::rename ? QString("pc ") + c.name
                           : c.pcWins                             ? QString(c.name)
                                                                  : QString("phone ") + c.name;
    const auto row = liveCategory(id);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("name"), SqlValue(winner));
    EXPECT_EQ(row->value("is_dirty"), SqlValue(0));
    EXPECT_EQ(cloudCategory(id)["name"].toString(), winner);
    if (c.change == Change::budget && c.pcWins) {
      EXPECT_EQ(row->value("budget_amount"), SqlValue(70000));
      EXPECT_EQ(cloudCategory(id)["budget_amount"].toInteger(), 70000);
    }
  }
}

// A category deleted here whose delete has not gone up meets the phone's rename of it at the next
// session start, through a full pull and an incremental one: a later rename brings it back on the
// PC and the backend keeps it; an earlier one is deleted on both, at the time the user deleted it.
TEST_F(SyncLaterChangeTest, ACategoryDeleteNotSentMeetsThePhonesRenameAndTheLaterChangeWins) {
  for (const bool incremental : {false, true}) {
    SCOPED_TRACE(incremental ? "incremental pull" : "full pull");
    const QString renamedLater = addCategory(incremental ? "Trips 2" : "Trips");
    const QString renamedEarlier = addCategory(incremental ? "Gifts 2" : "Gifts");
    settle();
    ASSERT_FALSE(cloudCategory(renamedLater).isEmpty());
    ASSERT_FALSE(cloudCategory(renamedEarlier).isEmpty());
    if (incremental) {
      ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
      ASSERT_GT(*db().queryFirst("SELECT last_sync_version FROM sync_meta")->value("last_sync_version").integer(), 0);
    }

    // An hour later both are deleted here while the backend refuses the deletes.
    now_ = now_.addSecs(3600);
    const QDateTime deletedAt = now_;
    double_.failNext("/rest/v1/sync_categories", 500, {}, 1000);
    test::LogCapture log;
    categoryService().deleteCategory(renamedLater);
    categoryService().deleteCategory(renamedEarlier);
    ASSERT_TRUE(test::waitUntil([&] { return log.count("softDelete(sync_categories") == 2; }));
    test::nextTurn();
    ASSERT_EQ(localCount("sync_pending_deletes"), 2);

    endProcessAndItsPushes();
    double_.clearFaults();
    phoneRenames(renamedLater, deletedAt.addSecs(1800), "phone later");
    phoneRenames(renamedEarlier, deletedAt.addSecs(-1800), "phone earlier");
    now_ = now_.addSecs(2 * 3600);
    newProcess();
    startSession();

    // The later rename: the category is back here, and the backend keeps it.
    const auto back = liveCategory(renamedLater);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->value("name"), SqlValue("phone later"));
    EXPECT_TRUE(categoryService().getCategoryById(renamedLater).has_value());
    EXPECT_TRUE(cloudCategory(renamedLater)["deleted_at"].isNull());
    EXPECT_EQ(cloudCategory(renamedLater)["name"].toString(), "phone later");
    // The earlier rename: deleted on both sides, at the time of the user's delete.
    EXPECT_FALSE(liveCategory(renamedEarlier).has_value());
    ASSERT_TRUE(test::waitUntil([&] { return localCount("sync_pending_deletes") == 0; }));
    ASSERT_TRUE(cloudCategory(renamedEarlier)["deleted_at"].isString());
    EXPECT_EQ(QDateTime::fromString(cloudCategory(renamedEarlier)["deleted_at"].toString(), Qt::ISODateWithMs),
              deletedAt);

    // Later syncs leave both sides as they are.
    ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
    settle();
    EXPECT_TRUE(liveCategory(renamedLater).has_value());
    EXPECT_FALSE(liveCategory(renamedEarlier).has_value());
    EXPECT_TRUE(cloudCategory(renamedLater)["deleted_at"].isNull());
  }
}

}  // namespace
}  // namespace brumelo
