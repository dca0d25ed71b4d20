// A window left open for days, sharing its ledger with the phone: the month's fixed expenses are
// registered once across both devices, whichever registered first and in whichever order the rows
// come down, and the day, the month and the year move on at local midnight (or when the clock is
// set back) as at a new start. The clock is the container's; its changes are looked at when the
// application becomes active again, as after a sleep.
#include <QApplicationStateChangeEvent>
#include <QCoreApplication>
#include <QFile>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

#include "core/calendar.h"
#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "core/time_text.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/dashboard/presentation/dashboard_card.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/dashboard/presentation/desktop_dashboard_wrapper.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/fixed_expense/domain/fixed_expense_registration_hold.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/presentation/day_watch.h"
#include "features/main/presentation/desktop_tabs.h"
#include "features/main/presentation/selected_tab_index.h"
#include "features/statistics/presentation/desktop_stats_wrapper.h"
#include "features/calendar/presentation/calendar_month_grid.h"
#include "features/dashboard/domain/dashboard_providers.h"
#include "features/expense_entry/presentation/desktop_expense_entry_screen.h"
#include "features/main/presentation/desktop_router.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "features/sync/presentation/sync_view_model.h"
#include "services/expense_data_version.h"
#include "support/active_session.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/log_capture.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "widgets/unreadable_rows_note.h"

namespace brumelo {
namespace {

using test::runUntil;

using test::activeSession;

class DayAndMonthTest : public test::LedgerTest {
 protected:
  ~DayAndMonthTest() override {
    app.reset();
    test::nextTurn();
  }

  // The window over a ledger holding the fixed expenses "월세" (50,000 on the 31st) and "통신"
  // (30,000 on the 3rd), with a budget of 2,540,000; the session starts in `session`.
  void open(DesktopSessionUiState session, const QString& interfaceLanguage = QStringLiteral("ko")) {
    QFile::remove(folder.filePath("prefs.json"));
    prefs = std::make_shared<PreferenceStore>(folder.filePath("prefs.json"));
    prefs->setString("selected_currency", "KRW");
    prefs->setString("selected_language", interfaceLanguage);
    sessionModel = std::make_shared<DesktopSessionViewModel>(session);
    const SyncViewModel::Pull pull = [this]() -> QCoro::Task<Result<SyncResult>> {
      SyncResult result{0, phonePull ? phonePull() : 0, {}, {}};
      result.account = backend ? backend->userId() : QString();
      result.startedAt = now;
      co_return Result<SyncResult>::success(result);
    };
    // The real sync service over the pull above, of the push's account: a session's start switches
    // the push on with its resend held, a pull folds a month registered on both devices, a pull of
    // the session lets the month's registration go, and a pull that ended lets the rows left to
    // send go up.
    auto service = std::make_shared<SyncService>(
        SyncPulls{pull, pull, {}, {}},
        SyncPushControl{
            [this](bool active) { pushService().setSessionActive(active, SyncPushService::Resend::later); },
            [this] { return pushService().session(); },
            [this](quint64 pulledIn, const QStringList& failedTables) {
              return pushService().releaseResend(pulledIn, failedTables);
            },
            [this](quint64 pulledIn, SyncResult pulled) -> QCoro::Task<> {
              foldPulledFixedExpenseRegistrations(container(), pulled.account, pulled.failedTableNames,
                                                  pulled.paymentMonths);
              if (pulledIn == pushService().session() && pushService().isSessionActive()) {
                settleFixedExpenseRegistration(container(), pulled.failedTableNames, pulled.startedAt);
              }
              co_return;
            }});
    sync = std::make_shared<SyncViewModel>(service, nullptr, std::chrono::milliseconds(0));
    resetLedger({sharedPreferencesProvider.overrideWithValue(prefs),
                 desktopSessionViewModelProvider.overrideWithValue(sessionModel),
                 syncViewModelProvider.overrideWithValue(sync),
                 clockProvider.overrideWithValue(Clock([this] { return now; }))});
    for (const char* table : {"expenses", "fixed_expenses", "budgets", "monthly_budget_history"}) {
      db().execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    }
    backend = recordPushes();
    rent = storeFixed("rent", "월세", 50000, 31);
    phone = storeFixed("phone", "통신", 30000, 3);
    ASSERT_TRUE(container()
                    .read(budgetRepositoryProvider)
                    ->save({std::nullopt, 2540000, 0, 0, std::nullopt, std::nullopt})
                    .isSuccess());
    if (!pushOnAtStart) pushService().setSessionActive(false);
    app = std::make_unique<BrumeloDesktopApp>(container(), BrumeloDesktopApp::defaultScreens());
    app->resize(1200, 800);
    app->show();
    // Behind the login gate no dashboard is made.
    if (!std::holds_alternative<desktop_session::NeedsLogin>(session)) {
      ASSERT_TRUE(runUntil([&] { return loaded() != nullptr; }));
    }
  }

