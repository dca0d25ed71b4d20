// The PC session lapsed for days while the phone changed the fixed expenses; the window, started
// again, registers the month's fixed expenses only from what a pull of its account brought: the
// month is as the phone left it, here and on the backend, whatever the first pull does. Through
// the window, the real push, pull and registration against the backend double, the phone's changes
// written through the double as the other device would, the clock moved by the test.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/backend/backend_client.h"
#include "core/calendar.h"
#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "features/fixed_expense/domain/linked_expense_operations.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/presentation/day_watch.h"
#include "features/main/presentation/sync_button.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "features/sync/presentation/sync_view_model.h"
#include "month_payments.h"
#include "support/active_session.h"
#include "support/event_loop.h"
#include "support/scoped_app_language.h"
#include "sync_fixture.h"
#include "widgets/tip_note.h"

namespace brumelo {
namespace {

using Month = test::MonthPayments;

constexpr qint64 kRent = 500000;
constexpr qint64 kCard = 45000;

using test::activeSession;

class SyncMonthRegistrationTest : public test::SyncTest {
 protected:
  // Synced in February: the phone's five fixed expenses, each stamped February, are here.
  SyncMonthRegistrationTest() {
    double_.setAccessTokenLifetime(30 * 24 * 3600);
    signIn();
    QJsonArray fixed;
    for (const char* id : {"gym", "paper", "rent", "phone"}) fixed.append(phoneFixed(id, kRent, 202502, kFebruary));
    fixed.append(phoneFixed("card", kCard, 202502, kFebruary));
    sync_.write("sync_fixed_expenses", fixed);
    now_ = QDateTime(QDate(2025, 2, 20), QTime(0, 0), Qt::UTC);
    newProcess();
    startSession();
    EXPECT_EQ(localCount("fixed_expenses", "last_registered_month = 202502 AND is_dirty = 0"), 5);
    container().read(syncServiceProvider.notifier).setSessionActive(false);  // the hour is up
  }
  ~SyncMonthRegistrationTest() override {
    closeWindow();
    endProcessAndItsPushes();
  }

  static constexpr auto kFebruary = "2025-02-01T00:00:00.000Z";
  static constexpr auto kSecond = "2025-03-02T00:00:00.000Z";

  // A fixed expense as the phone writes it, due on the 25th, changed at `at`.
  static QJsonObject phoneFixed(const QString& id, qint64 amount, int registered, const QString& at) {
    return test::phonesFixedExpense(kUser, id, amount, registered, at);
  }

  // The phone's registration of `fixedExpenseId` for March, written on 2 March.
  QJsonObject phonesPayment(const QString& cloudId, const QString& fixedExpenseId, qint64 amount) {
    QJsonObject row = cloudExpense(cloudId, 0, kSecond);
    row.remove("id");
    row.remove("sync_version");
    row["is_fixed_expense"] = true;
    row["fixed_expense_id"] = fixedExpenseId;
    row["amount"] = amount;
    row["date"] = calendar::localDateTime(2025, 3, 25).toMSecsSinceEpoch();
    return row;
  }

  // On 2 March the phone deletes "gym", pauses "paper", raises "rent" to 520,000 and registers
  // March for "phone", whose registered row the user then deletes there; "card" it leaves alone.
  void phoneChangesOfMarch() {
    QJsonObject gym = phoneFixed("gym", kRent, 202502, kSecond);
    gym["deleted_at"] = kSecond;
    QJsonObject paper = phoneFixed("paper", kRent, 202502, kSecond);
    paper["is_active"] = false;
    sync_.write("sync_fixed_expenses",
                {gym, paper, phoneFixed("rent", 520000, 202502, kSecond), phoneFixed("phone", kRent, 202503, kSecond)});
    QJsonObject deletedRow = phonesPayment("phone-march", "phone", kRent);
    deletedRow["deleted_at"] = kSecond;
    sync_.write("sync_expenses", {deletedRow});
  }

