// One session ends and another starts on this PC (a logout, a sign-in, maybe of another account)
// while writes, uploads and deletes are on their way: each goes only to the session and account it
// was made in, and nothing of the old session goes up before the new session's first pull has
// compared it. Through the real push and pull against the backend double.
#include <gtest/gtest.h>

#include "core/backend/backend_client.h"
#include "core/providers/clock_provider.h"
#include "data/expense_database.h"
#include "features/budget/data/budget_data_source.h"
#include "features/data_transfer/domain/universal_import_service.h"
#include "features/expense/data/expense_data_source.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "models/category.h"
#include "support/commit_gate.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/xlsx_package.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

// Where a long import's rows are written: after the account that began it signed out, or, held back
// by another job's write turn, in the other account's session.
enum class ImportWrites { whileSignedOut, inTheOtherSession };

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
  // The session ends and `user` signs in (none: nobody does); its session is not started yet.
  void signInAgainAs(const char* user) {
    service().setSessionActive(false);
    test::await(client_->auth().signOut());
    if (user) signIn(user);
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

  static constexpr int kImported = 40;
  // Imports kImported expenses ("imported 0", …) a few rows a chunk. As it begins, the account signs
  // out (when `beganInSession`; else nobody was signed in); then the other account signs in and its
  // session starts while the import's commit is held (and, for `inTheOtherSession`, before the
  // import has the write turn), and its first pull runs after the commit.
  void importWhileTheOtherAccountSignsIn(bool beganInSession, ImportWrites writes) {
    if (!beganInSession) signInAgainAs(nullptr);
    const auto cell = [](const QString& ref, const QString& text) {
      return QString("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, text);
    };
    QString rows = "<row r=\"1\">" + cell("A1", "Date") + "</row>";
    for (int i = 0; i < kImported; ++i) {
      const QString n = QString::number(i + 2);
      rows += "<row r=\"" + n + "\">" + cell("A" + n, "2025-01-15") + cell("B" + n, "1000") +
              cell("D" + n, QString("imported %1").arg(i)) + "</row>";
    }
    const QString path = support_.filePath("import.xlsx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::xlsxPackage(test::XlsxParts{.sheets = {{"Data", rows}}, .sharedStrings = {}, .styles = {}}));
    file.close();
    QStringList names;
    for (const Category& c : categoryService().getCategories()) names << c.name;

    std::optional<Transaction> otherJob;
    std::optional<Transaction::Paused> otherJobWaits;
    if (writes == ImportWrites::inTheOtherSession) {
      otherJob.emplace(db(), Transaction::Span::acrossTurns);
      otherJobWaits.emplace(*otherJob);
    }
    std::optional<test::CommitGate> gate(std::in_place, db());
    UniversalImportService importer(*container().read(expenseRepositoryProvider), categoryService(), db(), {},
                                    ImportPacing{.chunkTime = std::chrono::seconds(10), .chunkRows = 5});
    // It runs to its read of the file, then on with the event loop.
    QCoro::Task<ImportResult> importing =
        importer.importFromXls(path, ImportLocalizedStrings::of(AppLanguage::en, names));
    if (beganInSession) {
      signInAgainAs(kOtherUser);
    } else {
      signIn(kOtherUser);
    }
    service().setSessionActive(true);
    if (otherJob) {
      otherJobWaits.reset();
      otherJob->commit();
    }
    ASSERT_TRUE(test::waitUntil([&] { return gate->entered(); }));
    gate->release();
    const ImportResult result = test::await(std::move(importing));
    gate.reset();
    ASSERT_EQ(result.importedCount, kImported) << result.summary().toStdString();
    ASSERT_TRUE(test::await(service().smartPull()).isSuccess());
    settle();
  }
  // How many of the imported rows the account holds in its cloud.
  int importedIn(const char* user) {
    int rows = 0;
    for (const QJsonValue& row : double_.tableRows("sync_expenses")) {
      rows += row["user_id"].toString() == user && row["store"].toString().startsWith("imported ") ? 1 : 0;
    }
    return rows;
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

// The session check that follows an upload is answered only once the account has signed out (or
// another account's session has begun): whatever it says, of a session over or of nobody signed
// in, it ends nothing of the session active by then, and that account's writes go up.
TEST_F(SyncSessionChangeTest, ASessionCheckAnsweredAfterItsSessionEndedLeavesTheNextSessionOn) {
  struct Case {
    const char* name;
    const char* nextUser;  // signed in before the answer is heard; its session has begun
  };
  for (const Case& c : {Case{"the same account again", kUser}, Case{"another account", kOtherUser}}) {
    SCOPED_TRACE(c.name);
    sync_.setValidateAnswer(kUser, {{"status", "session_expired"}});
    double_.holdNext("/rest/v1/rpc/sync_validate_session");
    saveExpense(QString("before ") + c.name);
    ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
    signInAgainAs(c.nextUser);
    sync_.setValidateAnswer(kUser, {{"status", "active"}});
    startSession();
    test::LogCapture log;
    double_.releaseHeld();
    ASSERT_TRUE(
        test::waitUntil([&] { return log.contains("[SyncPush] A session check") || log.contains("deactivating"); }));
    EXPECT_TRUE(pushService().isSessionActive());
    const qint64 id = saveExpense(QString("after ") + c.name);
    settle();
    EXPECT_EQ(cloudRow("sync_expenses", cloudIdOf(id), c.nextUser)["store"].toString().toStdString(),
              std::string("after ") + c.name);
    signInAgainAs(kUser);
    startSession();
  }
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

struct LongImportCase {
  const char* name;
  bool beganInSession;
  ImportWrites writes;
  friend void PrintTo(const LongImportCase& c, std::ostream* out) { *out << c.name; }
};

class SyncLongImportTest : public SyncSessionChangeTest, public ::testing::WithParamInterface<LongImportCase> {};

// A long import begun in one account's session, which ends at once, commits after another account
// signed in and started its session: none of it reaches that account, nor is any of it marked for
// it, and the first account's next session sends all of it. One begun while nobody was signed in
// belongs to nobody: it is sent to neither account.
TEST_P(SyncLongImportTest, ItsRowsGoOnlyToTheAccountSignedInAsItBegan) {
  ASSERT_NO_FATAL_FAILURE(importWhileTheOtherAccountSignsIn(GetParam().beganInSession, GetParam().writes));
  EXPECT_EQ(importedIn(kOtherUser), 0);
  EXPECT_EQ(localCount("expenses", QString("dirty_user_id = '%1'").arg(kOtherUser)), 0);

  signInAgainAs(kUser);
  startSession();
  EXPECT_EQ(importedIn(kUser), GetParam().beganInSession ? kImported : 0);
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sync, SyncLongImportTest,
    ::testing::Values(LongImportCase{"BegunInASessionWrittenSignedOut", true, ImportWrites::whileSignedOut},
                      LongImportCase{"BegunInASessionWrittenInTheNext", true, ImportWrites::inTheOtherSession},
                      LongImportCase{"BegunWithNoSession", false, ImportWrites::inTheOtherSession}),
    [](const ::testing::TestParamInfo<LongImportCase>& c) { return std::string(c.param.name); });

// Why budget settings saved in one account's session waited for a long job's end to be marked.
enum class SettingsWait { behindAnUnknownOutcome, afterAFailedPull };

struct SettingsAcrossAccountsCase {
  const char* name;
  SettingsWait wait;
  bool writerIsFirstAccount;  // else the second account saves them and the first signs in after
  friend void PrintTo(const SettingsAcrossAccountsCase& c, std::ostream* out) { *out << c.name; }
};

class SyncSettingsAcrossAccountsTest : public SyncSessionChangeTest,
                                       public ::testing::WithParamInterface<SettingsAcrossAccountsCase> {
 protected:
  // The monthly budget of `user`'s settings in the cloud, or 0.
  qint64 cloudBudgetOf(const char* user) {
    for (const QJsonValue& row : double_.tableRows("sync_budgets")) {
      if (row["user_id"].toString() == user) return row["monthly_budget"].toInteger();
    }
    return 0;
  }
};

// An account saves the budget settings while their push has to wait for a long job (an import)
// that holds the ledger: behind an earlier push of the settings whose outcome is not known, or
// held by a pull that then fails for them. The account unlinks and another signs in before the
// job ends. The settings stay the writer's: the other account's cloud keeps its own, and the
// writer's next session sends them to the writer's cloud.
TEST_P(SyncSettingsAcrossAccountsTest, SettingsThatWaitedForALongJobGoOnlyToTheAccountThatSavedThem) {
  const char* writer = GetParam().writerIsFirstAccount ? kUser : kOtherUser;
  const char* other = GetParam().writerIsFirstAccount ? kOtherUser : kUser;
  BudgetDataSource budgets(helper(), clock());
  const qint64 settings = budgets.insert(BudgetEntity{std::nullopt, 100000, 0, 0, std::nullopt, std::nullopt});
  ASSERT_TRUE(test::waitUntil([&] { return cloudBudgetOf(kUser) == 100000 && pushService().requestsInFlight() == 0; }));
  settle();
  // The second account's own settings, saved on its phone.
  QJsonObject theirs = double_.tableRows("sync_budgets")[0].toObject();
  theirs["user_id"] = kOtherUser;
  theirs["monthly_budget"] = 500000;
  theirs["source_device"] = "mobile";
  sync_.write("sync_budgets", QJsonArray{theirs});
  const qint64 othersOwn = cloudBudgetOf(other);
  if (!GetParam().writerIsFirstAccount) {
    signInAgainAs(kOtherUser);
    startSession();
  }

  const int othersWrites = writesFor(other, "sync_budgets");

  now_ = now_.addSecs(60);
  std::unique_ptr<Transaction> job;
  std::optional<Transaction::Paused> paused;
  if (GetParam().wait == SettingsWait::behindAnUnknownOutcome) {
    // Two quick saves: the first one's push hangs and ends without telling how it went.
    double_.holdNext("/rest/v1/sync_budgets");
    ASSERT_EQ(budgets.update(BudgetEntity{settings, 200000, 0, 0, std::nullopt, std::nullopt}), 1);
    ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
    now_ = now_.addSecs(1);
    ASSERT_EQ(budgets.update(BudgetEntity{settings, 210000, 0, 0, std::nullopt, std::nullopt}), 1);
    job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
    paused.emplace(*job);
    giveUpOnHeld();
  } else {
    // Saved while a pull holds the settings; the pull's read of them fails.
    auto armed = std::make_shared<bool>(false);
    double_.onRead("sync_budgets", [this, armed](const DoubleCall&) {
      if (!std::exchange(*armed, true)) double_.holdRequestNext("/rest/v1/sync_budgets", 1, "GET");
    });
    auto pull = service().syncNow();
    ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
    ASSERT_EQ(budgets.update(BudgetEntity{settings, 210000, 0, 0, std::nullopt, std::nullopt}), 1);
    job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
    paused.emplace(*job);
    giveUpOnHeld();
    const auto pulled = test::await(std::move(pull));
    ASSERT_TRUE(pulled.isSuccess());
    ASSERT_EQ(pulled.data().failedTableNames, QStringList{"budgets"});
  }
  // The settings' push waits for the job's end: after a failed pull, marked, beside the read of the
  // rows left to send; behind the unknown outcome, as a push on its way that waits for the ledger.
  const bool afterAFailedPull = GetParam().wait == SettingsWait::afterAFailedPull;
  ASSERT_TRUE(test::waitUntil([&] {
    if (afterAFailedPull) return pushService().requestsInFlight() == 0 && db().turnWaiterCount() == 2;
    return double_.heldReplies() == 0 && db().turnWaiterCount() == 1;
  }));

  signInAgainAs(other);
  service().setSessionActive(true);
  paused.reset();
  job->commit();
  job.reset();
  ASSERT_TRUE(test::waitUntil([&] { return db().turnWaiterCount() == 0; }));
  ASSERT_TRUE(test::await(service().smartPull()).isSuccess());
  settle();
  EXPECT_EQ(cloudBudgetOf(other), othersOwn);
  EXPECT_EQ(writesFor(other, "sync_budgets"), othersWrites);

  signInAgainAs(writer);
  startSession();
  EXPECT_EQ(cloudBudgetOf(writer), 210000);
  EXPECT_EQ(cloudBudgetOf(other), othersOwn);
  EXPECT_EQ(budgets.getCurrent()->monthlyBudget, 210000);
  EXPECT_EQ(localCount("budgets", "is_dirty = 1"), 0);
  double_.releaseHeld();
}

INSTANTIATE_TEST_SUITE_P(
    Sync, SyncSettingsAcrossAccountsTest,
    ::testing::Values(
        SettingsAcrossAccountsCase{"BehindAnUnknownOutcomeFirstAccount", SettingsWait::behindAnUnknownOutcome, true},
        SettingsAcrossAccountsCase{"BehindAnUnknownOutcomeSecondAccount", SettingsWait::behindAnUnknownOutcome, false},
        SettingsAcrossAccountsCase{"AfterAFailedPullFirstAccount", SettingsWait::afterAFailedPull, true},
        SettingsAcrossAccountsCase{"AfterAFailedPullSecondAccount", SettingsWait::afterAFailedPull, false}),
    [](const ::testing::TestParamInfo<SettingsAcrossAccountsCase>& c) { return std::string(c.param.name); });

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
