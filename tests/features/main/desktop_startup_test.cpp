/*
 * Runs the desktop start-up against ledger and preference files on disk and checks what it stores,
 * repairs, logs and shows, up to the order in which a closed window is torn down. Some tests run
 * only the preparation through prepare(), some call the budget history repair directly, and others
 * run the whole start-up in a window. The first and last kinds build on options(), which fixes the
 * session, the device locale and the clock. Calling prepare() again plays a second launch: the
 * container is new, while the files and, unless a test replaces it, the preference store carry
 * over.
 */
#include "features/main/domain/desktop_startup.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QCoroSignal>

#include <sys/fsuid.h>
#include <unistd.h>

#include <QDirIterator>

#include "core/error.h"
#include "data/data_providers.h"
#include "features/expense/data/expense_repository_provider.h"
#include "l10n/failure_text.h"
#include "widgets/standing_message_bar.h"
#include "core/preference_store.h"
#include "core/platform/device_locale.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/main/presentation/desktop_router.h"
#include "features/main/presentation/desktop_routes.h"
#include "main_desktop.h"
#include "services/app_config_service.h"
#include "services/category_service.h"
#include "services/device_id_service.h"
#include "support/active_session.h"
#include "support/event_loop.h"
#include "support/file_mode.h"
#include "support/ledger_fixture.h"
#include "support/log_capture.h"
#include "support/scoped_app_language.h"

namespace brumelo {
namespace {

class DesktopStartupTest : public test::LedgerTest {
 protected:
  // options() hands out this same store, so a test can put values in before a launch and read the
  // results from it afterwards.
  DesktopStartupTest() { prefs = std::make_shared<PreferenceStore>(support_.filePath("prefs.json")); }

  // A launch on a computer whose locale is `deviceLocale` (Japan by default: yen), signed in.
  StartupOptions options(const QString& deviceLocale = "ja_JP") {
    StartupOptions o;
    o.overrides.push_back(test::activeSessionOverride());
    // The member is read when the start-up asks for it, not when the options are built, so a store
    // put into prefs between launches is picked up. The lambda holds the fixture's pointer and
    // must not outlive it.
    o.openPreferences = [this] { return prefs; };
    o.overrides.push_back(deviceLocaleProvider.overrideWithValue(DeviceLocale{deviceLocale, {}}));
    // A fixed time lets the stored first-launch date be compared to the millisecond.
    o.overrides.push_back(
        clockProvider.overrideWithValue(Clock([] { return QDateTime(QDate(2025, 3, 4), QTime(9, 15, 2, 123)); })));
    return o;
  }

  // Each preparation is a launch of its own: a new root container over the same files.
  std::shared_ptr<PreferenceStore> prepare(StartupOptions o) {
    // Copied because o is moved away below, while the container needs the overrides before that.
    // The preference store is added to the copy, so it is already in the container when the
    // preparation begins.
    std::vector<Override> overrides = o.overrides;
    overrides.push_back(sharedPreferencesProvider.overrideWithValue(o.openPreferences()));
    resetLedger(std::move(overrides));
    // The lambda moves o out, so it can be called once only.
    test::runUntilFinished([&] { return prepareApplication(container(), std::move(o)); });
    return container().read(sharedPreferencesProvider);
  }

  // Runs the whole start-up in `window` and waits for its root widget.
  QWidget* startIn(QMainWindow& window, StartupOptions o,
                   BrumeloDesktopApp::Screens screens = BrumeloDesktopApp::defaultScreens()) {
    // Unlike prepare(), this makes no container first. The outcome of the wait is dropped: if no
    // root widget appears, the caller gets null and has to check for it.
    runDesktopStartup(&window, std::move(o), std::move(screens));
    test::runUntil([&] { return window.centralWidget() != nullptr; });
    return window.centralWidget();
  }

  QString ledgerPath() const { return support_.filePath("brumelo/expense_database.db"); }

  // Soft-deleted rows are counted unless the condition leaves them out. The condition is pasted
  // into the SQL as it stands, and the default 1=1 keeps the clause valid. COUNT(*) gives one row
  // even for an empty table, so front() has something to return; -1 can match no expected count.
  qint64 historyRows(const QString& where = QStringLiteral("1=1")) {
    return db()
        .query("SELECT COUNT(*) AS n FROM category_budget_history WHERE " + where)
        .front()
        .value("n")
        .integer()
        .value_or(-1);
  }