  // The program starts at the test's clock with the session kept from before; its check finds the
  // session lapsed, and the window stands behind the pairing.
  void startLapsed() {
    endProcessAndItsPushes();
    prefs_ = std::make_shared<PreferenceStore>(folder_.filePath("prefs.json"));
    prefs_->setString("selected_currency", "KRW");
    prefs_->setString("selected_language", "ko");
    session_ = std::make_shared<DesktopSessionViewModel>(desktop_session::Loading{});
    BackendClient* client = client_.get();
    resetLedger({clockProvider.overrideWithValue(clock()),
                 backendClientProvider.overrideWith(
                     [client](Ref&) { return std::shared_ptr<BackendClient>(client, [](BackendClient*) {}); }),
                 sharedPreferencesProvider.overrideWithValue(prefs_),
                 desktopSessionViewModelProvider.overrideWithValue(session_),
                 syncViewModelProvider.overrideWith([](Ref& ref) {
                   return std::make_shared<SyncViewModel>(ref.watch(syncServiceProvider.notifier).shared_from_this(),
                                                          refreshAfterSync(ref.container()),
                                                          std::chrono::milliseconds(0));
                 })});
    pushService().setCloud(std::make_shared<SyncCloudDataSource>(client_.get(), clock()));
    app_ = std::make_unique<BrumeloDesktopApp>(container(), BrumeloDesktopApp::defaultScreens());
    app_->resize(1200, 800);
    app_->show();
    ASSERT_TRUE(test::waitUntil([&] { return dashboardLoaded(); }));
    session_->setState(desktop_session::NeedsActivation{});
    test::nextTurn();
  }
  void closeWindow() {
    app_.reset();
    test::nextTurn();
  }
  bool dashboardLoaded() { return container().read(dashboardViewModelProvider).as<DashboardUiState::Loaded>(); }

  // The phone approves the pairing: the session is active and its first pull runs; `failing`
  // (cloud tables) fail to read in it. Answers how many tables it did not bring down whole.
  int pair(const QStringList& failing = {}) {
    session_->setState(activeSession());
    return pull([&] { return container().read(syncViewModelProvider.notifier).startDesktopSync(); }, failing);
  }
  // The user's sync (the sidebar's button).
  int syncNow(const QStringList& failing = {}) {
    return pull([&] { return container().read(syncViewModelProvider.notifier).syncNow(); }, failing);
  }
  int pull(const std::function<QCoro::Task<>()>& start, const QStringList& failing) {
    for (const QString& table : failing) double_.failReadsNext("/rest/v1/" + table, 500, 1000);
    auto run = start();
    EXPECT_TRUE(test::waitUntil([&] { return run.isReady(); }));
    double_.clearFaults();
    settle();
    const SyncUiState& state = container().read(syncViewModelProvider);
    if (std::holds_alternative<sync_state::Synced>(state)) return 0;
    const auto* failed = std::get_if<sync_state::Error>(&state);
    return failed ? failed->failedTables : -1;
  }
  // The dashboard reads again, as after a sync or at a new day, and runs the month's housekeeping.
  void dashboardAgain() {
    container().invalidate(dashboardViewModelProvider);
    EXPECT_TRUE(test::waitUntil([&] { return dashboardLoaded(); }));
    settle();
  }

  // The live March registrations of each fixed expense here, by id: their amounts.
  Month marchHere() { return test::paymentsHere(db(), 202503); }
  Month marchOnBackend(const char* user = kUser) { return test::paymentsOnBackend(double_, 202503, user); }
  QJsonObject fixedOnBackend(const QString& id) { return test::fixedExpenseOnBackend(double_, id, kUser); }

  // March's rent, registered here and on the phone, is folded on both sides into the phone's
  // registration (the first registered), and the delete of the other has gone up.
  void expectMarchsRentFoldedToThePhones() {
    EXPECT_TRUE(test::waitUntil([&] { return localCount("expenses", "is_dirty = 1") == 0; }));
    EXPECT_EQ(marchHere()["rent"], std::vector<qint64>{kRent});
    EXPECT_EQ(marchOnBackend()["rent"], std::vector<qint64>{kRent});
    EXPECT_EQ(localCount("expenses", "cloud_id = 'rent-march' AND deleted_at IS NULL"), 1);
  }

