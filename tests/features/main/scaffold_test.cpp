/*
 * Drives the desktop scaffold through the events a user causes (clicks, key presses, resizes,
 * drags and drops) and checks the outcome in the providers, the router's page stack and the
 * captured analytics. Tab refreshes follow a shared data version: each tab remembers the version
 * it last refreshed at and runs its actions again only when that differs. Events are sent
 * synchronously, and a turn of the event loop is then given where pages or states change later.
 * Fakes for refreshing, syncing and closing the window are captured by pointer or reference in
 * provider overrides and routes, so they must outlive the harness that uses them.
 */
#include <QAccessible>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "core/platform/platform_interfaces.h"
#include "features/expense_entry/presentation/desktop_expense_entry_screen.h"
#include "core/platform/platform_services.h"
#include "core/providers/one_shot.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/account/presentation/session_timer_widget.h"
#include "features/dashboard/presentation/desktop_dashboard_wrapper.h"
#include "features/expense/presentation/desktop_expense_wrapper.h"
#include "features/expense/presentation/expense_table_view_model.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "services/expense_data_version.h"
#include "features/main/presentation/navigation_rail.h"
#include "features/main/presentation/receipt_drop.h"
#include "features/main/presentation/selected_tab_index.h"
#include "features/main/presentation/sidebar_expense_button.h"
#include "features/main/presentation/sync_button.h"
#include "features/main/presentation/tab_selection.h"
#include "features/receipt/presentation/batch_drop_area.h"
#include "features/sync/presentation/sync_view_model.h"
#include "scaffold_fixture.h"
#include "support/log_capture.h"
#include "support/tab_chain.h"
#include "widgets/message_bar.h"
#include "widgets/plain_tool_tip.h"