  FixedExpense storeFixed(const QString& id, const QString& name, qint64 amount, int day) {
    FixedExpense f;
    f.id = id;
    f.name = name;
    f.amount = amount;
    f.paymentDay = day;
    f.categoryId = QStringLiteral("food");
    f.createdAt = now.toMSecsSinceEpoch();
    EXPECT_TRUE(container().read(fixedExpenseRepositoryProvider)->save(f).isSuccess());
    return f;
  }

  // The phone's registration of `f` for the month of `date`, as a pull stores it.
  void storePhoneRegistration(const FixedExpense& f, const QString& cloudId, const QDate& date,
                              const QDateTime& createdAt) {
    const QString created = formatTimeText(createdAt);
    db().execute(
        "INSERT INTO expenses (store, amount, categoryId, date, is_fixed_expense, fixed_expense_id, created_at, "
        "updated_at, cloud_id) VALUES (?, ?, 'food', ?, 1, ?, ?, ?, ?)",
        {f.name, static_cast<double>(f.amount), calendar::startOfDay(date).toMSecsSinceEpoch(), f.id, created,
         created, cloudId});
  }

  void spend(qint64 amount, const QDateTime& when) {
    Expense e;
    e.store = QStringLiteral("편의점");
    e.amount = static_cast<double>(amount);
    e.categoryId = QStringLiteral("food");
    e.date = when.toMSecsSinceEpoch();
    ASSERT_TRUE(container().read(expenseRepositoryProvider)->save(e).isSuccess());
    notifyExpenseDataChanged(container());  // as the entry screen does
  }

  // The live registrations of `f` in the month of `day`, by cloud id.
  std::set<QString> registrations(const FixedExpense& f, const QDate& day) {
    std::set<QString> out;
    const auto span = calendar::monthSpan(day.year(), day.month());
    for (const Row& row : db().query("SELECT cloud_id FROM expenses WHERE fixed_expense_id = ? AND deleted_at IS NULL "
                                     "AND date >= ? AND date < ?",
                                     {f.id, span.start.toMSecsSinceEpoch(), span.end.toMSecsSinceEpoch()})) {
      out.insert(row.value("cloud_id").text().value_or(QString()));
    }
    return out;
  }

  // The month stamp of `f` the backend was last sent.
  std::optional<qint64> stampOnBackend(const FixedExpense& f) {
    std::optional<qint64> stamp;
    for (const auto& call : backend->upserts()) {
      if (call.backendTable == "sync_fixed_expenses" && call.row.value("cloud_id").text() == f.id) {
        stamp = call.row.value("last_registered_month").integer();
      }
    }
    return stamp;
  }
  // The local row of `cloudId`.
  Expense expenseOf(const QString& cloudId) {
    const auto row = db().queryFirst("SELECT * FROM expenses WHERE cloud_id = ?", {cloudId});
    return row ? Expense::fromMap(*row) : Expense{};
  }

