// The window stays open from February's last evening into March, signed in; the phone pauses,
// deletes or changes the amount of a fixed expense after this PC's last pull. The month turns
// (midnight, or a wake from a sleep across it): March is registered only from a pull of the active
// session begun in March, so both sides keep the phone's change and March's payments follow it.
// Through the window, the real push, pull and registration against the backend double, the phone
// writing through the double as the other device would, the clock moved by the test.
#include <QApplicationStateChangeEvent>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/backend/backend_client.h"
#include "core/calendar.h"
#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "core/time_text.h"
#include "data/expense_schema.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/presentation/day_watch.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "features/sync/presentation/sync_view_model.h"
#include "month_payments.h"
#include "support/active_session.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

using Month = test::MonthPayments;

constexpr qint64 kFee = 500000;

// What the phone does at 23:57 to one of the fixed expenses.
enum class PhoneChange { pause, remove, amount };

class SyncMonthTurnTest : public test::SyncTest {
 protected:
  // The phone's three fixed expenses, each due on the 25th and registered for February, are on
  // the backend.
  SyncMonthTurnTest() {
    double_.setAccessTokenLifetime(30 * 24 * 3600);
    signIn();
    QJsonArray fixed;
    for (const char* id : {"gym", "paper", "rent"}) fixed.append(phoneFixed(id, kFee, at(2, 1, 0, 0)));
    sync_.write("sync_fixed_expenses", fixed);
    prefs_ = std::make_shared<PreferenceStore>(folder_.filePath("prefs.json"));
    prefs_->setString("selected_currency", "KRW");
    prefs_->setString("selected_language", "ko");
    prefs_->setString("device_id", kDevice);
  }
  ~SyncMonthTurnTest() override {
    app_.reset();
    test::nextTurn();
    endProcessAndItsPushes();
  }

  static constexpr auto kDevice = "device-1";