namespace brumelo {
namespace {

using test::nextTurn;
using test::ScaffoldHarness;
using test::ScaffoldOptions;

// Refresh actions that only count their runs.
struct CountingRefresh {
  // Indexed by tab. The More tab's slot stays 0, since it gets no action.
  std::array<int, kDesktopTabCount> runs{};
  TabRefreshTable table;
  CountingRefresh() {
    for (int tab = 0; tab < kDesktopTabCount; ++tab) {
      if (tab == kMoreTab) continue;  // the More tab has nothing to refresh
      // Captures this, so copies of the table still count into this object; it must not be moved
      // or destroyed while a scaffold holds such a copy.
      table[static_cast<std::size_t>(tab)].push_back([this, tab](ProviderContainer&) { ++runs[tab]; });
    }
  }
};

// The application's routes with a scaffold whose refresh actions are `refresh`'s.
ScaffoldOptions withRefresh(CountingRefresh& refresh) {
  ScaffoldOptions options;
  options.routes = desktopRoutes();
  // Relies on the scaffold's route being the first one. The builder keeps a reference to refresh,
  // so callers declare refresh before the harness, which makes it be destroyed after it.
  options.routes.front().builder = [&refresh](const RouteState& state) -> QWidget* {
    return new DesktopScaffold(*state.container, refresh.table);
  };
  return options;
}

// Follows one counter per tab through versions 0 to 3. The expected arrays list the tabs in index
// order: dashboard, calendar, expenses or its neighbour, statistics, More.
TEST(TabRefreshTest, EachTabRefreshesOncePerDataChange) {
  CountingRefresh refresh;
  ScaffoldHarness app(withRefresh(refresh));
  DesktopScaffold& scaffold = *app.scaffold();

  // Version 0: nothing is out of date.
  for (int tab : {1, 2, 3, 0}) scaffold.selectTab(tab);
  EXPECT_EQ(refresh.runs, (std::array<int, 5>{0, 0, 0, 0, 0}));

  test::LogCapture log;
  notifyExpenseDataChanged(*app.container);
  EXPECT_TRUE(log.contains("[DataSync] 지출 데이터 변경 알림 (v1)"));
  EXPECT_EQ(refresh.runs, (std::array<int, 5>{1, 0, 0, 0, 0}));  // the shown tab at once

  // Tabs 1, 2 and 3 each refresh on their first visit at version 1. The second visits find the
  // version unchanged and add nothing, and tab 0 was already refreshed when the change came.
  for (int tab : {1, 2, 3, 4, 1, 2, 3, 0}) scaffold.selectTab(tab);
  EXPECT_EQ(refresh.runs, (std::array<int, 5>{1, 1, 1, 1, 0}));
  // Tab 4 is recorded at version 1 too, although it has no action to run: the bookkeeping does not
  // depend on the table having an entry.
  EXPECT_EQ(app.container->read(lastRefreshedVersionProvider),
            (QMap<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));

  // Two changes while the statistics tab is shown: it refreshes at each, the others once later.
  scaffold.selectTab(3);
  notifyExpenseDataChanged(*app.container);
  notifyExpenseDataChanged(*app.container);
  EXPECT_TRUE(log.contains("(v3)"));
  // Tab 3 goes from 1 to 3, one run for each of versions 2 and 3. The hidden tabs do not move yet.
  EXPECT_EQ(refresh.runs, (std::array<int, 5>{1, 1, 1, 3, 0}));
  scaffold.selectTab(0);
  scaffold.selectTab(0);
  // Tab 0 was last refreshed at version 1 and is now at 3, yet it runs once, not twice: missed
  // versions are not replayed. Selecting it again adds nothing.
  EXPECT_EQ(refresh.runs, (std::array<int, 5>{2, 1, 1, 3, 0}));
  // Tab 1 has not been visited since, so it keeps version 1 and stays out of date until it is
  // shown.
  EXPECT_EQ(app.container->read(lastRefreshedVersionProvider).value(1), 1);
}

TEST(TabRefreshTest, ReselectingAnOutOfDateTabRefreshesItWithoutReporting) {
  CountingRefresh refresh;
  ProviderContainer container;  // no scaffold: the bookkeeping lives in the providers
  QStringList events;
  container.read(analyticsServiceProvider)->setReporter([&events](const QString& event, const QVariantMap&) {
    events << event;
  });
  // The selection moves from tab 0 to 2 at version 0, so it is reported with two events but
  // refreshes nothing.
  selectDesktopTab(container, 2, refresh.table);
  EXPECT_EQ(events, QStringList({"screen_view", "ui_click"}));
  // With no scaffold listening, the change alone refreshes nothing. The first reselection below
  // does it, and the second finds the tab up to date, which leaves the count at 1.
  notifyExpenseDataChanged(container);
  selectDesktopTab(container, 2, refresh.table);
  selectDesktopTab(container, 2, refresh.table);
  EXPECT_EQ(events.size(), 2);
  EXPECT_EQ(refresh.runs[2], 1);
  EXPECT_EQ(container.read(selectedTabIndexProvider), 2);
  // An index beyond the table is answered with false instead of being looked up.
  EXPECT_FALSE(refreshTabIfNeeded(container, 7, refresh.table));
}

// Start-up makes (and reads for) the selected tab's screen only; another tab's screen is made the
// first time it is shown, once.
TEST(TabSelectionTest, ATabScreenIsMadeWhenFirstShown) {
  ScaffoldHarness app;
  DesktopScaffold& scaffold = *app.scaffold();
  EXPECT_TRUE(scaffold.findChild<DesktopDashboardWrapper*>());
  EXPECT_FALSE(scaffold.findChild<DesktopExpenseWrapper*>());
  // Asks whether the view model exists rather than reading it, because a read would create the
  // very thing that should be absent.
  EXPECT_FALSE(app.container->exists(expenseTableViewModelProvider));
  scaffold.selectTab(kExpenseTab);
  auto* expenses = scaffold.findChild<DesktopExpenseWrapper*>();
  ASSERT_TRUE(expenses);
  EXPECT_TRUE(expenses->isVisible());
  EXPECT_EQ(scaffold.tabScreen(kExpenseTab), expenses);
  scaffold.selectTab(kDashboardTab);
  scaffold.selectTab(kExpenseTab);
  // Counts the wrappers after leaving and returning, so a screen rebuilt on each visit would show
  // up as a second one.
  EXPECT_EQ(scaffold.findChildren<DesktopExpenseWrapper*>().size(), 1);
}

TEST(TabSelectionTest, ReportsAChangeOfTabOnlyAndStillRefreshesTheSameTab) {
  CountingRefresh refresh;
  ScaffoldHarness app(withRefresh(refresh));
  DesktopScaffold& scaffold = *app.scaffold();
  scaffold.rail()->destinations()[1]->click();
  // The harness records each event as its name and one parameter: screen_name for screen_view,
  // feature for the others.
  EXPECT_EQ(app.events, QStringList({"screen_view:tab_calendar", "ui_click:tab_calendar"}));
  EXPECT_EQ(scaffold.tabStack()->currentIndex(), 1);
  EXPECT_TRUE(scaffold.rail()->destinations()[1]->isChosen());
  EXPECT_FALSE(scaffold.rail()->destinations()[0]->isChosen());

  app.events.clear();
  // Bypasses notifyExpenseDataChanged, so the scaffold must watch the version itself. The jump
  // from 0 to 5 is one change and gives one run.
  app.container->read(expenseDataVersionProvider.notifier).setState(5);  // as the sync view model does
  EXPECT_EQ(refresh.runs[1], 1);
  scaffold.rail()->destinations()[1]->click();
  EXPECT_TRUE(app.events.isEmpty());
  // 5 is the first index past the last tab, and it gets the fallback name.
  EXPECT_EQ(desktopTabName(5), QStringLiteral("tab_unknown"));
}

class FakeWindowActivator : public WindowActivator {
 public:
  // Does nothing; these tests look only at how often closing was requested.
  void bringToFront() override {}
  void closeWindow() override { ++closes; }
  int closes = 0;
};

// A sync whose pulls wait until the test lets them finish.
struct ControlledSync {
  // Raised before the wait, so it counts pulls that have started, finished or not.
  int pulls = 0;
  std::shared_ptr<OneShot<bool>> gate = std::make_shared<OneShot<bool>>();
  Override override() {
    // The override points back at this object, which therefore has to outlive the container that
    // holds it.
    return syncViewModelProvider.overrideWith([this](Ref&) {
      return std::make_shared<SyncViewModel>(
          [this]() -> QCoro::Task<Result<SyncResult>> {
            ++pulls;
            // The pull stays suspended here until the gate is resolved. The coroutine uses its
            // captured pointer only before this point and needs nothing from it after resuming.
            co_await awaitOneShot(gate);
            co_return Result<SyncResult>::success(SyncResult{});
          },
          nullptr, std::chrono::milliseconds(0));
    });
  }
};

// Runs the scaffold with a fake window activator and a sync that the test controls. Both are
// members with initializers, so they exist before the constructor's body passes them to the
// harness.
class ShortcutTest : public ::testing::Test {
 protected:
  ShortcutTest() {
    auto platform = std::make_shared<PlatformServices>();
    platform->registerService<WindowActivator>(activator);
    ScaffoldOptions options;
    options.overrides.push_back(sync.override());
    options.overrides.push_back(platformServicesProvider.overrideWithValue(platform));
    app = std::make_unique<ScaffoldHarness>(options);
  }
  // Takes the harness down first, while the sync its container refers to is still alive.
  ~ShortcutTest() override { app.reset(); }