  // The registrations of `f` live on the backend, over those it held before the pushes.
  std::set<QString> onBackend(const FixedExpense& f, std::set<QString> live) {
    return backend->liveAfter("sync_expenses", std::move(live),
                              [&](const Row& row) { return row.value("fixed_expense_id").text() == f.id; });
  }

  const DashboardUiState::Loaded* loaded() {
    return container().read(dashboardViewModelProvider).as<DashboardUiState::Loaded>();
  }
  DesktopDashboardWrapper* dashboard() { return app->findChild<DesktopDashboardWrapper*>(); }
  QString dateLine() { return dashboard()->findChild<QLabel*>("dateLine")->text(); }
  QString yearlyTitle() { return dashboard()->findChild<DashboardCard*>("yearlyTrendPanel")->title(); }

  // The clock reads `time`; the application comes to the front, as after a sleep.
  void moveClockTo(const QDateTime& time) {
    now = time;
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &active);
  }

  test::ScopedAppLanguage language;  // the root view sets it
  QTemporaryDir folder;
  QDateTime now = calendar::localDateTime(2027, 12, 10, 9, 0);
  std::shared_ptr<PreferenceStore> prefs;
  std::shared_ptr<DesktopSessionViewModel> sessionModel;
  std::shared_ptr<SyncViewModel> sync;
  std::shared_ptr<test::RecordingPushBackend> backend;
  std::function<int()> phonePull;
  bool pushOnAtStart = true;  // false: the window opens with no session switching the push on
  FixedExpense rent;
  FixedExpense phone;
  std::unique_ptr<BrumeloDesktopApp> app;
};

// The phone registered December; the program starts with a stored session, so its dashboard is
// made before the session's first pull. The month is registered after that pull, which brought
// the phone's rows: one registration each, and nothing of ours goes up.
TEST_F(DayAndMonthTest, WithAStoredSessionTheMonthIsRegisteredAfterTheFirstPull) {
  open(desktop_session::Loading{});
  EXPECT_TRUE(registrations(rent, now.date()).empty());
  phonePull = [&] {
    storePhoneRegistration(rent, "phone-rent", QDate(2027, 12, 31), now.addSecs(-3600));
    return 1;
  };
  sessionModel->setState(activeSession());
  auto first = sync->startDesktopSync();
  ASSERT_TRUE(runUntil([&] { return first.isReady(); }));
  EXPECT_EQ(registrations(rent, now.date()), std::set<QString>{"phone-rent"});
  // What the pull did not bring is registered here, once, and goes up.
  ASSERT_EQ(registrations(phone, now.date()).size(), 1u);
  const QString ours = *registrations(phone, now.date()).begin();
  EXPECT_TRUE(runUntil([&] { return onBackend(phone, {}) == std::set<QString>{ours}; }));
  EXPECT_EQ(onBackend(rent, {"phone-rent"}), std::set<QString>{"phone-rent"});
  ASSERT_TRUE(runUntil([&] { return loaded() && loaded()->dailyBudget.fixedExpenseTotal == 0; }));
  EXPECT_EQ(container().read(expenseRepositoryProvider)->getCurrentMonthFixedExpenseSpent().data(), 80000);
}

// A sign-in from the login gate: the month is registered once the new session's first pull has
// brought the phone's registration, so nothing of ours goes up only to be folded away.
TEST_F(DayAndMonthTest, AfterASignInTheMonthIsRegisteredAfterTheFirstPull) {
  open(desktop_session::NeedsLogin{});
  sessionModel->setState(desktop_session::Loading{});  // the sign-in runs
  sessionModel->setState(activeSession());
  ASSERT_TRUE(runUntil([&] { return app->findChild<DesktopDashboardWrapper*>() != nullptr; }));
  test::nextTurn();
  EXPECT_TRUE(registrations(rent, now.date()).empty());
  phonePull = [&] {
    storePhoneRegistration(rent, "phone-rent", QDate(2027, 12, 31), now.addSecs(-3600));
    return 1;
  };
  auto first = sync->startDesktopSync();
  ASSERT_TRUE(runUntil([&] { return first.isReady(); }));
  EXPECT_EQ(registrations(rent, now.date()), std::set<QString>{"phone-rent"});
  ASSERT_EQ(registrations(phone, now.date()).size(), 1u);
  EXPECT_TRUE(runUntil([&] { return onBackend(phone, {}).size() == 1 && pushService().pendingRows() == 0; }));
  for (const auto& call : backend->calls) {
    EXPECT_FALSE(call.backendTable == "sync_expenses" && call.row.value("fixed_expense_id").text() == rent.id);
  }
}

// The phone's registration of December comes down with a later pull, after this window had
// registered the month: the first registered stays, here and on the backend.
TEST_F(DayAndMonthTest, ARegistrationPulledAfterOursIsFoldedIntoTheFirstOnBothSides) {
  open(activeSession());
  ASSERT_TRUE(runUntil([&] { return registrations(rent, now.date()).size() == 1; }));
  const QString ours = *registrations(rent, now.date()).begin();
  ASSERT_TRUE(runUntil([&] { return onBackend(rent, {}) == std::set<QString>{ours}; }));
  phonePull = [&] {
    storePhoneRegistration(rent, "phone-rent", QDate(2027, 12, 31), now.addSecs(3600));
    return 1;
  };
  auto later = sync->syncNow();
  ASSERT_TRUE(runUntil([&] { return later.isReady(); }));
  EXPECT_EQ(registrations(rent, now.date()), std::set<QString>{ours});
  EXPECT_TRUE(runUntil([&] { return onBackend(rent, {ours, "phone-rent"}) == std::set<QString>{ours}; }));
  ASSERT_TRUE(runUntil([&] { return loaded() && loaded()->dailyBudget.fixedExpenseTotal == 0; }));
  EXPECT_EQ(container().read(expenseRepositoryProvider)->getCurrentMonthFixedExpenseSpent().data(), 80000);
}

// The PC session lapsed, or was never paired: the window registers nothing while it stands behind
// the pairing, since the phone may have registered the month or changed its fixed expenses. Once
// the session's first pull has brought them, December is registered from what it brought and goes
// up with its stamps, one row each, whether the pull brings nothing or the phone's fixed expenses
// stamped November.
TEST_F(DayAndMonthTest, WithoutASessionTheMonthWaitsForTheFirstPullThenGoesUpWithItsStamps) {
  for (const bool pullBringsStamps : {false, true}) {
    SCOPED_TRACE(pullBringsStamps ? "the pull brings the phone's stamps" : "the pull brings nothing");
    pushOnAtStart = false;
    phonePull = nullptr;
    open(desktop_session::NeedsActivation{});
    test::nextTurn();
    EXPECT_TRUE(registrations(rent, now.date()).empty());
    EXPECT_TRUE(registrations(phone, now.date()).empty());
    if (pullBringsStamps) {
      phonePull = [&] {
        // As a pull stores the backend's newer copies: over the local rows, their marks cleared.
        db().execute(
            "UPDATE fixed_expenses SET last_registered_month = 202711, is_dirty = 0, dirty_user_id = NULL");
        return 2;
      };
    }
    sessionModel->setState(activeSession());
    auto first = sync->startDesktopSync();
    ASSERT_TRUE(runUntil([&] { return first.isReady(); }));
    ASSERT_EQ(registrations(rent, now.date()).size(), 1u);
    ASSERT_EQ(registrations(phone, now.date()).size(), 1u);
    const QString ourRent = *registrations(rent, now.date()).begin();
    const QString ourPhone = *registrations(phone, now.date()).begin();
    EXPECT_TRUE(runUntil([&] {
      return onBackend(rent, {}) == std::set<QString>{ourRent} && onBackend(phone, {}) == std::set<QString>{ourPhone} &&
             stampOnBackend(rent) == 202712 && stampOnBackend(phone) == 202712;
    }));
    EXPECT_TRUE(runUntil([&] { return pushService().pendingRows() == 0; }));
    app.reset();
    test::nextTurn();
  }
}

// November's payments paid late and moved into December by the user, one on the phone and one
// here, stay beside December's own registrations, here and on the backend.
TEST_F(DayAndMonthTest, LastMonthsPaymentMovedIntoThisMonthStaysBesideThisMonths) {
  open(activeSession());
  ASSERT_TRUE(runUntil([&] {
    return registrations(rent, now.date()).size() == 1 && registrations(phone, now.date()).size() == 1;
  }));
  const QString ourRent = *registrations(rent, now.date()).begin();
  const QString ourPhone = *registrations(phone, now.date()).begin();
  ASSERT_TRUE(runUntil([&] { return onBackend(rent, {}).size() == 1 && onBackend(phone, {}).size() == 1; }));
  // The phone bill of November (due on the 3rd), moved here to 2 December.
  storePhoneRegistration(phone, "november-phone", QDate(2027, 11, 3), calendar::localDateTime(2027, 11, 1, 9, 0));
  Expense moved = expenseOf("november-phone");
  moved.date = calendar::localDateTime(2027, 12, 2).toMSecsSinceEpoch();
  moved.memo = QStringLiteral("11월분, 늦게 냄");
  ASSERT_TRUE(container().read(expenseRepositoryProvider)->update(moved).isSuccess());
  // The rent of November (due on the 30th, its last day), moved on the phone to 1 December.
  phonePull = [&] {
    storePhoneRegistration(rent, "november-rent", QDate(2027, 12, 1), calendar::localDateTime(2027, 11, 1, 9, 0));
    db().execute("UPDATE expenses SET updated_at = ? WHERE cloud_id = 'november-rent'",
                 {formatTimeText(calendar::localDateTime(2027, 12, 1, 20, 0))});
    return 1;
  };
  auto later = sync->syncNow();
  ASSERT_TRUE(runUntil([&] { return later.isReady(); }));
  EXPECT_TRUE(runUntil([&] { return pushService().pendingRows() == 0; }));
  EXPECT_EQ(registrations(rent, now.date()), (std::set<QString>{ourRent, "november-rent"}));
  EXPECT_EQ(registrations(phone, now.date()), (std::set<QString>{ourPhone, "november-phone"}));
  EXPECT_EQ(onBackend(rent, {"november-rent"}), (std::set<QString>{ourRent, "november-rent"}));
  EXPECT_EQ(onBackend(phone, {}), (std::set<QString>{ourPhone, "november-phone"}));
}

// This window's registration of December corrected by hand (52,300, "actual bill"), and the
// phone's untouched one, registered earlier and uploaded later: the correction stays on both
// sides and the phone's duplicate goes.
TEST_F(DayAndMonthTest, AHandEditedRegistrationOutlivesTheOtherDevicesUntouchedDuplicate) {
  open(activeSession());
  ASSERT_TRUE(runUntil([&] { return registrations(rent, now.date()).size() == 1; }));
  const QString ours = *registrations(rent, now.date()).begin();
  now = now.addSecs(600);
  Expense corrected = expenseOf(ours);
  corrected.amount = 52300;
  corrected.memo = QStringLiteral("actual bill");
  ASSERT_TRUE(container().read(expenseRepositoryProvider)->update(corrected).isSuccess());
  phonePull = [&] {
    storePhoneRegistration(rent, "phone-rent", QDate(2027, 12, 31), now.addSecs(-7200));
    return 1;
  };
  auto later = sync->syncNow();
  ASSERT_TRUE(runUntil([&] { return later.isReady(); }));
  EXPECT_EQ(registrations(rent, now.date()), std::set<QString>{ours});
  EXPECT_EQ(expenseOf(ours).amount, 52300.0);
  EXPECT_TRUE(runUntil([&] { return onBackend(rent, {"phone-rent"}) == std::set<QString>{ours}; }));
  double sent = 0;
  for (const auto& call : backend->upserts()) {
    if (call.row.value("cloud_id").text() == ours) sent = call.row.value("amount").real().value_or(0);
  }
  EXPECT_EQ(sent, 52300.0);
}

// An expense form opened at 23:59 and saved at 00:01: once the day has moved on, its date chip
// no longer says today, and the expense is saved on the day the chip shows.
TEST_F(DayAndMonthTest, AnEntryFormOpenAcrossMidnightShowsAndSavesItsOwnDay) {
  now = calendar::localDateTime(2028, 1, 31, 23, 59);
  open(activeSession());
  desktopRouter(container()).push(QStringLiteral("/expense/add"));
  DesktopExpenseEntryScreen* screen = nullptr;
  ASSERT_TRUE(runUntil([&] { return (screen = app->findChild<DesktopExpenseEntryScreen*>()) != nullptr; }));
  auto* chip = screen->findChild<QPushButton*>("dateButton");
  ASSERT_TRUE(runUntil([&] { return chip->isVisible(); }));
  EXPECT_EQ(chip->text(), "오늘");

  moveClockTo(calendar::localDateTime(2028, 2, 1, 0, 1));
  EXPECT_EQ(chip->text(), "어제");
  test::saveScreenshot(screen, QStringLiteral("entry_form_after_midnight"));
  auto* amount = screen->findChild<QLineEdit*>("amountField");
  amount->setFocus();
  for (const QChar ch : QStringLiteral("12000")) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(amount, &key);
  }
  auto* category = screen->findChild<QComboBox*>("categoryDropdown");
  category->setCurrentIndex(0);
  emit category->activated(0);
  screen->findChild<QPushButton*>("saveButton")->click();
  ASSERT_TRUE(runUntil([&] { return db().queryFirst("SELECT date FROM expenses WHERE amount = 12000").has_value(); }));
  const qint64 saved = *db().queryFirst("SELECT date FROM expenses WHERE amount = 12000")->value("date").integer();
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(saved).date(), QDate(2028, 1, 31));
}