  // A local time of 2025.
  static QDateTime at(int month, int day, int hour, int minute) {
    return calendar::localDateTime(2025, month, day, hour, minute);
  }
  static QString backendTime(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

  // A fixed expense as the phone writes it, registered for February, changed at `changed`.
  static QJsonObject phoneFixed(const QString& id, qint64 amount, const QDateTime& changed) {
    return test::phonesFixedExpense(kUser, id, amount, 202502, backendTime(changed));
  }

  // The phone pauses "paper", deletes "gym" or raises "rent" to 520,000 at `when`.
  void phoneChanges(PhoneChange change, const QDateTime& when) {
    switch (change) {
      case PhoneChange::pause: {
        QJsonObject paper = phoneFixed("paper", kFee, when);
        paper["is_active"] = false;
        sync_.write("sync_fixed_expenses", {paper});
        break;
      }
      case PhoneChange::remove: {
        QJsonObject gym = phoneFixed("gym", kFee, when);
        gym["deleted_at"] = backendTime(when);
        sync_.write("sync_fixed_expenses", {gym});
        break;
      }
      case PhoneChange::amount:
        sync_.write("sync_fixed_expenses", {phoneFixed("rent", 520000, when)});
        break;
    }
  }
  // March as the phone left it after `change`.
  static Month marchAfter(PhoneChange change) {
    Month month{{"gym", {kFee}}, {"paper", {kFee}}, {"rent", {kFee}}};
    if (change == PhoneChange::pause) month.erase("paper");
    if (change == PhoneChange::remove) month.erase("gym");
    if (change == PhoneChange::amount) month["rent"] = {520000};
    return month;
  }

  // The window opens at the test's clock over a new process; `session` stands in for the PC
  // session, none: the program's own, which finds the session stored before.
  void openWindow(std::shared_ptr<DesktopSessionViewModel> session) {
    endProcessAndItsPushes();
    BackendClient* client = client_.get();
    std::vector<Override> overrides{
        clockProvider.overrideWithValue(clock()),
        backendClientProvider.overrideWith(
            [client](Ref&) { return std::shared_ptr<BackendClient>(client, [](BackendClient*) {}); }),
        sharedPreferencesProvider.overrideWithValue(prefs_),
        syncViewModelProvider.overrideWith([](Ref& ref) {
          return std::make_shared<SyncViewModel>(ref.watch(syncServiceProvider.notifier).shared_from_this(),
                                                 refreshAfterSync(ref.container()), std::chrono::milliseconds(0));
        })};
    if (session) overrides.push_back(desktopSessionViewModelProvider.overrideWithValue(session));
    resetLedger(std::move(overrides));
    pushService().setCloud(std::make_shared<SyncCloudDataSource>(client_.get(), clock()));
    app_ = std::make_unique<BrumeloDesktopApp>(container(), BrumeloDesktopApp::defaultScreens());
    app_->resize(1200, 800);
    app_->show();
  }
  // The window opened at the test's clock with the session active and its first pull done.
  void openPaired() {
    session_ = std::make_shared<DesktopSessionViewModel>(desktop_session::Loading{});
    openWindow(session_);
    session_->setState(test::activeSession());
    auto first = container().read(syncViewModelProvider.notifier).startDesktopSync();
    ASSERT_TRUE(test::waitUntil([&] { return first.isReady(); }));
    ASSERT_TRUE(std::holds_alternative<sync_state::Synced>(container().read(syncViewModelProvider)));
    settle();
  }

  // The pull the new month started has ended; answers how many tables it did not bring down whole.
  int monthsPullEnded(const test::LogCapture& log) {
    EXPECT_TRUE(test::waitUntil([&] {
      return log.contains("[Desktop] New month") &&
             !std::holds_alternative<sync_state::Syncing>(container().read(syncViewModelProvider));
    }));
    return failedTables();
  }
  int failedTables() {
    const SyncUiState& state = container().read(syncViewModelProvider);
    const auto* failed = std::get_if<sync_state::Error>(&state);
    return failed ? failed->failedTables : 0;
  }
  bool dashboardLoaded() { return container().read(dashboardViewModelProvider).as<DashboardUiState::Loaded>(); }

  Month marchHere() { return test::paymentsHere(db(), 202503); }
  Month marchOnBackend() { return test::paymentsOnBackend(double_, 202503, kUser); }
  QJsonObject fixedOnBackend(const QString& id) { return test::fixedExpenseOnBackend(double_, id, kUser); }

  // Both sides hold the phone's change, and March's payments and stamps follow it; nothing is left
  // to send.
  void expectMarchAsThePhoneLeftIt(PhoneChange change) {
    const Month expected = marchAfter(change);
    EXPECT_EQ(marchHere(), expected);
    EXPECT_EQ(marchOnBackend(), expected);
    EXPECT_EQ(localCount("fixed_expenses", "id = 'paper' AND is_active = 0"), change == PhoneChange::pause ? 1 : 0);
    EXPECT_EQ(fixedOnBackend("paper")["is_active"].toVariant().toBool(), change != PhoneChange::pause);
    EXPECT_EQ(localCount("fixed_expenses", "id = 'gym' AND deleted_at IS NOT NULL"), change == PhoneChange::remove);
    EXPECT_EQ(fixedOnBackend("gym")["deleted_at"].isNull(), change != PhoneChange::remove);
    const qint64 rent = change == PhoneChange::amount ? 520000 : kFee;
    EXPECT_EQ(localCount("fixed_expenses", QString("id = 'rent' AND amount = %1").arg(rent)), 1);
    EXPECT_EQ(fixedOnBackend("rent")["amount"].toInteger(), rent);
    for (const char* id : {"gym", "paper", "rent"}) {
      SCOPED_TRACE(id);
      const int stamp = expected.count(id) ? 202503 : 202502;
      EXPECT_EQ(localCount("fixed_expenses", QString("id = '%1' AND last_registered_month = %2").arg(id).arg(stamp)),
                1);
      EXPECT_EQ(fixedOnBackend(id)["last_registered_month"].toInt(), stamp);
    }
    EXPECT_EQ(localCount("expenses", "is_dirty = 1") + localCount("fixed_expenses", "is_dirty = 1"), 0);
  }

  test::ScopedAppLanguage language_;
  QTemporaryDir folder_;
  std::shared_ptr<PreferenceStore> prefs_;
  std::shared_ptr<DesktopSessionViewModel> session_;
  std::unique_ptr<BrumeloDesktopApp> app_;
};

// Synced at 23:50, the window left open; the phone changes a fixed expense at 23:57; the day watch
// finds March at midnight. The pull the month starts brings the change before March is
// registered; when it fails (`failing`, cloud tables), nothing of March is written until the
// user's next sync brings both tables down. The dashboard may read again in March before the day
// watch looks (a fixed expense saved a moment after midnight): that registers nothing either.
struct MidnightCase {
  const char* name;
  PhoneChange change;
  QStringList failing;
  int failed;  // how many tables the month's pull then says it did not bring down
  bool dashboardFirst = false;
};

class SyncMidnightTest : public SyncMonthTurnTest, public ::testing::WithParamInterface<MidnightCase> {};

TEST_P(SyncMidnightTest, TheMonthIsRegisteredFromAPullBegunInIt) {
  const MidnightCase& c = GetParam();
  now_ = at(2, 28, 23, 50);
  openPaired();
  now_ = at(2, 28, 23, 57);
  phoneChanges(c.change, now_);

  test::LogCapture log;
  if (c.dashboardFirst) {
    now_ = at(3, 1, 0, 0).addMSecs(200);
    container().invalidate(dashboardViewModelProvider);
    ASSERT_TRUE(test::waitUntil([&] { return dashboardLoaded(); }));
    settle();
  }
  for (const QString& table : c.failing) double_.failReadsNext("/rest/v1/" + table, 500, 1000);
  now_ = at(3, 1, 0, 0).addMSecs(500);
  app_->dayWatch()->check();  // as its timer does
  EXPECT_EQ(monthsPullEnded(log), c.failed);
  double_.clearFaults();
  ASSERT_TRUE(test::waitUntil([&] { return dashboardLoaded(); }));
  settle();
  if (!c.failing.isEmpty()) {
    // The month waits: nothing of March on either side, and the phone's change stands there; the
    // window says the sync failed, as at a session's start.
    test::saveScreenshot(app_.get(), QStringLiteral("month_pull_failed_%1").arg(c.name));
    EXPECT_EQ(marchHere(), Month{});
    EXPECT_EQ(marchOnBackend(), Month{});
    EXPECT_EQ(fixedOnBackend("rent")["last_registered_month"].toInt(), 202502);
    EXPECT_EQ(fixedOnBackend("paper")["is_active"].toVariant().toBool(), c.change != PhoneChange::pause);
    now_ = now_.addSecs(600);
    auto sync = container().read(syncViewModelProvider.notifier).syncNow();
    ASSERT_TRUE(test::waitUntil([&] { return sync.isReady(); }));
    EXPECT_EQ(failedTables(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return dashboardLoaded(); }));
    settle();
  }
  expectMarchAsThePhoneLeftIt(c.change);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncMidnightTest,
    ::testing::Values(MidnightCase{"Pause", PhoneChange::pause, {}, 0}, MidnightCase{"Delete", PhoneChange::remove, {}, 0},
                      MidnightCase{"Amount", PhoneChange::amount, {}, 0},
                      MidnightCase{"AmountWhileTheFixedExpensesFail", PhoneChange::amount, {"sync_fixed_expenses"}, 1},
                      MidnightCase{"PauseWhileEveryTableFails", PhoneChange::pause, {"sync_"}, 11},
                      MidnightCase{"DeleteWithTheDashboardReadFirst", PhoneChange::remove, {}, 0, true}),
    [](const ::testing::TestParamInfo<MidnightCase>& param) { return std::string(param.param.name); });