  // Presses the key at the focus of the top page.
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    // Sent to the page on top rather than to the scaffold, so the shortcuts are also tried while a
    // pushed page covers it.
    QWidget* target = app->router().currentPage();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    nextTurn();
  }

  std::shared_ptr<FakeWindowActivator> activator = std::make_shared<FakeWindowActivator>();
  ControlledSync sync;
  std::unique_ptr<ScaffoldHarness> app;
};

// Starts with 2 because tab 0 is already selected: Ctrl+1 as the first key would change nothing
// and report nothing. As ordered, four changes with two events each make the 8 expected below.
TEST_F(ShortcutTest, DigitsSelectTheFirstFourTabsAsAClickDoes) {
  for (const auto& [key, tab] :
       std::vector<std::pair<int, int>>{{Qt::Key_2, 1}, {Qt::Key_3, 2}, {Qt::Key_4, 3}, {Qt::Key_1, 0}}) {
    press(key);
    EXPECT_EQ(app->container->read(selectedTabIndexProvider), tab);
    EXPECT_EQ(app->scaffold()->tabStack()->currentIndex(), tab);
  }
  EXPECT_EQ(app->events.size(), 8);
  EXPECT_EQ(app->events.last(), QStringLiteral("ui_click:tab_dashboard"));

  // There is no digit for the fifth tab, and a digit without a modifier or with Alt is ignored.
  // The selection stays at 0, where Ctrl+1 left it.
  press(Qt::Key_5);
  press(Qt::Key_2, Qt::NoModifier);
  press(Qt::Key_2, Qt::AltModifier);
  EXPECT_EQ(app->container->read(selectedTabIndexProvider), 0);
  // Meta works as Control does.
  press(Qt::Key_3, Qt::MetaModifier);
  EXPECT_EQ(app->container->read(selectedTabIndexProvider), 2);
}

TEST_F(ShortcutTest, KeyRepeatsDoNothing) {
  // Built by hand with the repeat flag set, since a simulated key click counts as a fresh press.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_2, Qt::ControlModifier, QString(), /*autorep=*/true);
  QApplication::sendEvent(app->scaffold(), &repeat);
  EXPECT_EQ(app->container->read(selectedTabIndexProvider), 0);
}

TEST_F(ShortcutTest, PushesTheEntrySearchAndSettingsPagesWhateverIsOnTop) {
  press(Qt::Key_N);
  EXPECT_EQ(app->topScreenName(), QStringLiteral("DesktopExpenseEntryScreen"));
  press(Qt::Key_N);  // the entry screen on top already: no second one over it
  // Two pages: the scaffold and a single entry screen.
  EXPECT_EQ(app->router().pageCount(), 2);
  press(Qt::Key_F);
  EXPECT_EQ(app->topScreenName(), QStringLiteral("ExpenseSearchScreen"));
  press(Qt::Key_3);  // tabs change beneath the pages
  EXPECT_EQ(app->container->read(selectedTabIndexProvider), 2);

  // Unlike the other two keys, this one adds no page. It clears the pushed ones, which leaves one
  // page at "/", and selects tab 4.
  press(Qt::Key_Comma);
  nextTurn();
  EXPECT_EQ(app->router().location(), QStringLiteral("/"));
  EXPECT_EQ(app->router().pageCount(), 1);
  EXPECT_EQ(app->container->read(selectedTabIndexProvider), 4);
  EXPECT_EQ(app->scaffold()->tabStack()->currentIndex(), 4);
}

TEST_F(ShortcutTest, QAndWCloseTheWindow) {
  press(Qt::Key_Q);
  press(Qt::Key_W);
  // Without Control the key must not close anything, so the count stays at the two presses above.
  press(Qt::Key_W, Qt::NoModifier);
  EXPECT_EQ(activator->closes, 2);
}

TEST_F(ShortcutTest, SyncRunsFromTheButtonAndTheShortcutEvenWhileRunning) {
  SyncButton* button = app->scaffold()->syncButton();
  EXPECT_EQ(button->text(), QStringLiteral("동기화"));
  button->click();
  nextTurn();
  EXPECT_EQ(sync.pulls, 1);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->text(), QStringLiteral("동기화 중..."));
  // Qt ignores click() on a disabled button, so the number of pulls cannot rise.
  button->click();  // disabled
  nextTurn();
  EXPECT_EQ(sync.pulls, 1);