// A window opened on 31 January 2028 at 23:59 and left open: at midnight it shows 1 February, with
// February's fixed expenses registered once and today's figures of the new day; left open into a
// new year, the yearly trend is the new year's; a clock set back a day goes back a day. A look on
// the same day changes nothing.
TEST_F(DayAndMonthTest, TheDayMonthAndYearMoveOnWhileTheWindowStaysOpen) {
  for (const char* lang : {"ko", "ja", "en"}) {
    SCOPED_TRACE(lang);
    now = calendar::localDateTime(2028, 1, 31, 23, 59);
    open(activeSession(), QString::fromLatin1(lang));
    spend(30000, now.addSecs(-60));
    // A row of January stored with the wrong kinds: the tab's note counts it in January only.
    db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('synced', 'abc', 'food', ?)",
                 {calendar::localDateTime(2028, 1, 15).toMSecsSinceEpoch()});
    notifyExpenseDataChanged(container());
    ASSERT_TRUE(runUntil([&] { return loaded() && loaded()->dailyBudget.spentToday == 30000; }));
    EXPECT_EQ(dateLine(), "2028년 1월 31일");
    ASSERT_TRUE(runUntil([&] { return dashboard()->unreadableNote()->count() == 1; }));
    EXPECT_EQ(app->dayWatch()->timer().interval(), 60500);  // armed to just past midnight
    test::saveScreenshot(app.get(), QStringLiteral("dashboard_before_midnight_%1").arg(lang));

    // The calendar and the statistics tab show this month.
    container().read(selectedTabIndexProvider.notifier).setState(kCalendarTab);
    test::nextTurn();
    auto* calendarGrid = app->findChild<CalendarMonthGrid*>();
    ASSERT_NE(calendarGrid, nullptr);
    ASSERT_TRUE(runUntil([&] { return calendarGrid->content().today == QDate(2028, 1, 31); }));
    container().read(selectedTabIndexProvider.notifier).setState(kStatsTab);
    test::nextTurn();
    auto* stats = app->findChild<DesktopStatsWrapper*>();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->selectedMonth(), 1);
    container().read(selectedTabIndexProvider.notifier).setState(kDashboardTab);
    test::nextTurn();

    test::LogCapture log;
    moveClockTo(calendar::localDateTime(2028, 1, 31, 23, 59, 30));
    EXPECT_FALSE(log.contains("[Desktop] New day"));

    moveClockTo(calendar::localDateTime(2028, 2, 1, 0, 0, 44));
    EXPECT_EQ(dateLine(), "2028년 2월 1일");
    ASSERT_TRUE(runUntil([&] {
      return loaded() && loaded()->dailyBudget.date.date() == QDate(2028, 2, 1) &&
             registrations(phone, now.date()).size() == 1;
    }));
    EXPECT_EQ(registrations(rent, now.date()).size(), 1u);
    const DailyBudgetEntity feb = loaded()->dailyBudget;
    EXPECT_EQ(feb.spentToday, 0);
    EXPECT_EQ(feb.remainingDays, 29);
    EXPECT_EQ(feb.dailyLimit, 84828);  // (2,540,000 − 80,000) / 29
    EXPECT_EQ(feb.remainingBudget, 84828);
    EXPECT_EQ(yearlyTitle(), "2028년 월별 지출 추이");
    EXPECT_TRUE(runUntil([&] { return dashboard()->unreadableNote()->count() == 0; }));
    test::saveScreenshot(app.get(), QStringLiteral("dashboard_after_midnight_%1").arg(lang));
    // The calendar's and the expense table's month, and the statistics tab's, were this month's:
    // they are February's.
    EXPECT_EQ(container().read(selectedMonthProvider).date(), QDate(2028, 2, 1));
    EXPECT_EQ(stats->selectedMonth(), 2);
    container().read(selectedTabIndexProvider.notifier).setState(kCalendarTab);
    EXPECT_TRUE(runUntil([&] {
      return calendarGrid->content().today == QDate(2028, 2, 1) && calendarGrid->content().month == QDate(2028, 2, 1);
    }));
    container().read(selectedTabIndexProvider.notifier).setState(kDashboardTab);
    test::nextTurn();

    // A write later in the day keeps the new day's date line.
    spend(5000, now);
    ASSERT_TRUE(runUntil([&] { return loaded()->dailyBudget.spentToday == 5000; }));
    EXPECT_EQ(dateLine(), "2028년 2월 1일");

    // The clock set back a day is a change of day too.
    moveClockTo(calendar::localDateTime(2028, 1, 31, 23, 0));
    EXPECT_EQ(dateLine(), "2028년 1월 31일");
    ASSERT_TRUE(runUntil([&] { return loaded() && loaded()->dailyBudget.date.date() == QDate(2028, 1, 31); }));
    EXPECT_EQ(loaded()->dailyBudget.spentToday, 30000);
    EXPECT_EQ(registrations(rent, now.date()).size(), 1u);

    // Into a new year: the trend follows.
    moveClockTo(calendar::localDateTime(2028, 12, 31, 23, 59));
    moveClockTo(calendar::localDateTime(2029, 1, 1, 0, 1));
    EXPECT_EQ(yearlyTitle(), "2029년 월별 지출 추이");
    EXPECT_EQ(dateLine(), "2029년 1월 1일");
    app.reset();
    test::nextTurn();
  }
}

TEST(DayWatchTest, WaitsUntilJustPastTheNextLocalMidnightAtMostTenMinutes) {
  EXPECT_EQ(DayWatch::waitFrom(calendar::localDateTime(2028, 1, 31, 23, 59)), std::chrono::milliseconds(60500));
  EXPECT_EQ(DayWatch::waitFrom(calendar::localDateTime(2028, 1, 31, 9, 0)), DayWatch::kLongestWait);
  // Seoul has no clock change; the wait is from the clock's own time of day.
  EXPECT_EQ(DayWatch::waitFrom(calendar::localDateTime(2028, 2, 29, 23, 59, 59, 900)), std::chrono::milliseconds(600));
}

}  // namespace
}  // namespace brumelo