// The user's sync starts at 23:59:59; the phone raises the rent once that pull has read the fixed
// expenses, and the day watch finds March before the pull ends. That pull began in February and
// registers nothing; the month's own pull, after it, brings the phone's amount.
TEST_F(SyncMonthTurnTest, AMonthThatTurnsDuringAPullIsRegisteredFromTheNextOne) {
  now_ = at(2, 28, 23, 50);
  openPaired();
  int fixedRead = 0;
  int gifticonsRead = 0;
  double_.onRead("sync_fixed_expenses", [&](const DoubleCall&) { ++fixedRead; });
  double_.onRead("sync_gifticons", [&](const DoubleCall&) {
    // The last table's page, once the fixed expenses have been read.
    if (++gifticonsRead != 2) return;
    EXPECT_EQ(fixedRead, 2);
    phoneChanges(PhoneChange::amount, now_.addMSecs(500));
    now_ = at(3, 1, 0, 0).addMSecs(500);
    app_->dayWatch()->check();
  });
  test::LogCapture log;
  now_ = at(2, 28, 23, 59).addSecs(59);
  auto sync = container().read(syncViewModelProvider.notifier).syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return sync.isReady(); }));
  EXPECT_EQ(gifticonsRead, 2);
  EXPECT_EQ(monthsPullEnded(log), 0);
  ASSERT_TRUE(test::waitUntil([&] { return dashboardLoaded(); }));
  settle();
  expectMarchAsThePhoneLeftIt(PhoneChange::amount);
}

