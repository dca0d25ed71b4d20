/*
 * Drives the desktop root view through session states, syncs, dropped files and changes of day,
 * and checks what it shows, where the focus goes and how often the screens are refreshed. The
 * fixture puts its own session, sync, clock and refresh action into the provider container, so a
 * test changes a view model and reads the effect off the window. Pulls wait for a release by hand,
 * which lets a test look at the window while a sync is running. The last test does without the
 * fixture, because it needs a pull that finishes at once and the sync view model's own refresh.
 */
#include "core/providers/clock_provider.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/presentation/day_watch.h"

#include <QApplication>
#include <QApplicationStateChangeEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QDropEvent>
#include <QMimeData>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/preference_store.h"
#include "core/async.h"
#include "core/providers/one_shot.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/main/presentation/desktop_router.h"
#include "features/main/presentation/desktop_scaffold.h"
#include "features/main/presentation/desktop_tabs.h"
#include "features/main/presentation/receipt_drop.h"
#include "services/expense_data_version.h"
#include "features/sync/presentation/sync_view_model.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/scoped_app_language.h"
#include "support/tab_chain.h"

namespace brumelo {
namespace {

// The end of the year 9999 keeps the session from expiring, whatever time a test sets.
DesktopSessionUiState activeState() {
  auto session = std::make_shared<DesktopSessionEntity>();
  session->id = "1";
  session->expiresAt = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
  return desktop_session::Active{std::move(session)};
}

// Begins signed in, so the window opens on the main application and a test leaves that state only
// by setting another.
class TestSessionViewModel : public DesktopSessionViewModel {
 public:
  TestSessionViewModel() : DesktopSessionViewModel(activeState()) {}
  void startBrowserSignIn() {
    // Set before the state, because the view reacts as soon as the state changes and must already
    // find the flag; Loading without it shows the overlay instead of the gate.
    setOAuthInProgress(true);
    setState(desktop_session::Loading{});
  }
};

using test::nextTurn;
using test::runUntil;

// A pull the test finishes by hand; each pull waits for a release of its own.
struct ManualPull {
  // Shared, because a waiting pull holds on to the gate it started with while this member may
  // already point to the next one.
  std::shared_ptr<OneShot<bool>> gate = std::make_shared<OneShot<bool>>();
  // Read only after the release, so a test may still set it while the pull is waiting.
  Result<SyncResult> outcome = Result<SyncResult>::success(SyncResult{});
  void release() { gate->resolve(true); }
  SyncViewModel::Pull pull() {
    // The pull refers back to this object, which therefore has to outlive the sync view model and
    // its running tasks.
    return [this]() -> QCoro::Task<Result<SyncResult>> {
      const auto awaited = gate;
      co_await awaitOneShot(awaited);
      // A resolved gate would let the next pull straight through, so it is replaced. When two
      // pulls waited on the same gate, the first to go on replaces it, and the second finds
      // another gate here and leaves the fresh one alone.
      if (gate == awaited) gate = std::make_shared<OneShot<bool>>();
      co_return outcome;
    };
  }
};

// The order of the members matters: the folder comes before the preferences, the pull before the
// sync view model, and the time before the container whose clock reads it. The sync view model
// gets no refresh function of its own here, so the refresh counter sees only what the root view
// sets off.
class BrumeloDesktopAppTest : public ::testing::Test {
 protected:
  BrumeloDesktopAppTest()
      : prefs(std::make_shared<PreferenceStore>(dir.filePath("p.json"))),
        session(std::make_shared<TestSessionViewModel>()),
        sync(std::make_shared<SyncViewModel>(pull.pull(), nullptr, std::chrono::milliseconds(0))),
        container({sharedPreferencesProvider.overrideWithValue(prefs),
                   desktopSessionViewModelProvider.overrideWithValue(session),
                   syncViewModelProvider.overrideWithValue(sync),
                   syncRefreshActionsProvider.overrideWithValue({[this](ProviderContainer&) { ++refreshes; }}),
                   clockProvider.overrideWithValue(Clock([this] { return now; }))}) {
    app = std::make_unique<BrumeloDesktopApp>(container, BrumeloDesktopApp::defaultScreens());
    app->resize(1200, 800);
    app->show();
  }
  // The window goes before any member does, since it uses the container and the view models, and
  // its refresh action counts in a member declared after it.
  ~BrumeloDesktopAppTest() override { app.reset(); }