  // The shortcut does not go through the button, so it reaches the view model even while the
  // button is disabled.
  press(Qt::Key_R);  // the sync view model refuses it
  const SyncUiState& refused = app->container->read(syncViewModelProvider);
  // Checked before the gate opens, because the end of the first pull replaces this state.
  ASSERT_TRUE(std::holds_alternative<sync_state::Error>(refused));
  EXPECT_EQ(std::get<sync_state::Error>(refused).message, QStringLiteral("Sync in progress"));

  // Lets the first pull finish. The refusal did not cancel it, so the state still goes from Error
  // to Synced and the button comes back.
  sync.gate->resolve(true);
  nextTurn();
  nextTurn();
  EXPECT_TRUE(std::holds_alternative<sync_state::Synced>(app->container->read(syncViewModelProvider)));
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->text(), QStringLiteral("동기화"));
}

TEST_F(ShortcutTest, NothingActsWhileTheMainApplicationIsHidden) {
  app->router().host()->hide();  // the login gate stands in front of it
  // Sent to the window, as the page that press() would use lies inside the hidden host.
  QTest::keyClick(app->window.get(), Qt::Key_2, Qt::ControlModifier);
  QTest::keyClick(app->window.get(), Qt::Key_N, Qt::ControlModifier);
  nextTurn();
  EXPECT_EQ(app->container->read(selectedTabIndexProvider), 0);
  EXPECT_EQ(app->router().pageCount(), 1);
}

