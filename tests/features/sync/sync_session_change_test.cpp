// One session ends and another starts on this PC (a logout, a sign-in, maybe of another account)
// while writes, uploads and deletes are on their way: each goes only to the session and account it
// was made in, and nothing of the old session goes up before the new session's first pull has
// compared it. Through the real push and pull against the backend double.
#include <gtest/gtest.h>

#include "core/backend/backend_client.h"
#include "core/providers/clock_provider.h"
#include "data/expense_database.h"
#include "features/expense/data/expense_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "models/category.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncSessionChangeTest : public test::SyncTest {
 protected:
  SyncSessionChangeTest() {
    signIn();
    BackendClient* client = client_.get();
    resetLedger({clockProvider.overrideWithValue(clock()), backendClientProvider.overrideWith([client](Ref&) {
                   return std::shared_ptr<BackendClient>(client, [](BackendClient*) {});
                 })});
    pushService().setCloud(std::make_shared<SyncCloudDataSource>(client, clock()));
    startSession();
  }
  ~SyncSessionChangeTest() override { endProcessAndItsPushes(); }

  SyncService& service() { return container().read(syncServiceProvider.notifier); }
  // The session starts as the PC's does: the push is switched on and the first pull runs.
  void startSession() {
    service().setSessionActive(true);
    const auto pulled = test::await(service().smartPull());
    ASSERT_TRUE(pulled.isSuccess());
    settle();
  }
  // The session ends and `user` signs in; its session is not started yet.
  void signInAgainAs(const char* user) {
    service().setSessionActive(false);
    test::await(client_->auth().signOut());
    signIn(user);
  }
  QString cloudIdOf(qint64 id) {
    return *db().queryFirst("SELECT cloud_id FROM expenses WHERE id = ?", {id})->value("cloud_id").text();
  }
  // The row of `cloudTable` the account `user` holds under `cloudId`, or none.
  QJsonObject cloudRow(const QString& cloudTable, const QString& cloudId, const char* user = kUser) {
    for (const QJsonValue& row : double_.tableRows(cloudTable)) {
      if (row["cloud_id"].toString() == cloudId && row["user_id"].toString() == user) return row.toObject();
    }
    return {};
  }
  Row local(qint64 id) { return *db().queryFirst("SELECT * FROM expenses WHERE id = ?", {id}); }
  void edit(qint64 id, const QString& store) {
    Expense e = *ExpenseDataSource(helper(), clock()).getById(id);
    e.store = store;
    ASSERT_EQ(ExpenseDataSource(helper(), clock()).update(e), 1);
  }
  // Requests that changed rows of `user` in `cloudTable`: an upload names the account in its rows, a
  // delete in its filter.
  int writesFor(const char* user, const QString& cloudTable) {
    int writes = 0;
    for (const DoubleCall& call : double_.requests()) {
      if (call.path != "/rest/v1/" + cloudTable || call.method == "GET") continue;
      bool theirs = call.queryValue("user_id") == QString("eq.") + user;
      for (const QJsonValue& row : call.json.isArray() ? call.json.toArray() : QJsonArray{call.json})
        theirs = theirs || row["user_id"].toString() == user;
      writes += theirs ? 1 : 0;
    }
    return writes;
  }
};

// The client has let the account go but the push session has not ended yet (its end follows the
// sign-out's announcement): what is written then is marked for nobody, and the next account's
// session sends none of it, not even a delete of a row of the same key that account holds.
TEST_F(SyncSessionChangeTest, WhatIsWrittenWhileTheAccountSignsOutReachesNoOtherAccount) {
  sync_.write("sync_categories", QJsonArray{QJsonObject{{"user_id", kOtherUser},
                                                        {"cloud_id", "pet"},
                                                        {"name", "Pet"},
                                                        {"emoji", "pets"},
                                                        {"sort_order", 9},
                                                        {"is_default", 0},
                                                        {"created_at", "2025-03-01T00:00:00Z"},
                                                        {"updated_at", "2025-03-01T00:00:00Z"},
                                                        {"deleted_at", QJsonValue::Null},
                                                        {"source_device", "mobile"}}});
  Category pet;
  pet.id = "pet";
  pet.name = "Pet";
  pet.emoji = "pets";
  expenseDatabase().insertCategory(pet);
  settle();
  ASSERT_FALSE(cloudRow("sync_categories", "pet").isEmpty());

  test::await(client_->auth().signOut());
  saveExpense("written while signing out");
  expenseDatabase().deleteCategory("pet");
  settle();

  service().setSessionActive(false);
  signIn(kOtherUser);
  startSession();
  saveExpense("the other account's");
  settle();
  for (const QJsonValue& row : double_.tableRows("sync_expenses")) {
    if (row["user_id"].toString() == kOtherUser) {
      EXPECT_EQ(row["store"].toString(), "the other account's");
    }
  }
  ASSERT_FALSE(cloudRow("sync_categories", "pet", kOtherUser).isEmpty());
  EXPECT_TRUE(cloudRow("sync_categories", "pet", kOtherUser)["deleted_at"].isNull());
  EXPECT_EQ(writesFor(kOtherUser, "sync_categories"), 0);
}