// The month's pull has read the fixed expenses and reads its last table when the phone deletes
// one: the registration at the pull's end writes from the fixed expenses read again, so the delete
// stands on both sides and March is charged only for the other two.
// When that second read fails, nothing of March is written until the user's next sync.
class SyncMonthsPullReadAgainTest : public SyncMonthTurnTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SyncMonthsPullReadAgainTest, APhoneDeleteDuringTheMonthsPullIsNotUndoneByTheRegistration) {
  const bool readAgainFails = GetParam();
  now_ = at(2, 28, 23, 50);
  openPaired();
  int fixedRead = 0;
  int gifticonsRead = 0;
  bool deleted = false;
  double_.onRead("sync_fixed_expenses", [&](const DoubleCall&) { ++fixedRead; });
  double_.onRead("sync_gifticons", [&](const DoubleCall&) {
    // The last table's page, once the fixed expenses have been read.
    if (++gifticonsRead != 2) return;
    EXPECT_EQ(fixedRead, 2);
    deleted = true;
    phoneChanges(PhoneChange::remove, now_);
    if (readAgainFails) double_.failReadsNext("/rest/v1/sync_fixed_expenses", 500, 1);
  });
  test::LogCapture log;
  now_ = at(3, 1, 0, 0).addMSecs(500);
  app_->dayWatch()->check();
  EXPECT_EQ(monthsPullEnded(log), 0);
  EXPECT_TRUE(deleted);
  ASSERT_TRUE(test::waitUntil([&] { return dashboardLoaded(); }));
  settle();
  if (readAgainFails) {
    EXPECT_EQ(marchHere(), Month{});
    EXPECT_EQ(marchOnBackend(), Month{});
    now_ = now_.addSecs(600);
    auto sync = container().read(syncViewModelProvider.notifier).syncNow();
    ASSERT_TRUE(test::waitUntil([&] { return sync.isReady(); }));
    ASSERT_TRUE(test::waitUntil([&] { return dashboardLoaded(); }));
    settle();
  }
  expectMarchAsThePhoneLeftIt(PhoneChange::remove);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncMonthsPullReadAgainTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "TheReadAgainFailing" : "Read");
                         });