  // The month as the phone left it, here and on the backend: no charge for the deleted or paused
  // fixed expense, the new amount for the raised one, the row deleted on the phone still deleted,
  // and every month stamp that went up with its payment; nothing left to send.
  void expectMarchAsThePhoneLeftIt(const Month& expected) {
    EXPECT_EQ(marchHere(), expected);
    EXPECT_EQ(marchOnBackend(), expected);
    EXPECT_EQ(localCount("fixed_expenses", "id = 'gym' AND deleted_at IS NOT NULL"), 1);
    EXPECT_EQ(localCount("fixed_expenses", "id = 'paper' AND is_active = 0"), 1);
    EXPECT_EQ(localCount("fixed_expenses", "id = 'rent' AND amount = 520000"), 1);
    EXPECT_EQ(localCount("expenses", "is_dirty = 1") + localCount("fixed_expenses", "is_dirty = 1"), 0);
    for (const char* id : {"gym", "paper", "rent", "phone", "card"}) {
      SCOPED_TRACE(id);
      const bool due = QString(id) == "rent" || QString(id) == "card";
      EXPECT_EQ(localCount("fixed_expenses", QString("id = '%1' AND last_registered_month = 202503").arg(id)),
                due || QString(id) == "phone" ? 1 : 0);
      EXPECT_EQ(fixedOnBackend(id)["last_registered_month"].toInt(), due || QString(id) == "phone" ? 202503 : 202502);
    }
  }