  test::ScopedAppLanguage language;  // the root view sets it
  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> prefs;
  ManualPull pull;
  std::shared_ptr<TestSessionViewModel> session;
  std::shared_ptr<SyncViewModel> sync;
  // Ten minutes before midnight on 4 March, so a test can reach another day by setting a new time.
  QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(23, 50));
  // Its overrides capture the fixture, so the clock and the refresh counter follow the fixture's
  // members as they change.
  ProviderContainer container;
  std::unique_ptr<BrumeloDesktopApp> app;
  int refreshes = 0;
};

TEST_F(BrumeloDesktopAppTest, SessionStateChoosesGateOrMainAndOverlay) {
  using namespace desktop_session;
  struct Case {
    DesktopSessionUiState state;
    bool gate;
    bool overlay;
  };
  const std::vector<Case> cases = {
      {NeedsLogin{}, true, false},
      {Loading{}, false, true},  // loading without a browser sign-in never shows the gate
      {Error{"boom"}, false, true},
      {WaitingForApproval{"ABCDEF", QDateTime::currentDateTime()}, false, true},
      {NeedsActivation{}, false, true},
      {WaitingForActivation{}, false, true},
      {activeState(), false, false},
  };
  for (const Case& c : cases) {
    // The checks follow without a turn of the event loop, so the view has to react within the
    // call.
    session->setState(c.state);
    SCOPED_TRACE(toString(c.state).toStdString());
    EXPECT_EQ(app->isShowingLoginGate(), c.gate);
    // What the overlay reports beneath the gate is left open; the column counts only for states
    // that show the main application.
    if (!c.gate) {
      EXPECT_EQ(app->isOverlayShown(), c.overlay);
    }
  }
  // The same Loading state as in the table, which showed the overlay there, now shows the gate,
  // because a browser sign-in is under way.
  session->startBrowserSignIn();
  EXPECT_TRUE(app->isShowingLoginGate());
}

// The overlay held the focus on the pairing code from the start; once the phone approved, the
// focus is on the dashboard's first control, where a screen reader goes on, never on the pane
// beneath the overlay nor on the rail.
TEST_F(BrumeloDesktopAppTest, TheEndOfPairingPutsTheFocusOnTheDashboard) {
  session->setState(desktop_session::WaitingForApproval{"ABCDEF", QDateTime::currentDateTime().addSecs(300)});
  test::showActive(app.get());
  // The focus may be moved only once control is back in the event loop, so a turn is given before
  // it is looked at, here and after the approval.
  nextTurn();
  ASSERT_TRUE(app->isOverlayShown());
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  session->setState(activeState());
  nextTurn();
  ASSERT_FALSE(app->isOverlayShown());
  // The unchecked cast holds because no page has been pushed, which leaves the scaffold as the
  // current one.
  auto* scaffold = static_cast<DesktopScaffold*>(desktopRouter(container).currentPage());
  QWidget* dashboard = scaffold->tabStack()->widget(kDashboardTab);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(dashboard->isAncestorOf(focus)) << focus->metaObject()->className();
  // A control without an accessible name would leave a screen reader with nothing to say, so
  // landing inside the dashboard is not enough.
  EXPECT_NE(test::accessibleNameOf(focus), "") << focus->metaObject()->className();
}

// A sync started from the keyboard covers the window while it runs and, once it ends, the focus is
// where the user was: in the field of the form being typed (its text kept), on the sync button.
TEST_F(BrumeloDesktopAppTest, ASyncGivesTheFocusBackToTheControlThatHadIt) {
  test::showActive(app.get());
  Router& router = desktopRouter(container);
  // Without a transition the pushed page and the later pop are in place without waiting for an
  // animation.
  router.setTransitionDuration(std::chrono::milliseconds(0));
  // The push is started and not waited for, since the test has to go on while the page is open.
  // The router is passed as a parameter and not captured, because the lambda is gone after this
  // statement while its coroutine may still be running.
  runGuarded([](Router& r) -> QCoro::Task<> { co_await r.push("/expense/add"); }(router));
  ASSERT_TRUE(runUntil([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QTest::keyClicks(field, "12000");
  // Read back from the field instead of assumed to be "12000", so the later comparison holds
  // whatever formatting the field applies.
  const QString typed = field->text();
  // The shortcut is sent to the field itself, which shows that it starts a sync even while text is
  // being typed.
  QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(app->isOverlayShown());
  // While covered, the field must not keep the focus, or keys pressed during the sync would still
  // change the form.
  EXPECT_NE(QApplication::focusWidget(), field);
  pull.release();
  ASSERT_TRUE(runUntil([&] { return !app->isOverlayShown(); }));
  nextTurn();
  EXPECT_EQ(QApplication::focusWidget(), field);
  EXPECT_EQ(field->text(), typed);
  router.pop();
  nextTurn();

  auto* button = app->findChild<QPushButton*>("syncButton");
  ASSERT_NE(button, nullptr);
  // The second half repeats the round with a button. The focus is given to it explicitly, as
  // closing the form may have left it elsewhere.
  button->setFocus(Qt::TabFocusReason);
  QTest::keyClick(button, Qt::Key_Space);
  ASSERT_TRUE(app->isOverlayShown());
  // Works a second time because the first pull put a new gate in place when it went on.
  pull.release();
  ASSERT_TRUE(runUntil([&] { return !app->isOverlayShown(); }));
  nextTurn();
  EXPECT_EQ(QApplication::focusWidget(), button) << test::describeFocus();
}

TEST_F(BrumeloDesktopAppTest, MainApplicationIsKeptAcrossTheGate) {
  // A QPointer turns null when its widget is destroyed, so a main application that was torn down
  // and built again fails the comparison below even if it landed at the same address.
  QPointer<QWidget> main = app->mainApp();
  session->setState(desktop_session::NeedsLogin{});
  session->setState(activeState());
  nextTurn();
  EXPECT_EQ(app->mainApp(), main.data());
}

TEST_F(BrumeloDesktopAppTest, AFileDroppedOnTheLoginGateDoesNothing) {
  Router& router = desktopRouter(container);
  // Fetched before the gate goes up, so the checks at the end look at the scaffold that lies
  // behind it.
  auto* scaffold = static_cast<DesktopScaffold*>(router.currentPage());
  session->setState(desktop_session::NeedsLogin{});
  ASSERT_TRUE(app->isShowingLoginGate());
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/scans/receipt.png")});
  QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Both events are sent straight to the window, as no real drag can be made here; the drop
  // follows the enter as it would in one.
  QApplication::sendEvent(app->window(), &enter);
  QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(app->window(), &drop);
  nextTurn();
  // Still only the first page: the file opened no form behind the gate.
  EXPECT_EQ(router.pageCount(), 1);
  EXPECT_FALSE(scaffold->isDragging());
  // The drop overlay may not exist yet, which counts as not shown.
  EXPECT_FALSE(scaffold->dropTarget()->overlay() && scaffold->dropTarget()->overlay()->isVisible());
}

TEST_F(BrumeloDesktopAppTest, OverlayCoversTheSyncAndAFinishedSyncRefreshesOnce) {
  test::LogCapture logs;
  // The overlay is expected before any turn of the event loop, so the sync has to announce itself
  // within this call.
  auto task = sync->syncNow();
  EXPECT_TRUE(app->isOverlayShown());
  pull.release();
  ASSERT_TRUE(runUntil([&] { return task.isReady(); }));
  EXPECT_FALSE(app->isOverlayShown());
  // Both the counter and the log line are checked, so a second refresh for the same sync would
  // show in either.
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(logs.count("[Desktop] Sync complete → refreshing app data"), 1);
}

TEST_F(BrumeloDesktopAppTest, TheSessionsFirstPullThatBroughtNothingHidesTheOverlayWithoutRefresh) {
  test::LogCapture logs;
  auto task = sync->startDesktopSync();
  EXPECT_TRUE(app->isOverlayShown());
  pull.release();
  ASSERT_TRUE(runUntil([&] { return task.isReady(); }));
  // Rules out a failure as the reason for the missing refresh: the sync did succeed, and the
  // screens are spared only because the default result brought no rows.
  EXPECT_TRUE(std::holds_alternative<sync_state::Synced>(sync->state()));
  EXPECT_FALSE(app->isOverlayShown());
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(logs.count("[Desktop] Sync complete → refreshing app data"), 0);
}

TEST_F(BrumeloDesktopAppTest, TheSessionsFirstPullThatBroughtNothingOnALaterDayRefreshesTheScreens) {
  // The window opened before midnight; the phone approves the pairing the next morning.
  now = QDateTime(QDate(2026, 3, 5), QTime(8, 0));
  auto task = sync->startDesktopSync();
  pull.release();
  ASSERT_TRUE(runUntil([&] { return task.isReady(); }));
  EXPECT_EQ(refreshes, 1);
  // The refresh has to move the day watch on to 5 March as well; otherwise the activation below
  // would find a new day and refresh a second time.
  EXPECT_EQ(app->dayWatch()->day(), now.date());
  // The window brought to the front afterwards finds the day already started.
  QApplicationStateChangeEvent active(Qt::ApplicationActive);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &active);
  EXPECT_EQ(refreshes, 1);
  // The next such pull the same day leaves them.
  auto again = sync->startDesktopSync();
  pull.release();
  ASSERT_TRUE(runUntil([&] { return again.isReady(); }));
  EXPECT_EQ(refreshes, 1);
}

TEST_F(BrumeloDesktopAppTest, FailedSyncHidesTheOverlayWithoutRefresh) {
  // The outcome is fixed before the sync starts but takes effect only at the release, so the
  // overlay still goes up first.
  pull.outcome = Result<SyncResult>::failure("network down");
  auto task = sync->syncNow();
  EXPECT_TRUE(app->isOverlayShown());
  pull.release();
  ASSERT_TRUE(runUntil([&] { return task.isReady(); }));
  EXPECT_FALSE(app->isOverlayShown());
  EXPECT_EQ(refreshes, 0);
}

TEST_F(BrumeloDesktopAppTest, SecondSyncWhileOneRunsIsRefused) {
  auto first = sync->syncNow();
  // Refused without touching the first pull, yet the shared state turns to Error at once, while
  // the first is still waiting.
  auto second = sync->syncNow();
  ASSERT_TRUE(std::holds_alternative<sync_state::Error>(sync->state()));
  EXPECT_EQ(std::get<sync_state::Error>(sync->state()).message, "Sync in progress");
  // The first pull is let through before the test ends, because its coroutine still refers to the
  // fixture.
  pull.release();
  ASSERT_TRUE(runUntil([&] { return first.isReady(); }));
}

// A finished sync raises the data version twice: the root view's refresh at once, the sync view
// model's a moment later. The session's first pull leaves it when it brought no row: the screens
// have just read the ledger.
TEST(BrumeloDesktopAppSyncTest, AFinishedSyncRaisesTheDataVersionUnlessTheFirstPullBroughtNothing) {
  // The raises are the total once the task is done. Only a first pull with 0 rows leaves the
  // version alone; a sync the user asked for counts even when it brought nothing.
  const struct {
    bool sessionStart;
    int pulled;
    int raises;
  } cases[] = {{false, 0, 2}, {false, 3, 2}, {true, 3, 2}, {true, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "session start " << c.sessionStart << ", pulled " << c.pulled);
    test::ScopedAppLanguage language;  // the root view sets it
    QTemporaryDir dir;
    auto prefs = std::make_shared<PreferenceStore>(dir.filePath("p.json"));
    // This pull never suspends, so its result is there before the call that starts the sync
    // returns.
    const SyncViewModel::Pull pull = [pulled = c.pulled]() -> QCoro::Task<Result<SyncResult>> {
      co_return Result<SyncResult>::success(SyncResult{0, pulled, {}, {}});
    };
    ProviderContainer container(
        {sharedPreferencesProvider.overrideWithValue(prefs), syncViewModelProvider.overrideWith([pull](Ref& ref) {
           // Unlike in the fixture, the view model gets its real refresh function here, which
           // accounts for the second of the two raises.
           return std::make_shared<SyncViewModel>(pull, refreshAfterSync(ref.container()),
                                                  std::chrono::milliseconds(0));
         })});
    // Built before the sync starts, as the root view has to be listening when the state changes
    // for its own raise to happen.
    BrumeloDesktopApp app(container, BrumeloDesktopApp::defaultScreens());
    SyncViewModel& sync = container.read(syncViewModelProvider.notifier);
    auto task = c.sessionStart ? sync.startDesktopSync() : sync.syncNow();
    // Half of the raises are due right after the call: 2 / 2 = 1 from the root view, or 0 / 2 = 0
    // when nothing is refreshed.
    EXPECT_EQ(container.read(expenseDataVersionProvider), c.raises / 2);
    ASSERT_TRUE(runUntil([&] { return task.isReady(); }));
    // The view model's own raise is in by the time its task is ready, which brings the version
    // from 1 to 2 in the refreshing cases.
    EXPECT_EQ(container.read(expenseDataVersionProvider), c.raises);
  }
}

}  // namespace
}  // namespace brumelo