// The month's pull has ended and the fixed expenses it is to register are read again; as that read
// is answered a long job (an import, a bulk save) takes the ledger, and the phone pauses "paper"
// while it runs. The registration writes from a copy read after the job: the pause stands on both
// sides and March is charged only for the other two.
TEST_F(SyncMonthTurnTest, APauseMadeWhileALongJobHeldTheLedgerStandsOverTheMonthsRegistration) {
  now_ = at(2, 28, 23, 50);
  openPaired();
  int gifticonsRead = 0;
  bool jobStarted = false;
  std::unique_ptr<Transaction> job;
  std::unique_ptr<Transaction::Paused> paused;
  double_.onRead("sync_gifticons", [&](const DoubleCall&) { ++gifticonsRead; });
  double_.onRead("sync_fixed_expenses", [&](const DoubleCall&) {
    // The registration's read, once the pull has read its last table; its answer comes during the job.
    if (gifticonsRead < 2 || std::exchange(jobStarted, true)) return;
    job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
    paused = std::make_unique<Transaction::Paused>(*job);
  });
  test::LogCapture log;
  now_ = at(3, 1, 0, 0).addMSecs(500);
  app_->dayWatch()->check();
  ASSERT_TRUE(test::waitUntil([&] { return job && db().turnWaiterCount() > 0; }));
  now_ = now_.addSecs(20);
  phoneChanges(PhoneChange::pause, now_);
  now_ = now_.addSecs(20);
  paused.reset();
  job->commit();
  job.reset();
  EXPECT_EQ(monthsPullEnded(log), 0);
  ASSERT_TRUE(test::waitUntil([&] { return dashboardLoaded(); }));
  settle();
  expectMarchAsThePhoneLeftIt(PhoneChange::pause);
}

// The program's own session, stored before, ends at 00:10; the lid is closed at 23:55 and the phone
// raises the rent at 23:57. The machine wakes at 07:30 on 1 March: the session is found lapsed
// before the new day's housekeeping, so nothing of March is written or sent; the next session's
// first pull brings the phone's amount, and March follows it.
TEST_F(SyncMonthTurnTest, AWakeAcrossTheMonthFindsTheSessionLapsedFirst) {
  now_ = at(2, 28, 23, 10);
  prefs_->setString(DesktopSessionViewModel::kLoginExpiresAtKey, formatTimeText(at(3, 28, 0, 0)));
  prefs_->setString(DesktopSessionViewModel::kLastRenewedDateKey, "2025-02-28");
  double_.seedTable("desktop_sessions", {QJsonObject{{"id", 1},
                                                     {"user_id", kUser},
                                                     {"device_id", kDevice},
                                                     {"created_at", backendTime(now_)},
                                                     {"expires_at", backendTime(at(3, 1, 0, 10))},
                                                     {"is_active", true}}});
  openWindow(nullptr);
  ASSERT_TRUE(test::waitUntil([&] {
    return std::holds_alternative<sync_state::Synced>(container().read(syncViewModelProvider)) && dashboardLoaded();
  }));
  settle();
  phoneChanges(PhoneChange::amount, at(2, 28, 23, 57));

  now_ = at(3, 1, 7, 30);
  QApplicationStateChangeEvent active(Qt::ApplicationActive);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &active);
  EXPECT_TRUE(std::holds_alternative<desktop_session::NeedsActivation>(container().read(desktopSessionViewModelProvider)));
  // Whatever the new day started has ended.
  test::nextTurn();
  ASSERT_TRUE(test::waitUntil([&] {
    return !std::holds_alternative<sync_state::Syncing>(container().read(syncViewModelProvider)) && dashboardLoaded();
  }));
  settle();
  EXPECT_EQ(marchHere(), Month{});
  EXPECT_EQ(marchOnBackend(), Month{});
  EXPECT_EQ(fixedOnBackend("rent")["amount"].toInteger(), 520000);
  EXPECT_EQ(fixedOnBackend("rent")["last_registered_month"].toInt(), 202502);

  // Paired again: the first pull brings the phone's amount, and March is registered from it.
  app_.reset();
  test::nextTurn();
  now_ = at(3, 1, 7, 40);
  session_ = std::make_shared<DesktopSessionViewModel>(desktop_session::NeedsActivation{});
  openWindow(session_);
  session_->setState(test::activeSession());
  auto first = container().read(syncViewModelProvider.notifier).startDesktopSync();
  ASSERT_TRUE(test::waitUntil([&] { return first.isReady(); }));
  container().invalidate(dashboardViewModelProvider);
  ASSERT_TRUE(test::waitUntil([&] { return dashboardLoaded(); }));
  settle();
  expectMarchAsThePhoneLeftIt(PhoneChange::amount);
}