TEST(AddExpenseMenuTest, EntriesOpenTheirScreens) {
  ScaffoldHarness app;
  QMenu* menu = app.scaffold()->expenseButton()->entryMenu();
  QStringList labels;
  for (QAction* action : menu->actions()) labels << action->text();
  EXPECT_EQ(labels, QStringList({"직접 입력", "영수증 스캔", "엑셀 일괄등록"}));
  // In the same order as the menu's entries, since the loop pairs them by index.
  const QStringList screens{"DesktopExpenseEntryScreen", "DesktopBatchQueueScreen", "DesktopBulkExpenseScreen"};
  for (int i = 0; i < 3; ++i) {
    menu->actions()[i]->trigger();
    nextTurn();
    EXPECT_EQ(app.topScreenName(), screens[i]);
    // Returns to the scaffold before the next entry, so each name checked belongs to the entry
    // just triggered.
    app.router().pop();
    nextTurn();
  }
}

TEST(RailTest, ExtendedFrom1200WindowWidth) {
  ScaffoldOptions options;
  options.windowSize = QSize(1200, 800);
  ScaffoldHarness app(options);
  DesktopScaffold& scaffold = *app.scaffold();
  EXPECT_TRUE(scaffold.isRailExtended());
  EXPECT_GE(scaffold.rail()->width(), 200);
  EXPECT_EQ(scaffold.expenseButton()->text(), QStringLiteral("지출"));
  EXPECT_EQ(scaffold.expenseButton()->size(), QSize(160, 44));
  EXPECT_TRUE(scaffold.sessionTimer()->isExtended());
  // One pixel below the threshold. The later return to 1200 shows that the rail follows a resize
  // in both directions, not just the width it started with.
  app.resize(1199);
  EXPECT_FALSE(scaffold.isRailExtended());
  EXPECT_FALSE(scaffold.sessionTimer()->isExtended());
  EXPECT_TRUE(scaffold.expenseButton()->text().isEmpty());
  EXPECT_EQ(plainToolTipOf(scaffold.syncButton()), QStringLiteral("동기화"));
  EXPECT_EQ(test::accessibleNameOf(scaffold.syncButton()), QStringLiteral("동기화"));  // a reader names it too
  EXPECT_EQ(QAccessible::queryAccessibleInterface(scaffold.syncButton())->text(QAccessible::Description),
            QString());  // and only once
  app.resize(1200);
  EXPECT_TRUE(scaffold.isRailExtended());
}