  test::ScopedAppLanguage language_;
  QTemporaryDir folder_;
  std::shared_ptr<PreferenceStore> prefs_;
  std::shared_ptr<DesktopSessionViewModel> session_;
  std::unique_ptr<BrumeloDesktopApp> app_;
};

// The usual start after the session lapsed: nothing is registered behind the pairing; the
// session's first pull brings the phone's changes, and the month is registered from them.
TEST_F(SyncMonthRegistrationTest, AMonthRegisteredAfterALapsedStartFollowsWhatTheFirstPullBrings) {
  phoneChangesOfMarch();
  now_ = QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
  startLapsed();
  EXPECT_EQ(marchHere(), Month{});
  EXPECT_EQ(pair(), 0);
  expectMarchAsThePhoneLeftIt({{"rent", {520000}}, {"card", {kCard}}});
}

// On 28 February the phone moved February's card payment (written on the 25th) to 2 March. The
// moved row is February's payment: March's start registers March's own beside it, here and on the
// backend, and a later pull folds neither away.
TEST_F(SyncMonthRegistrationTest, APaymentMovedIntoMarchLeavesMarchsOwnToRegister) {
  QJsonObject moved = phonesPayment("card-february", "card", kCard);
  moved["created_at"] = "2025-02-25T00:00:00.000Z";
  moved["updated_at"] = "2025-02-28T12:00:00.000Z";
  moved["date"] = calendar::localDateTime(2025, 3, 2).toMSecsSinceEpoch();
  sync_.write("sync_expenses", {moved});
  now_ = QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
  startLapsed();
  EXPECT_EQ(pair(), 0);
  const Month expected{
      {"gym", {kRent}}, {"paper", {kRent}}, {"rent", {kRent}}, {"phone", {kRent}}, {"card", {kCard, kCard}}};
  EXPECT_EQ(marchHere(), expected);
  EXPECT_EQ(marchOnBackend(), expected);
  EXPECT_EQ(syncNow(), 0);
  EXPECT_EQ(marchHere(), expected);
  EXPECT_EQ(marchOnBackend(), expected);
}

// The session's first pull fails on the fixed expenses: the month's fixed payments wait, and the
// dashboard above the month's figures and the sync button say so, in the window's language, until
// the user's sync brings both tables down whole and registers them. Behind the pairing, with no
// session to sync, nothing is said.
TEST_F(SyncMonthRegistrationTest, TheMonthSaysItsFixedPaymentsWaitUntilAWholePull) {
  phoneChangesOfMarch();
  now_ = QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
  startLapsed();
  auto* note = app_->findChild<TipNote*>("fixedExpenseWaitNote");
  auto* caption = app_->findChild<TipNote*>("syncWaitNote");
  auto* button = app_->findChild<SyncButton*>("syncButton");
  ASSERT_TRUE(note && caption && button);
  const QString sentence = "이번 달 고정지출은 동기화가 끝나면 등록됩니다";
  const auto said = [&] {
    return note->isVisibleTo(app_.get()) && caption->isVisibleTo(app_.get()) &&
           button->accessibleDescription().contains(sentence);
  };
  EXPECT_FALSE(note->isVisibleTo(app_.get()));
  EXPECT_FALSE(button->accessibleDescription().contains(sentence));

  EXPECT_EQ(pair({"sync_fixed_expenses"}), 1);
  EXPECT_EQ(marchHere(), Month{});
  EXPECT_TRUE(said());
  EXPECT_EQ(note->accessibleName(), sentence);
  EXPECT_EQ(caption->accessibleName(), sentence);

  EXPECT_EQ(syncNow(), 0);
  expectMarchAsThePhoneLeftIt({{"rent", {520000}}, {"card", {kCard}}});
  EXPECT_FALSE(note->isVisibleTo(app_.get()));
  EXPECT_FALSE(caption->isVisibleTo(app_.get()));
  EXPECT_FALSE(button->accessibleDescription().contains(sentence));
}

// The session's first pull fails in part or whole; nothing is registered while the ledger's copy
// is not known to be up to date, and the month then follows the first pull that brings both the
// fixed expenses and the expenses down, in the same session or at the next day's start, whatever
// the user changed in between.
struct FailedFirstPull {
  const char* name;
  QStringList failing;  // the cloud tables the first pull cannot read
  int failed;           // how many tables it then says it did not bring down
  bool nextDay;         // the good pull is the next day's start, else the user's sync
  bool userRaisesCard;  // between the two, the user raises "card" to 47,000 here
};

class SyncFailedFirstPullTest : public SyncMonthRegistrationTest,
                                public ::testing::WithParamInterface<FailedFirstPull> {};

TEST_P(SyncFailedFirstPullTest, LosesNoPaymentAndChargesNothingStale) {
  const FailedFirstPull& c = GetParam();
  phoneChangesOfMarch();
  now_ = QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
  startLapsed();
  EXPECT_EQ(pair(c.failing), c.failed);
  // What the user sees until a pull brings both down: the month without its fixed payments.
  EXPECT_EQ(marchHere(), Month{});
  EXPECT_EQ(marchOnBackend(), Month{});
  if (c.userRaisesCard) {
    now_ = now_.addSecs(600);
    const auto service = container().read(fixedExpenseServiceProvider);
    FixedExpense card = *service->getFixedExpense("card").data();
    card.amount = 47000;
    ASSERT_TRUE(service->updateFixedExpense(card).isSuccess());
    settle();
  }
  if (c.nextDay) {
    closeWindow();
    now_ = QDateTime(QDate(2025, 3, 5), QTime(0, 0), Qt::UTC);
    startLapsed();
    EXPECT_EQ(pair(), 0);
  } else {
    now_ = now_.addSecs(600);
    EXPECT_EQ(syncNow(), 0);
  }
  dashboardAgain();
  expectMarchAsThePhoneLeftIt({{"rent", {520000}}, {"card", {c.userRaisesCard ? 47000 : kCard}}});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncFailedFirstPullTest,
    ::testing::Values(
        FailedFirstPull{"ExpensesThenTheUsersSync", {"sync_expenses"}, 1, false, false},
        FailedFirstPull{"ExpensesThenTheNextDaysStart", {"sync_expenses"}, 1, true, false},
        FailedFirstPull{"FixedExpensesThenTheUsersSync", {"sync_fixed_expenses"}, 1, false, false},
        FailedFirstPull{"EveryTableThenAnEditThenTheUsersSync", {"sync_"}, 11, false, true},
        FailedFirstPull{"EveryTableThenTheNextDaysStart", {"sync_"}, 11, true, false}),
    [](const ::testing::TestParamInfo<FailedFirstPull>& param) { return std::string(param.param.name); });

// After a failed first pull the phone had only renamed "card"; the month is registered once a pull
// brings both tables, and the user deletes the card's payment here. The phone, not synced since,
// renames it again from its own copy, stamped February: the payment stays deleted on both sides,
// and the card's stamp stays March.
TEST_F(SyncMonthRegistrationTest, APaymentTheUserDeletedStaysDeletedWhateverStampAPullBrings) {
  phoneChangesOfMarch();
  QJsonObject renamed = phoneFixed("card", kCard, 202502, kSecond);
  renamed["name"] = "카드";
  sync_.write("sync_fixed_expenses", {renamed});
  now_ = QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
  startLapsed();
  EXPECT_EQ(pair({"sync_expenses"}), 1);
  now_ = now_.addSecs(600);
  EXPECT_EQ(syncNow(), 0);
  ASSERT_EQ(marchHere(), (Month{{"rent", {520000}}, {"card", {kCard}}}));
  const auto card = db().queryFirst("SELECT id FROM expenses WHERE fixed_expense_id = 'card' AND deleted_at IS NULL");
  ASSERT_TRUE(card.has_value());
  now_ = now_.addSecs(600);
  ASSERT_TRUE(container().read(expenseRepositoryProvider)->remove(*card->value("id").integer()).isSuccess());
  settle();

  now_ = now_.addSecs(600);
  renamed["name"] = "카드 (신한)";
  renamed["updated_at"] = now_.toString(Qt::ISODateWithMs);
  sync_.write("sync_fixed_expenses", {renamed});
  now_ = now_.addSecs(600);
  EXPECT_EQ(syncNow(), 0);
  dashboardAgain();
  const Month expected{{"rent", {520000}}};
  EXPECT_EQ(marchHere(), expected);
  EXPECT_EQ(marchOnBackend(), expected);
  EXPECT_EQ(localCount("fixed_expenses", "id = 'card' AND name = '카드 (신한)' AND last_registered_month = 202503"), 1);
  EXPECT_EQ(fixedOnBackend("card")["last_registered_month"].toInt(), 202503);
  EXPECT_EQ(localCount("expenses", "is_dirty = 1") + localCount("fixed_expenses", "is_dirty = 1"), 0);
}

// The phone registered March for "card" and renamed it; the first pull brings the expenses but not
// the fixed expenses, and the user cancels the card's March payment for this month only ("이번 달만
// 취소") while the backend refuses the upload. The next pull weighs the skip, made later, against
// the phone's earlier change by when each was made: the skip stays here and on the backend, the
// payment stays deleted and the month is not registered again.
TEST_F(SyncMonthRegistrationTest, AMonthCancelledAfterAFailedFirstPullKeepsItsChangeTime) {
  phoneChangesOfMarch();
  QJsonObject renamed = phoneFixed("card", kCard, 202503, kSecond);
  renamed["name"] = "카드";
  sync_.write("sync_fixed_expenses", {renamed});
  sync_.write("sync_expenses", {phonesPayment("card-march", "card", kCard)});
  now_ = QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
  startLapsed();
  EXPECT_EQ(pair({"sync_fixed_expenses"}), 1);
  const auto payment = db().queryFirst("SELECT id FROM expenses WHERE cloud_id = 'card-march' AND deleted_at IS NULL");
  ASSERT_TRUE(payment.has_value());

  now_ = now_.addSecs(600);
  double_.failNext("/rest/v1/sync_", 500, {}, 2);
  ASSERT_TRUE(container()
                  .read(linkedExpenseOperationsProvider)
                  ->skipMonthAndDelete(*payment->value("id").integer(), "card", 2025, 3)
                  .isSuccess());
  settle();
  double_.clearFaults();
  ASSERT_EQ(localCount("fixed_expenses", "id = 'card' AND is_dirty = 1"), 1);

  now_ = now_.addSecs(600);
  EXPECT_EQ(syncNow(), 0);
  dashboardAgain();
  EXPECT_EQ(marchHere(), (Month{{"rent", {520000}}}));
  EXPECT_EQ(marchOnBackend(), (Month{{"rent", {520000}}}));
  EXPECT_EQ(localCount("fixed_expenses", "id = 'card' AND skipped_months = '[202503]' AND "
                                         "last_registered_month = 202503 AND is_dirty = 0"),
            1);
  EXPECT_EQ(fixedOnBackend("card")["skipped_months"].toString(), "[202503]");
  EXPECT_EQ(fixedOnBackend("card")["last_registered_month"].toInt(), 202503);
}

// Account B signs in on this PC while A's session has lapsed, and its pull runs; then A pairs
// again. B's session registers nothing of the ledger's fixed expenses, which are A's, and B's cloud
// gets nothing of them; A's month is registered from what A's pull brought.
TEST_F(SyncMonthRegistrationTest, AnotherAccountInBetweenRegistersNothingOfTheLedgersAccount) {
  phoneChangesOfMarch();
  now_ = QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
  startLapsed();
  signIn(kOtherUser);
  EXPECT_EQ(pair(), 0);
  dashboardAgain();
  EXPECT_EQ(marchHere(), Month{});
  const auto bsRows = [&] {
    int rows = 0;
    for (const char* table : {"sync_expenses", "sync_fixed_expenses"}) {
      for (const QJsonValue& row : double_.tableRows(table)) rows += row["user_id"].toString() == kOtherUser;
    }
    return rows;
  };
  EXPECT_EQ(bsRows(), 0);

  container().read(syncServiceProvider.notifier).setSessionActive(false);
  session_->setState(desktop_session::NeedsLogin{});  // B signs out
  signIn(kUser);
  now_ = now_.addSecs(600);
  EXPECT_EQ(pair(), 0);
  dashboardAgain();
  // A's month follows what A's pull brought: nothing for the deleted or the paused one, the
  // raised amount.
  Month march = marchOnBackend();
  EXPECT_EQ(march.count("gym"), 0u);
  EXPECT_EQ(march.count("paper"), 0u);
  EXPECT_EQ(marchHere().count("gym"), 0u);
  EXPECT_EQ(march["rent"], std::vector<qint64>{520000});
  EXPECT_EQ(march["card"], std::vector<qint64>{kCard});
  EXPECT_EQ(marchOnBackend(kOtherUser), Month{});
  EXPECT_EQ(bsRows(), 0);
}

// A second account's pull keeps its fixed expense "lesson" beside the ledger's five of A. B, then
// A, each signed in and then started again (the ledger's bookkeeping names the account that synced
// last), registers only its own fixed expenses: neither cloud gets a payment or a month stamp of
// the other's.
TEST_F(SyncMonthRegistrationTest, EachAccountsMonthHasOnlyItsOwnFixedExpenses) {
  QJsonObject lesson = phoneFixed("lesson", kCard, 202502, kFebruary);
  lesson["user_id"] = kOtherUser;
  sync_.write("sync_fixed_expenses", {lesson});
  const Month onlyLesson{{"lesson", {kCard}}};
  const auto fixedInCloudOf = [&](const char* user) {
    QStringList ids;
    for (const QJsonValue& row : double_.tableRows("sync_fixed_expenses")) {
      if (row["user_id"].toString() == user) ids << row["cloud_id"].toString();
    }
    ids.sort();
    return ids;
  };
  const auto startOn = [&](int day) {
    closeWindow();
    now_ = QDateTime(QDate(2025, 3, day), QTime(0, 0), Qt::UTC);
    startLapsed();
    EXPECT_EQ(pair(), 0);
    dashboardAgain();
  };
  now_ = QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
  startLapsed();
  signIn(kOtherUser);
  EXPECT_EQ(pair(), 0);
  startOn(5);
  EXPECT_EQ(marchOnBackend(kOtherUser), onlyLesson);
  EXPECT_EQ(marchOnBackend(), Month{});

  container().read(syncServiceProvider.notifier).setSessionActive(false);
  session_->setState(desktop_session::NeedsLogin{});  // B signs out
  signIn(kUser);
  EXPECT_EQ(pair(), 0);
  startOn(6);
  const Month ofA{{"gym", {kRent}}, {"paper", {kRent}}, {"rent", {kRent}}, {"phone", {kRent}}, {"card", {kCard}}};
  EXPECT_EQ(marchOnBackend(), ofA);
  EXPECT_EQ(marchOnBackend(kOtherUser), onlyLesson);
  Month here = ofA;
  here["lesson"] = {kCard};
  EXPECT_EQ(marchHere(), here);
  EXPECT_EQ(fixedInCloudOf(kOtherUser), QStringList{"lesson"});
  EXPECT_EQ(fixedInCloudOf(kUser), (QStringList{"card", "gym", "paper", "phone", "rent"}));
  EXPECT_EQ(localCount("expenses", "is_dirty = 1") + localCount("fixed_expenses", "is_dirty = 1"), 0);
}

// The phone registered March's rent as well, on 2 March; a pull brings its payment while one table
// fails. The month is folded by a pull that brought the expenses and the fixed expenses down whole:
// that same pull when only the categories failed, else the next such pull, though it brings nothing
// new. Here and on the backend the first registered (the phone's) stays.
struct PullBesideAFailedTable {
  const char* name;
  const char* failing;  // the cloud table the pull that brings the phone's payment cannot read
  bool foldedAtOnce;
};

class SyncFoldBesideAFailedTableTest : public SyncMonthRegistrationTest,
                                       public ::testing::WithParamInterface<PullBesideAFailedTable> {};

TEST_P(SyncFoldBesideAFailedTableTest, TheMonthIsFoldedOnceBothItsTablesCameDownWhole) {
  const PullBesideAFailedTable& c = GetParam();
  now_ = QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
  startLapsed();
  EXPECT_EQ(pair(), 0);
  dashboardAgain();
  ASSERT_EQ(marchHere()["rent"], std::vector<qint64>{kRent});
  sync_.write("sync_expenses", {phonesPayment("rent-march", "rent", kRent)});
  now_ = now_.addSecs(600);
  EXPECT_EQ(syncNow({c.failing}), 1);
  EXPECT_EQ(marchHere()["rent"].size(), c.foldedAtOnce ? 1u : 2u);
  now_ = now_.addSecs(600);
  EXPECT_EQ(syncNow(), 0);
  expectMarchsRentFoldedToThePhones();
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncFoldBesideAFailedTableTest,
                         ::testing::Values(PullBesideAFailedTable{"Categories", "sync_categories", true},
                                           PullBesideAFailedTable{"FixedExpenses", "sync_fixed_expenses", false}),
                         [](const ::testing::TestParamInfo<PullBesideAFailedTable>& param) {
                           return std::string(param.param.name);
                         });

// The phone registered March's rent as well; the pull that brought its payment stored its watermark,
// but the program stopped before that pull's fold ran (as a kill between the two leaves it). In May
// the user's sync brings nothing new, and March is neither the previous nor the current month: it
// is folded all the same, here and on the backend, the first registered (the phone's) staying.
TEST_F(SyncMonthRegistrationTest, AMonthPaidTwiceIsFoldedByTheNextWholePullHoweverLongAgoItWas) {
  now_ = QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
  startLapsed();
  EXPECT_EQ(pair(), 0);
  dashboardAgain();
  ASSERT_EQ(marchHere()["rent"], std::vector<qint64>{kRent});
  // May begins with the window open: its own pull and registration.
  now_ = QDateTime(QDate(2025, 5, 10), QTime(0, 0), Qt::UTC);
  app_->dayWatch()->check();
  test::nextTurn();
  ASSERT_TRUE(test::waitUntil(
      [&] { return !std::holds_alternative<sync_state::Syncing>(container().read(syncViewModelProvider)); }));
  dashboardAgain();

  sync_.write("sync_expenses", {phonesPayment("rent-march", "rent", kRent)});
  now_ = now_.addSecs(600);
  // The pull alone, without the fold the sync runs after it.
  ASSERT_TRUE(test::await(container().read(syncRepositoryProvider)->pullIncremental()).isSuccess());
  settle();
  dashboardAgain();
  ASSERT_EQ(marchHere()["rent"].size(), 2u);

  now_ = now_.addSecs(600);
  EXPECT_EQ(syncNow(), 0);
  expectMarchsRentFoldedToThePhones();
}

// Each account registered March here and on its phone: A its rent, B its lesson, whose phone
// payment came down with a pull of B that failed on the fixed expenses. A's pull then folds A's
// month only and sends A's cloud nothing of B's; B's duplicate waits for a pull of B, which folds
// it in B's cloud.
TEST_F(SyncMonthRegistrationTest, AFoldKeepsToTheAccountOfItsPull) {
  QJsonObject lesson = phoneFixed("lesson", kCard, 202502, kFebruary);
  lesson["user_id"] = kOtherUser;
  sync_.write("sync_fixed_expenses", {lesson});
  const auto switchTo = [&](const char* user) {
    container().read(syncServiceProvider.notifier).setSessionActive(false);
    session_->setState(desktop_session::NeedsLogin{});
    signIn(user);
    now_ = now_.addSecs(600);
    EXPECT_EQ(pair(), 0);
    dashboardAgain();
  };
  const auto lessonRowsInCloudOf = [&](const char* user) {
    int rows = 0;
    for (const QJsonValue& row : double_.tableRows("sync_expenses")) {
      rows += row["user_id"].toString() == user && row["fixed_expense_id"].toString() == "lesson";
    }
    return rows;
  };
  now_ = QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
  startLapsed();
  EXPECT_EQ(pair(), 0);
  dashboardAgain();
  switchTo(kOtherUser);
  ASSERT_EQ(marchHere()["lesson"], std::vector<qint64>{kCard});
  QJsonObject lessonPaid = phonesPayment("lesson-march", "lesson", kCard);
  lessonPaid["user_id"] = kOtherUser;
  sync_.write("sync_expenses", {lessonPaid});
  now_ = now_.addSecs(600);
  EXPECT_EQ(syncNow({"sync_fixed_expenses"}), 1);
  ASSERT_EQ(marchHere()["lesson"].size(), 2u);

  sync_.write("sync_expenses", {phonesPayment("rent-march", "rent", kRent)});
  switchTo(kUser);
  EXPECT_TRUE(test::waitUntil([&] { return localCount("expenses", "is_dirty = 1") == 0; }));
  EXPECT_EQ(marchHere()["rent"], std::vector<qint64>{kRent});
  EXPECT_EQ(marchOnBackend()["rent"], std::vector<qint64>{kRent});
  EXPECT_EQ(marchHere()["lesson"].size(), 2u);
  EXPECT_EQ(lessonRowsInCloudOf(kUser), 0);

  switchTo(kOtherUser);
  EXPECT_TRUE(test::waitUntil([&] { return localCount("expenses", "is_dirty = 1") == 0; }));
  EXPECT_EQ(marchHere()["lesson"], std::vector<qint64>{kCard});
  EXPECT_EQ(marchOnBackend(kOtherUser)["lesson"], std::vector<qint64>{kCard});
  EXPECT_EQ(localCount("expenses", "cloud_id = 'lesson-march' AND deleted_at IS NULL"), 1);
  EXPECT_EQ(lessonRowsInCloudOf(kUser), 0);
}

// The first pull is killed part-way through (the process ends for good); the next day's start
// registers the month from its own first pull.
TEST_F(SyncMonthRegistrationTest, AKillDuringTheFirstPullThenTheNextDaysStart) {
  phoneChangesOfMarch();
  now_ = QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
  startLapsed();
  closeWindow();
  const ChildRun run = runSyncChild(
      {db().path(), double_.url().toString(), double_.publishableKey(), double_.issueAuthCode(kUser), "1"},
      [](const QString& line) { return line == "holding"; });
  ASSERT_TRUE(run.killed) << run.lines.join(" | ").toStdString();
  now_ = QDateTime(QDate(2025, 3, 5), QTime(0, 0), Qt::UTC);
  startLapsed();
  EXPECT_EQ(pair(), 0);
  dashboardAgain();
  expectMarchAsThePhoneLeftIt({{"rent", {520000}}, {"card", {kCard}}});
}

}  // namespace
}  // namespace brumelo