// An upload taken in the old session whose refusal is heard after a logout and a sign-in leaves
// its row to the new session's resend: the row waits for the first pull, which brings the phone's
// later edit, and that edit wins on both sides.
TEST_F(SyncSessionChangeTest, ARefusalHeardInTheNextSessionWaitsForItsFirstPull) {
  const qint64 id = saveExpense("first");
  settle();
  const QString cloudId = cloudIdOf(id);
  double_.holdRefusalNext("/rest/v1/sync_expenses", 500);
  edit(id, "pc");
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));

  signInAgainAs(kUser);
  QJsonObject phone = cloudRow("sync_expenses", cloudId);
  phone["store"] = "phone later";
  phone["updated_at"] = now_.addSecs(3600).toString(Qt::ISODateWithMs);
  sync_.write("sync_expenses", QJsonArray{phone});
  service().setSessionActive(true);
  test::LogCapture log;
  double_.releaseHeld();
  ASSERT_TRUE(test::waitUntil([&] { return log.contains("pushRow(expenses): 1 rows not sent"); }));
  test::nextTurn();
  saveExpense("next push");
  settle();

  ASSERT_TRUE(test::await(service().smartPull()).isSuccess());
  settle();
  EXPECT_EQ(cloudRow("sync_expenses", cloudId)["store"].toString(), "phone later");
  EXPECT_EQ(local(id).value("store"), SqlValue("phone later"));
  EXPECT_EQ(local(id).value("is_dirty"), SqlValue(0));
}

// A delete waiting for its row's upload in flight while the session ends and another account signs
// in and starts its own: nothing of it reaches the second account, and the first account's next
// session sends it.
TEST_F(SyncSessionChangeTest, ADeleteThatWaitedForItsLaneGoesOnlyToTheAccountThatMadeIt) {
  const qint64 id = saveExpense("deleted later");
  settle();
  const QString cloudId = cloudIdOf(id);
  double_.holdNext("/rest/v1/sync_expenses");
  edit(id, "edited");
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  ExpenseDataSource(helper(), clock()).remove(id);

  signInAgainAs(kOtherUser);
  service().setSessionActive(true);
  test::LogCapture log;
  double_.releaseHeld();
  // The delete has its lane and decides: kept, or sent.
  ASSERT_TRUE(test::waitUntil([&] {
    return log.contains("pushDelete(expenses) kept") || writesFor(kOtherUser, "sync_expenses") > 0;
  }));
  settle();
  EXPECT_EQ(writesFor(kOtherUser, "sync_expenses"), 0);
  EXPECT_TRUE(cloudRow("sync_expenses", cloudId)["deleted_at"].isNull());

  signInAgainAs(kUser);
  startSession();
  ASSERT_TRUE(test::waitUntil([&] { return cloudRow("sync_expenses", cloudId)["deleted_at"].isString(); }));
  settle();
  EXPECT_EQ(writesFor(kOtherUser, "sync_expenses"), 0);
  EXPECT_EQ(cloudRow("sync_expenses", cloudId)["store"].toString(), "edited");
}

// The user presses 로그아웃 while the session's first pull waits for a page of the phone's expenses:
// the pull reads nothing more for the session that ended and keeps the table's place, so after
// signing in again and pressing 동기화 every row arrives.
TEST_F(SyncSessionChangeTest, APullCutShortByALogoutKeepsItsPlaceSoEveryRowArrivesAfterSigningInAgain) {
  constexpr int kRows = 2 * SyncCloudDataSource::kReadPage + 500;
  sync_.seed("sync_expenses", cloudExpenses(kRows));
  signInAgainAs(kUser);
  service().setSessionActive(true);
  // The expenses' version read answers; their first page waits while the other tables come down.
  double_.holdNext("/rest/v1/sync_expenses", 2);
  test::LogCapture log;
  auto first = service().smartPull();
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  double_.releaseHeld();
  ASSERT_TRUE(test::waitUntil([&] { return log.count("[Sync] Pull ") == syncTables().size() - 1; }));
  ASSERT_EQ(double_.heldReplies(), 1);
  service().setSessionActive(false);
  test::await(client_->auth().signOut());
  double_.releaseHeld();
  const auto cut = test::await(std::move(first));
  ASSERT_TRUE(cut.isSuccess());
  EXPECT_TRUE(cut.data().failedTableNames.contains("expenses"));

  signIn();
  service().setSessionActive(true);
  const auto pulled = test::await(service().syncNow());
  ASSERT_TRUE(pulled.isSuccess());
  EXPECT_TRUE(pulled.data().errors.isEmpty());
  settle();
  EXPECT_EQ(localCount("expenses", "cloud_id IS NOT NULL AND deleted_at IS NULL"), kRows);
  EXPECT_EQ(*db().queryFirst("SELECT last_sync_version FROM sync_meta")->value("last_sync_version").integer(), kRows);
}

// An upload still on its way when the next session's first pull starts: the pull waits for it no
// longer than it would for an earlier session's pull. The table it could not compare fails and
// keeps its place and its unsent row, which the next sync compares.
TEST_F(SyncSessionChangeTest, TheSessionsFirstPullWaitsForAnUploadInFlightNoLongerThanForAnEarlierPull) {
  const qint64 id = saveExpense("first");
  settle();
  double_.holdRequestNext("/rest/v1/sync_expenses", 1, "POST");
  edit(id, "pc");
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  service().setSessionActive(false);
  service().setSessionActive(true);
  service().setEarlierPullWait(std::chrono::milliseconds(100));
  auto first = service().smartPull();
  ASSERT_TRUE(test::waitUntil([&] { return first.isReady(); }));
  EXPECT_EQ(double_.heldReplies(), 1);
  const auto result = test::await(std::move(first));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.data().failedTableNames, QStringList{"expenses"});

  double_.releaseHeld();
  settle();
  ASSERT_TRUE(test::await(service().syncNow()).isSuccess());
  settle();
  EXPECT_EQ(cloudRow("sync_expenses", cloudIdOf(id))["store"].toString(), "pc");
  EXPECT_EQ(local(id).value("store"), SqlValue("pc"));
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

}  // namespace
}  // namespace brumelo