// Drags and drops onto the window, as the platform delivers them.
class DropTest : public ::testing::Test {
 protected:
  // The caller owns the result. Drag and drop events only point at their data, so it has to live
  // until they have been handled.
  static QMimeData* files(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
  }
  bool dragEnter(const QStringList& paths) {
    std::unique_ptr<QMimeData> data(files(paths));
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app.window.get(), &enter);
    // Tells whether the window took the drag, which is how a target shows that it wants the files.
    return enter.isAccepted();
  }
  void drop(const QStringList& paths) {
    std::unique_ptr<QMimeData> data(files(paths));
    // A drop follows an enter, as in a real drag. The result is ignored and the drop is sent even
    // after a refusal, so the drop handling must reject unsuitable files by itself.
    dragEnter(paths);
    QDropEvent dropEvent(QPointF(400, 300), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app.window.get(), &dropEvent);
    nextTurn();
  }

  ScaffoldHarness app;
};

TEST_F(DropTest, AnImageNamedInCapitalsOpensTheEntryScreenWithItsPathUnchanged) {
  EXPECT_TRUE(dragEnter({"/scans/RECEIPT.PNG"}));
  EXPECT_TRUE(app.scaffold()->isDragging());
  EXPECT_TRUE(app.scaffold()->dropTarget()->overlay()->isVisible());
  // Leaving must undo the dragging state and hide the overlay without a drop.
  QDragLeaveEvent leave;
  QApplication::sendEvent(app.window.get(), &leave);
  EXPECT_FALSE(app.scaffold()->isDragging());
  EXPECT_FALSE(app.scaffold()->dropTarget()->overlay()->isVisible());

  drop({"/scans/RECEIPT.PNG"});
  EXPECT_FALSE(app.scaffold()->isDragging());
  auto* entry = qobject_cast<DesktopExpenseEntryScreen*>(app.router().currentPage());
  ASSERT_NE(entry, nullptr);
  // Letter case is ignored when the extension is matched, but the path handed on keeps its
  // capitals, which matters on file systems that distinguish them.
  EXPECT_EQ(entry->arguments().imagePath, QStringLiteral("/scans/RECEIPT.PNG"));
}

TEST_F(DropTest, APdfOrAnEmptyDropDoesNothing) {
  drop({"/scans/receipt.pdf"});
  drop({});
  // Just the scaffold: neither drop has pushed an entry screen.
  EXPECT_EQ(app.router().pageCount(), 1);
}

TEST_F(DropTest, TwoImagesUseTheFirstOnly) {
  drop({"/scans/a.jpeg", "/scans/b.webp"});
  EXPECT_EQ(app.router().pageCount(), 2);
  auto* entry = qobject_cast<DesktopExpenseEntryScreen*>(app.router().currentPage());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->arguments().imagePath, QStringLiteral("/scans/a.jpeg"));
  drop({"/scans/notes.txt", "/scans/b.webp"});  // the first file decides
  EXPECT_EQ(app.router().pageCount(), 2);
}

TEST_F(DropTest, NothingHappensWhileAnotherPageIsOnTop) {
  app.router().push("/stats/weekly");
  nextTurn();
  // Checked between the enter and the drop, as a drop ends the drag and would hide a wrongly shown
  // overlay.
  dragEnter({"/scans/a.png"});
  EXPECT_FALSE(app.scaffold()->isDragging());
  EXPECT_FALSE(app.scaffold()->dropTarget()->overlay()->isVisible());
  drop({"/scans/a.png"});
  EXPECT_EQ(app.router().pageCount(), 2);
  EXPECT_EQ(app.topScreenName(), QStringLiteral("DesktopWeeklySummaryScreen"));
}