  std::shared_ptr<PreferenceStore> prefs;
  test::ScopedAppLanguage language_;  // the root view sets it
};

TEST_F(DesktopStartupTest, FirstLaunchStoresFlagDateAndCurrencyOnceOnly) {
  test::LogCapture logs;
  prepare(options("ja_JP"));
  EXPECT_EQ(prefs->getBool("onboarding_completed"), true);
  EXPECT_EQ(prefs->getString("onboarding_completed_date"), QString("2025-03-04T09:15:02.123"));
  EXPECT_EQ(prefs->getString("selected_currency"), QString("JPY"));
  EXPECT_TRUE(logs.contains("[Desktop] First launch currency detected: JPY"));
  // The device id and the cached quota switch are ready before any screen.
  EXPECT_TRUE(prefs->getString("device_id").has_value());

  // A second launch on a device that now says dollars changes nothing.
  prepare(options("en_US"));
  // USD here would mean the first-launch step had run again; the stored flag is what holds it
  // back.
  EXPECT_EQ(prefs->getString("selected_currency"), QString("JPY"));
  EXPECT_EQ(prefs->getString("onboarding_completed_date"), QString("2025-03-04T09:15:02.123"));
}

// The kept session comes from the platform's credential store, an answer that takes its time: the
// ledger opens meanwhile, and the preparation ends only once the session is in place.
TEST_F(DesktopStartupTest, TheLedgerOpensWhileTheKeptSessionIsRead) {
  StartupOptions o = options();
  // The timer stays unstarted until the checks below are done, which keeps the coroutine waiting
  // at its co_await.
  QTimer answer;  // the store's answer, held until the test gives it
  answer.setSingleShot(true);
  bool sessionRead = false;
  o.initializeBackend = [&](ProviderContainer&) -> QCoro::Task<> {
    co_await qCoro(&answer, &QTimer::timeout);
    sessionRead = true;
  };
  // The steps of prepare() are repeated by hand because prepare() returns only after the
  // preparation has ended, and this test has to look at the state halfway.
  std::vector<Override> overrides = o.overrides;
  overrides.push_back(sharedPreferencesProvider.overrideWithValue(o.openPreferences()));
  resetLedger(std::move(overrides));
  test::LogCapture logs;
  bool prepared = false;
  // The coroutine reaches its captures through this lambda object, so the lambda needs a name and
  // must live until the preparation ends. A temporary would be gone by the time the coroutine
  // resumes.
  const auto run = [&]() -> QCoro::Task<> {
    co_await prepareApplication(container(), std::move(o));
    prepared = true;
  };
  const QCoro::Task<> preparing = run();
  test::nextTurn();
  // Already logged with the session still unanswered, so the ledger was opened and its history
  // repair run without waiting.
  EXPECT_EQ(logs.count("[Desktop Migration] Category budget history initialized"), 1);
  EXPECT_TRUE(prefs->getString("device_id").has_value());
  EXPECT_FALSE(prepared);
  // The first-launch step comes after the session: its flag is missing here and set once the timer
  // has fired.
  EXPECT_FALSE(prefs->getBool("onboarding_completed").has_value());

  answer.start(0);
  ASSERT_TRUE(test::waitUntil([&] { return prepared; }));
  EXPECT_TRUE(sessionRead);
  EXPECT_EQ(prefs->getBool("onboarding_completed"), true);
}

// A flag stored as false is treated like a missing one, so the currency is detected again and KRW
// gives way to USD.
TEST_F(DesktopStartupTest, OnboardingFalseCountsAsFirstLaunch) {
  prefs->setBool("onboarding_completed", false);
  prefs->setString("selected_currency", "KRW");
  prepare(options("en_US"));
  EXPECT_EQ(prefs->getString("selected_currency"), QString("USD"));
  EXPECT_EQ(prefs->getBool("onboarding_completed"), true);
}

// One category gets 0 and another 50,000, and a single row is expected in the whole table: a
// budget of 0 leaves no history.
TEST_F(DesktopStartupTest, HistoryRepairSeedsOnlyBudgetsOfOneOrMore) {
  CategoryService& service = categoryService();
  const auto categories = service.getCategories();
  ASSERT_GE(categories.size(), 3u);
  db().execute("UPDATE categories SET budget_amount = 0 WHERE id = ?", {categories[0].id});
  db().execute("UPDATE categories SET budget_amount = 50000 WHERE id = ?", {categories[1].id});
  test::LogCapture logs;
  migrateCategoryBudgetHistory(container());
  EXPECT_EQ(historyRows(), 1);
  // Seeded rows carry the 2020-01-01 baseline, not the day of the launch. LIKE leaves the fraction
  // of the second open.
  EXPECT_EQ(historyRows("category_id = '" + categories[1].id + "' AND created_at LIKE '2020-01-01T00:00:00%'"), 1);
  EXPECT_TRUE(logs.contains("[Desktop Migration] Category budget history initialized"));
}

TEST_F(DesktopStartupTest, HistorySeedingThatFailsMidwayLeavesNoneAndSeedsNextTime) {
  db().execute("UPDATE categories SET budget_amount = 1000");
  // The trigger runs after the insert and counts the new row too: the first insert sees 1 and
  // passes, the second sees 2 and aborts. ABORT undoes only the failing statement, so the first
  // row would remain if the seeding did not run as one transaction.
  db().execute(
      "CREATE TRIGGER refuse_second AFTER INSERT ON category_budget_history "
      "WHEN (SELECT COUNT(*) FROM category_budget_history) > 1 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  test::LogCapture logs;
  // The failure is logged and not thrown, so a start-up can go on and the next one tries again.
  migrateCategoryBudgetHistory(container());
  EXPECT_TRUE(logs.contains("[Desktop Migration] Category budget history migration failed: "));
  EXPECT_EQ(historyRows(), 0);

  db().execute("DROP TRIGGER refuse_second");
  migrateCategoryBudgetHistory(container());
  // One row for each category, since all of them were given a budget of 1000.
  EXPECT_EQ(historyRows(), 7);
}

// A fresh ledger has no budget to seed from. The log line tells that the repair ran, not that it
// added rows.
TEST_F(DesktopStartupTest, HistoryRepairWithNothingToSeedStillLogs) {
  test::LogCapture logs;
  migrateCategoryBudgetHistory(container());
  EXPECT_EQ(historyRows(), 0);
  EXPECT_TRUE(logs.contains("[Desktop Migration] Category budget history initialized"));
}

TEST_F(DesktopStartupTest, HistoryRepairMovesLaterDatesBackIncludingSoftDeletedRows) {
  db().execute(
      "INSERT INTO category_budget_history (category_id, budget_amount, created_at) VALUES ('food', 1, "
      "'2024-05-01T10:00:00.000')");
  db().execute(
      "INSERT INTO category_budget_history (category_id, budget_amount, created_at, deleted_at) VALUES ('food', 2, "
      "'2024-06-01T10:00:00.000', '2024-06-02T00:00:00.000')");
  test::LogCapture logs;
  migrateCategoryBudgetHistory(container());
  // The plain count includes the soft-deleted row, so 2 means that both dates were moved.
  EXPECT_EQ(historyRows("created_at LIKE '2020-01-01T00:00:00%'"), 2);
  EXPECT_TRUE(logs.contains("[Desktop Migration] Category budget history dates fixed to 2020-01-01"));

  // A capture of its own, because the first one already holds the lines of the earlier run.
  test::LogCapture second;
  migrateCategoryBudgetHistory(container());  // nothing left to change
  EXPECT_FALSE(second.contains("[Desktop Migration]"));
  EXPECT_EQ(historyRows(), 2);
}

// The 2020 row holds the repair back: once some history reaches the baseline, the later 2023 date
// stays. In the test before, no row reached it and both were moved.
TEST_F(DesktopStartupTest, HistoryAtOrBeforeTheBaselineIsLeftAlone) {
  db().execute(
      "INSERT INTO category_budget_history (category_id, budget_amount, created_at) VALUES ('food', 1, "
      "'2020-01-01T00:00:00.000')");
  db().execute(
      "INSERT INTO category_budget_history (category_id, budget_amount, created_at) VALUES ('food', 2, "
      "'2023-01-01T00:00:00.000')");
  migrateCategoryBudgetHistory(container());
  EXPECT_EQ(historyRows("created_at LIKE '2023-01-01%'"), 1);
}

// Whether there is any history is judged by live rows alone, although the date repair also moves
// soft-deleted ones. The deleted row here therefore does not stop the seeding.
TEST_F(DesktopStartupTest, OnlySoftDeletedHistoryCountsAsNoneAndSeeds) {
  CategoryService& service = categoryService();
  const auto categories = service.getCategories();
  db().execute("UPDATE categories SET budget_amount = 7000 WHERE id = ?", {categories[0].id});
  db().execute(
      "INSERT INTO category_budget_history (category_id, budget_amount, created_at, deleted_at) VALUES ('x', 1, "
      "'2024-01-01T00:00:00.000', '2024-01-02T00:00:00.000')");
  migrateCategoryBudgetHistory(container());
  EXPECT_EQ(historyRows("deleted_at IS NULL"), 1);
}

TEST_F(DesktopStartupTest, DatabaseThatCannotBeOpenedShowsTheFailureScreenAndIsLeftAsItWas) {
  // A sound ledger, to be cut short below.
  db();
  // The container that opened the ledger is replaced before the file is read and removed.
  resetLedger();
  QFile sound(ledgerPath());
  ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
  const QByteArray soundBytes = sound.readAll();
  sound.close();
  ASSERT_TRUE(QFile::remove(ledgerPath()));

  const struct {
    const char* name;
    std::optional<QByteArray> bytes;  // none: a folder where the file should be
  } cases[] = {
      {"folder", std::nullopt},
      {"garbage", QByteArray("not a ledger at all, only words ").repeated(100)},
      {"truncated", soundBytes.left(soundBytes.size() / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have left a folder or a file at this path, so both kinds are cleared;
    // the call that does not fit finds nothing to do.
    QDir(ledgerPath()).removeRecursively();
    QFile::remove(ledgerPath());
    if (c.bytes) {
      QFile f(ledgerPath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(*c.bytes);
    } else {
      ASSERT_TRUE(QDir().mkpath(ledgerPath()));
    }
    resetLedger();
    test::LogCapture logs;
    QMainWindow window;
    window.show();
    // The failure screen is a bare QLabel set as the central widget. An ordinary root widget fails
    // the cast and gives null.
    auto* label = qobject_cast<QLabel*>(startIn(window, options()));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("앱 초기화 실패: "))) << label->text().toStdString();
    EXPECT_TRUE(label->text().contains(ledgerPath())) << label->text().toStdString();
    EXPECT_TRUE(logs.contains("[Desktop] Fatal error during initialization: "));
    EXPECT_TRUE(logs.contains("[Desktop] Stack: "));
    // The folder case has no bytes to compare. The other two must be unchanged to the byte, so
    // that a damaged ledger can still be rescued by other means.
    if (c.bytes) {
      QFile after(ledgerPath());
      ASSERT_TRUE(after.open(QIODevice::ReadOnly));
      EXPECT_TRUE(after.readAll() == *c.bytes);
    }
    // SQLite keeps its rollback journal beside the database under this suffix; one left here would
    // mean that a write had been started.
    EXPECT_FALSE(QFile::exists(ledgerPath() + "-journal"));

    // The screen can still be left with the keyboard.
    window.activateWindow();
    // Qt matches shortcuts against the active window, so the key press has to wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
  }
}

TEST_F(DesktopStartupTest, DamagedPreferencesAreKeptAsideAndTheDeviceIdIsMadeOnce) {
  {
    // The enclosing block closes the file before the store below opens it.
    QFile f(support_.filePath("prefs.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x00\x01garbage{");
  }
  test::LogCapture logs;
  prefs = std::make_shared<PreferenceStore>(support_.filePath("prefs.json"));
  prepare(options());
  EXPECT_EQ(logs.count("[Prefs]"), 1);
  const QStringList kept = QDir(support_.path()).entryList({"prefs.json.damaged-*"});
  ASSERT_EQ(kept.size(), 1);
  QFile keptFile(support_.filePath(kept.front()));
  ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(keptFile.readAll(), QByteArray("\x00\x01garbage{"));

  const std::optional<QString> id = prefs->getString("device_id");
  ASSERT_TRUE(id.has_value());
  // A new store has to read the file again, so an equal id shows that it was saved and not merely
  // remembered.
  prefs = std::make_shared<PreferenceStore>(support_.filePath("prefs.json"));
  prepare(options());
  EXPECT_EQ(prefs->getString("device_id"), id);
  // The capture spans both launches, so the count staying at 1 means the second one had no
  // complaint about the preferences.
  EXPECT_EQ(logs.count("[Prefs]"), 1);
}

TEST_F(DesktopStartupTest, DeviceIdOfTheWrongTypeIsLoggedAndReplaced) {
  prefs->setInt("device_id", 424242);
  test::LogCapture logs;
  prepare(options());
  const std::optional<QString> id = prefs->getString("device_id");
  ASSERT_TRUE(id.has_value());
  EXPECT_NE(*id, QString("424242"));
  ASSERT_EQ(logs.count("[Prefs] device_id"), 1);
  EXPECT_TRUE(logs.lines().filter("[Prefs] device_id").front().contains("424242"));
}

TEST_F(DesktopStartupTest, DataFolderAndItsFilesAreOwnerOnlyNewOrOld) {
  StartupOptions o = options();
  // The default store keeps its file inside the data folder, where the modes are checked, instead
  // of the fixture's prefs.json outside it.
  o.openPreferences = [] { return PreferenceStore::openDefault(); };
  const QString folder = support_.filePath("brumelo");
  const QString prefsFile = support_.filePath("brumelo/shared_preferences.json");
  // The options are passed as a copy, so the same ones serve the second launch.
  prepare(o);
  EXPECT_EQ(test::fileMode(folder), 0700);
  EXPECT_EQ(test::fileMode(ledgerPath()), 0600);
  EXPECT_EQ(test::fileMode(prefsFile), 0600);

  // As an older version left them.
  resetLedger();
  ASSERT_TRUE(test::setFileMode(folder, 0755));
  ASSERT_TRUE(test::setFileMode(ledgerPath(), 0644));
  ASSERT_TRUE(test::setFileMode(prefsFile, 0644));
  prepare(o);
  EXPECT_EQ(test::fileMode(folder), 0700);
  EXPECT_EQ(test::fileMode(ledgerPath()), 0600);
  EXPECT_EQ(test::fileMode(prefsFile), 0600);
}

// Root passes every permission check, so while it lives this thread's file accesses are checked
// as another account's that owns the files: a read-only file or folder is then read-only for the
// program too.
class CheckedAsOwner {
 public:
  // Under an ordinary account nothing is changed, since permission checks already apply to it. For
  // root, the whole tree, hidden entries included, is handed over before the switch, because
  // changing owners needs root's rights.
  CheckedAsOwner(const QString& root) : active_(::geteuid() == 0) {
    if (!active_) return;
    QStringList paths{root};
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) paths << it.next();
    for (const QString& path : paths) EXPECT_EQ(::chown(QFile::encodeName(path).constData(), kOwner, kOwner), 0);
    ::setfsuid(kOwner);
  }
  ~CheckedAsOwner() {
    // The files keep their new owner. Root reaches them regardless, and the next object hands the
    // tree over again.
    if (active_) ::setfsuid(0);
  }

 private:
  // Must not be 0: with root's id the permission checks would be passed over again.
  static constexpr uid_t kOwner = 65534;
  bool active_;
};

TEST_F(DesktopStartupTest, AReadOnlyLedgerStartsSaysSoAndEveryWriteTellsItAgain) {
  test::LogCapture logs;
  prepare(options());  // an earlier launch left the ledger and the preferences
  const QString folder = support_.filePath("brumelo");
  struct Case {
    const char* name;
    int folderMode;
    int fileMode;
  };
  // In the second case the file itself may be written, but SQLite has to create its journal beside
  // it, which a 0500 folder refuses.
  for (const Case& c : {Case{"read-only file", 0700, 0400}, Case{"read-only folder", 0500, 0600}}) {
    SCOPED_TRACE(c.name);
    // A file already open for writing stays writable after a mode change, so the databases are
    // closed first and opened again under the new modes.
    container_.reset();
    closeSharedDatabases();
    ASSERT_TRUE(test::setFileMode(ledgerPath(), c.fileMode));
    ASSERT_TRUE(test::setFileMode(folder, c.folderMode));
    {
      // The block ends this before the modes are restored. The window below is declared later and
      // is therefore destroyed while the checks still apply.
      CheckedAsOwner owner(support_.path());
      prepare(options());
      EXPECT_TRUE(container().read(ledgerReadOnlyProvider));
      EXPECT_TRUE(logs.contains("[Desktop] The ledger cannot be written"));
      // Start-up makes them owner-only, never writable where they were not.
      EXPECT_EQ(test::fileMode(ledgerPath()), c.fileMode);
      EXPECT_EQ(test::fileMode(folder), c.folderMode);

      Expense expense;
      expense.store = "Cafe";
      expense.amount = 4500;
      expense.categoryId = "food";
      expense.date = QDateTime(QDate(2025, 3, 4), QTime(9, 0)).toMSecsSinceEpoch();
      const Result<qint64> saved = container().read(expenseRepositoryProvider)->save(expense);
      // The refused write comes back as a failed Result, not as an exception, and has to be one
      // before its cause is read.
      ASSERT_TRUE(saved.isFailure());
      EXPECT_EQ(saved.failureValue().cause, FailureCause::readOnly) << saved.message().toStdString();
      EXPECT_EQ(failureText(saved.failureValue()),
                "Failed to save expense: " + failureCauseText(FailureCause::readOnly));

      container_.reset();
      closeSharedDatabases();
      QMainWindow window;
      BrumeloDesktopApp::Screens screens = BrumeloDesktopApp::defaultScreens();
      // An empty widget stands in for the main screen, so the notice found below must come from
      // the root view around it.
      screens.mainApp = [](ProviderContainer&, QWidget* parent) { return new QWidget(parent); };
      runDesktopStartup(&window, options(), screens);
      StandingMessageBar* notice = nullptr;
      ASSERT_TRUE(test::runUntil([&] { return (notice = window.findChild<StandingMessageBar*>()) != nullptr; }));
      EXPECT_EQ(notice->text(), readOnlyLedgerNotice(notice));
      closeSharedDatabases();
    }
    // Restored after each case, so that the next one starts writable and the test folder can be
    // removed at the end.
    ASSERT_TRUE(test::setFileMode(folder, 0700));
    ASSERT_TRUE(test::setFileMode(ledgerPath(), 0600));
  }
}

TEST_F(DesktopStartupTest, RootViewThatFailsToBuildShowsTheFailureScreen) {
  test::LogCapture logs;
  QMainWindow window;
  BrumeloDesktopApp::Screens screens = BrumeloDesktopApp::defaultScreens();
  // The return type is written out because a body that only throws would be deduced as void.
  screens.mainApp = [](ProviderContainer&, QWidget*) -> QWidget* { throw AppException("router unavailable"); };
  runDesktopStartup(&window, options(), screens);
  QLabel* label = nullptr;
  // The wait is for a QLabel in particular, so another central widget does not end it.
  ASSERT_TRUE(test::runUntil([&] { return (label = qobject_cast<QLabel*>(window.centralWidget())) != nullptr; }));
  EXPECT_EQ(label->text(), QStringLiteral("앱 초기화 실패: router unavailable"));
  EXPECT_TRUE(logs.contains("[Desktop] Fatal error during initialization: router unavailable"));
  // The exception has to reach the start-up's own handler, not escape from its coroutine.
  EXPECT_FALSE(logs.contains("[Desktop] Unhandled async error"));
}

// The window closed as by its close button, with each route of the route table open, then deleted
// as the program does when its event loop ends: the screens go before the container whose values
// they use, and nothing of theirs outlives it.
TEST_F(DesktopStartupTest, ClosingTheWindowWithAnyRouteOpenDeletesTheScreensBeforeTheContainer) {
  for (const Route& route : desktopRoutes()) {
    // Routes with a parameter need a concrete location, so ":id" becomes "1".
    const QString location = QString(route.pattern).replace(QStringLiteral(":id"), QStringLiteral("1"));
    SCOPED_TRACE(location.toStdString());
    // Made on the heap because the test deletes it itself and then looks at the order of the ends.
    auto* window = new QMainWindow;
    window->resize(1200, 800);
    window->show();
    QWidget* root = startIn(*window, options());
    ProviderContainer* container = ProviderContainer::of(root);
    ASSERT_NE(container, nullptr);
    Router& router = desktopRouter(*container);
    // The start-up already shows "/", so only the other routes are pushed on top.
    if (location != QStringLiteral("/")) router.push(location);
    test::nextTurn();
    QWidget* page = router.currentPage();
    ASSERT_NE(page, nullptr);
    QStringList ends;
    // Each object adds its word as it is destroyed. The list is captured by reference and must
    // outlive the window, which is deleted before the list goes out of scope.
    QObject::connect(page, &QObject::destroyed, [&ends] { ends << QStringLiteral("screen"); });
    QObject::connect(container, &QObject::destroyed, [&ends] { ends << QStringLiteral("container"); });
    // Closing only hides the window; the object has to survive it, since the delete below would
    // otherwise free it twice.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    delete window;
    // The exact list checks three things: the screen went first, both are gone, and neither was
    // reported twice.
    EXPECT_EQ(ends, QStringList({"screen", "container"}));
  }
}

}  // namespace
}  // namespace brumelo