// A fixed expense saved here in the day waits for its month's payment until the dashboard reads
// again, the next morning; the phone deletes it in the evening, after this PC's last pull. The day
// watch finds the 28th: March is registered only from a pull begun on that day, which brings the
// delete, so nothing is charged for it and it stays deleted on both sides. A new day on which no
// fixed expense of the session's account waits pulls nothing: another account's, synced here
// before and not registered for March, waits for that account's own session.
TEST_F(SyncMonthTurnTest, ANewDayRegistersAFixedExpenseSavedHereOnlyAfterAPull) {
  const Month march{{"gym", {kFee}}, {"paper", {kFee}}, {"rent", {kFee}}};
  now_ = at(3, 26, 9, 0);
  openPaired();
  ASSERT_TRUE(test::waitUntil([&] { return dashboardLoaded(); }));
  settle();
  ASSERT_EQ(marchHere(), march);
  db().execute("INSERT INTO fixed_expenses (id, name, amount, payment_day, last_registered_month, created_at, " +
                   schema::fixedExpenseAccountColumn() + ") VALUES ('lesson', 'lesson', 30000, 5, 202502, 0, ?)",
               {QString("someone-else")});
  test::LogCapture log;
  now_ = at(3, 27, 0, 0).addMSecs(500);
  app_->dayWatch()->check();
  ASSERT_TRUE(test::waitUntil([&] { return dashboardLoaded(); }));
  settle();
  EXPECT_FALSE(log.contains("pulling before the fixed expenses are registered"));

  now_ = at(3, 27, 10, 0);
  const FixedExpense club =
      FixedExpense::create({.name = "club", .amount = 30000, .paymentDay = 5}, now_.toMSecsSinceEpoch());
  ASSERT_TRUE(container().read(fixedExpenseRepositoryProvider)->save(club).isSuccess());
  settle();
  QJsonObject there = fixedOnBackend(club.id);
  ASSERT_FALSE(there.isEmpty());
  now_ = at(3, 27, 23, 50);
  there.remove("sync_version");
  there["deleted_at"] = backendTime(now_);
  there["updated_at"] = backendTime(now_);
  sync_.write("sync_fixed_expenses", {there});

  now_ = at(3, 28, 0, 0).addMSecs(500);
  app_->dayWatch()->check();
  // Whatever the new day started has ended.
  test::nextTurn();
  ASSERT_TRUE(test::waitUntil([&] {
    return !std::holds_alternative<sync_state::Syncing>(container().read(syncViewModelProvider)) && dashboardLoaded();
  }));
  settle();
  EXPECT_EQ(failedTables(), 0);
  EXPECT_EQ(marchHere(), march);
  EXPECT_EQ(marchOnBackend(), march);
  EXPECT_EQ(localCount("fixed_expenses", QString("id = '%1' AND deleted_at IS NOT NULL").arg(club.id)), 1);
  EXPECT_FALSE(fixedOnBackend(club.id)["deleted_at"].isNull());
}

}  // namespace
}  // namespace brumelo