// The batch screen takes drops on its own areas; the window's drop stays off under it.
TEST_F(DropTest, TheBatchScreenTakesItsOwnDrops) {
  app.router().push("/batch/queue");
  nextTurn();
  // Aimed at the window, not at the batch screen's area, so neither the overlay nor an entry
  // screen may appear.
  drop({"/scans/a.png"});
  EXPECT_FALSE(app.scaffold()->dropTarget()->overlay()->isVisible());
  EXPECT_EQ(app.topScreenName(), QStringLiteral("DesktopBatchQueueScreen"));

  auto* area = app.window->findChild<BatchDropArea*>(QStringLiteral("emptyDropArea"));
  ASSERT_NE(area, nullptr);
  std::unique_ptr<QMimeData> data(files({"/scans/missing.png"}));
  // The position is in the area's own coordinates, because the event goes straight to the area and
  // not through the window.
  QDragEnterEvent enter(area->rect().center(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &enter);
  EXPECT_TRUE(area->isDragging());
  QDropEvent dropEvent(QPointF(area->rect().center()), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &dropEvent);
  nextTurn();
  // The area accepts the file by its name, and the copy is then expected to fail. Asserted, since
  // the next line uses the bar.
  ASSERT_NE(MessageBar::current(app.window.get()), nullptr);
  EXPECT_TRUE(MessageBar::current(app.window.get())->text().endsWith(QStringLiteral("1 file(s) failed to copy")));
  EXPECT_EQ(app.router().pageCount(), 2);
}

TEST(ReceiptDropTest, ImageExtensionsIgnoreCase) {
  for (const QString path : {"a.jpg", "a.JPEG", "b.Png", "c.gif", "d.BMP", "e.webp"}) {
    EXPECT_TRUE(isReceiptImagePath(path)) << path.toStdString();
  }
  // Only the last extension counts, so "a.jpg.txt" fails; "png" has no dot, and an empty path is
  // refused as well.
  for (const QString path : {"a.pdf", "a.jpg.txt", "png", "a.tiff", ""}) {
    EXPECT_FALSE(isReceiptImagePath(path)) << path.toStdString();
  }
}

}  // namespace
}  // namespace brumelo

namespace brumelo {
namespace {

// The router's host as the root view's main application: the shortcuts act under the activation
// overlay and not while the login gate is shown.
TEST(RootViewShortcutTest, ShortcutsActUnderTheOverlayAndNotBehindTheLoginGate) {
  test::ScopedAppLanguage language;  // the root view sets it
  test::TempAppSupport support;
  // Kept by the test as well as by the container, so the test can move the session between states
  // while the application runs.
  auto session = std::make_shared<DesktopSessionViewModel>(desktop_session::NeedsLogin{});
  ProviderContainer container({sharedPreferencesProvider.overrideWithValue(
                                   std::make_shared<PreferenceStore>(support.filePath(QStringLiteral("prefs.json")))),
                               desktopSessionViewModelProvider.overrideWithValue(session)});
  BrumeloDesktopApp::Screens screens = BrumeloDesktopApp::defaultScreens();
  // Stands in for the default main application with the router's own host, so that the keys below
  // reach the real shortcuts.
  screens.mainApp = [](ProviderContainer& c, QWidget* parent) {
    QWidget* host = desktopRouter(c).host();
    host->setParent(parent);
    return host;
  };
  {
    // Lives in an inner scope so that the window goes first, then a turn of the event loop runs,
    // and only then the container, the order the harness's destructor uses.
    BrumeloDesktopApp app(container, screens);
    app.resize(1200, 800);
    app.show();
    nextTurn();
    ASSERT_TRUE(app.isShowingLoginGate());

    QTest::keyClick(&app, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(container.read(selectedTabIndexProvider), 0);

    // An error shows the overlay instead of the gate. The main application stays reachable beneath
    // it, so Ctrl+2 now selects tab 1.
    session->setState(desktop_session::Error{QStringLiteral("offline")});
    nextTurn();
    ASSERT_TRUE(app.isOverlayShown());
    QTest::keyClick(&app, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(container.read(selectedTabIndexProvider), 1);

    // Back to the gate, this time after the main application has already handled a key. Ctrl+3
    // must leave the selection at 1.
    session->setState(desktop_session::NeedsLogin{});
    nextTurn();
    QTest::keyClick(&app, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(container.read(selectedTabIndexProvider), 1);
  }
  nextTurn();
}

}  // namespace
}  // namespace brumelo
