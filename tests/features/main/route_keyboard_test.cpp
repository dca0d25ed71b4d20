// Every route of the route table walked with the keyboard and a screen reader, as a new user
// without a mouse would: the page that opens puts the focus on a control the reader names; each
// shown control has an accessible name (with the value it shows) and a role that fits it, Tab
// reaches every control in reading order, each stop shows one visible focus ring, and Enter
// presses every button that Space presses. A drop-down's list shows its rows whole, and Esc in it
// closes the list alone. Esc leaves the page, and the focus goes back to where the user was before
// the page opened, a tile of the More tab included. A save is announced as an alert, and the focus
// stays on a named control.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/providers/clock_provider.h"
#include "features/bulk_entry/domain/bulk_expense_table.h"
#include "features/bulk_entry/presentation/desktop_bulk_expense_screen.h"
#include "features/main/presentation/desktop_tabs.h"
#include "features/main/presentation/navigation_rail.h"
#include "scaffold_fixture.h"
#include "support/reader_checks.h"
#include "support/tab_chain.h"
#include "widgets/message_bar.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

using test::nextTurn;
using test::ScaffoldHarness;

struct RouteCase {
  QString location;  // "/" walks the tab `tab`
  int tab = kDashboardTab;
  QString language = QStringLiteral("ko");  // the interface's
  // A world where every tile of the More tab shows: the server's quota switch on (the usage tile)
  // and a computer whose language is not Korean (the currency tile).
  bool everyTile = false;
};

// A location for every pattern of the table; the ids are those the fixture stores.
const std::vector<RouteCase> kRoutes = {
    {"/"},
    {"/", kCalendarTab},
    {"/", kExpenseTab},
    {"/", kStatsTab},
    {"/", kMoreTab},
    {"/", kStatsTab, QStringLiteral("en")},
    {"/", kMoreTab, QStringLiteral("ja")},
    {"/settings"},
    {"/settings/budget"},
    {"/budget/category"},
    {"/settings/category"},
    {"/expense/add"},
    {"/expense/search"},
    {"/expense/bulk"},
    {"/expense/1"},
    {"/expense/edit/1"},
    {"/batch/queue"},
    {"/stats/weekly"},
    {"/stats/category-analysis"},
    {"/stats/category/food"},
    {"/budget/fixed-expense"},
    {"/fixed-expense/add"},
    {"/fixed-expense/edit/rent"},
    {"/settings/display"},
    {"/settings/currency"},
    {"/settings/notification"},
    {"/settings/usage"},
    {"/settings/data"},
    {"/settings/account"},
    {"/app-info"},
    {"/help"},
    {"/settings/debug"},
};

class RouteKeyboardTest : public ::testing::TestWithParam<RouteCase> {
 protected:
  static test::ScaffoldOptions options(const RouteCase& route) {
    test::ScaffoldOptions options;
    options.language = route.language;
    if (route.everyTile) {
      options.quotaOn = true;
      options.deviceLanguage = QStringLiteral("en");
    }
    const QDateTime now = calendar::localDateTime(2026, 3, 14, 9, 30);
    options.overrides.push_back(clockProvider.overrideWithValue(Clock([now] { return now; })));
    return options;
  }

  RouteKeyboardTest() : app(options(GetParam())) {
    AppTheme::apply(AppTheme::lightTheme());
    test::storeSampleExpenses(*app.container, calendar::localDateTime(2026, 3, 14, 9, 30));
    test::showActive(app.window.get());
  }

  // Settles the page's first reads, some of which answer from another thread or the network: no
  // spinner left on it.
  static void settle(QWidget* page) {
    (void)test::waitUntil([page] {
      for (ProgressSpinner* spinner : page->findChildren<ProgressSpinner*>()) {
        if (spinner->isVisible()) return false;
      }
      return true;
    });
    nextTurn();
  }

  ScaffoldHarness app;
};

class RouteKeyboardBulkGridTest : public ::testing::Test {
 protected:
  RouteKeyboardBulkGridTest() : app(options()) { test::showActive(app.window.get()); }
  static test::ScaffoldOptions options() {
    test::ScaffoldOptions options;
    const QDateTime now = calendar::localDateTime(2026, 3, 14, 9, 30);
    options.overrides.push_back(clockProvider.overrideWithValue(Clock([now] { return now; })));
    return options;
  }
  ScaffoldHarness app;
};

TEST(RouteKeyboardTableTest, CoversEveryRoute) {
  for (const Route& route : desktopRoutes()) {
    const bool covered = std::any_of(kRoutes.begin(), kRoutes.end(), [&](const RouteCase& c) {
      return matchPath(route.pattern, parseLocation(c.location).path).has_value();
    });
    EXPECT_TRUE(covered) << route.pattern.toStdString();
  }
}

TEST_P(RouteKeyboardTest, EveryControlIsNamedReachedAndShowsOneRing) {
  const QString location = GetParam().location;
  // Where the user was: the rail's second destination.
  RailDestination* before = app.scaffold()->rail()->destinations().value(1);
  ASSERT_NE(before, nullptr);
  before->setFocus(Qt::TabFocusReason);
  if (location != QLatin1String("/")) {
    app.router().push(location);
    nextTurn();
  } else if (GetParam().tab != kDashboardTab) {
    app.scaffold()->selectTab(GetParam().tab);
    nextTurn();
    before->setFocus(Qt::TabFocusReason);
  }
  QWidget* page = app.router().currentPage();
  ASSERT_NE(page, nullptr);
  if (location != QLatin1String("/")) {
    // The page that opened has the focus on a control a reader names, not on a bare pane.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << location.toStdString();
    EXPECT_TRUE(page->isAncestorOf(focus)) << location.toStdString();
    EXPECT_NE(test::accessibleNameOf(focus), "") << location.toStdString() << " " << focus->metaObject()->className();
  }
  settle(page);
  const test::TabWalk walk = test::walkTabChain(page);
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "") << location.toStdString();
  EXPECT_EQ(test::unreachedControls(page, walk).join("\n").toStdString(), "") << location.toStdString();
  EXPECT_EQ(test::nameFaults(walk).join("\n").toStdString(), "") << location.toStdString();
  EXPECT_EQ(test::focusedCellFaults(walk).join("\n").toStdString(), "") << location.toStdString();
  EXPECT_EQ(test::enterFaults(walk).join("\n").toStdString(), "") << location.toStdString();
  EXPECT_EQ(test::dropDownFaults(walk).join("\n").toStdString(), "") << location.toStdString();
  EXPECT_EQ(test::escAgainFaults(walk).join("\n").toStdString(), "") << location.toStdString();
  EXPECT_EQ(test::roleAndDescriptionFaults(walk).join("\n").toStdString(), "") << location.toStdString();
  if (app.router().pageCount() == 1) return;

  // Esc leaves from the page's last stop, and the focus is back on the rail.
  ASSERT_FALSE(walk.stops.isEmpty());
  QWidget* last = walk.stops.back();
  ASSERT_NE(last, nullptr);
  last->setFocus(Qt::TabFocusReason);
  QTest::keyClick(last, Qt::Key_Escape);
  ASSERT_TRUE(test::runUntil([&] { return app.router().pageCount() == 1; })) << location.toStdString();
  EXPECT_EQ(QApplication::focusWidget(), before) << location.toStdString();
}

std::string caseName(const ::testing::TestParamInfo<RouteCase>& param) {
  QString name = param.param.location.mid(1);
  if (name.isEmpty()) name = QStringLiteral("tab_%1").arg(param.param.tab);
  if (param.param.language != QLatin1String("ko")) name += QLatin1Char('_') + param.param.language;
  name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
  return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteKeyboardTest, ::testing::ValuesIn(kRoutes), caseName);

// The bulk grid's category cell opens a drop-down of its own: the Esc that closed its list, sent
// again as the accessibility bridge does, leaves the grid and its typed rows where they are.
TEST_F(RouteKeyboardBulkGridTest, TheEscThatClosedTheCategoryListIsSpent) {
  app.router().push(QStringLiteral("/expense/bulk"));
  nextTurn();
  auto* screen = qobject_cast<DesktopBulkExpenseScreen*>(app.router().currentPage());
  ASSERT_NE(screen, nullptr);
  screen->grid()->setFocus(Qt::TabFocusReason);
  screen->grid()->setCurrentIndex(screen->table().index(0, BulkExpenseTable::categoryColumn));
  nextTurn();
  auto* combo = screen->grid()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  combo->setFocus(Qt::TabFocusReason);
  nextTurn();
  ASSERT_EQ(QApplication::focusWidget(), combo);
  EXPECT_EQ(test::escAgainFaults(combo).join("\n").toStdString(), "");
  EXPECT_EQ(app.router().pageCount(), 2);
}

// The pages the More tab's tiles open: the tab builds its tiles anew each time it shows.
class MoreTileRouteTest : public RouteKeyboardTest {};

RouteCase tileCase(const QString& location) {
  RouteCase route{location};
  route.everyTile = true;
  return route;
}

TEST_P(MoreTileRouteTest, LeavingThePageGivesTheFocusBackToItsTile) {
  const QString tileName = QStringLiteral("moreEntry:") + GetParam().location;
  app.scaffold()->selectTab(kMoreTab);
  nextTurn();
  auto* tile = app.scaffold()->findChild<QAbstractButton*>(tileName);
  ASSERT_NE(tile, nullptr);
  tile->setFocus(Qt::TabFocusReason);
  QTest::keyClick(tile, Qt::Key_Return);
  ASSERT_TRUE(test::runUntil([&] { return app.router().pageCount() == 2; }));
  settle(app.router().currentPage());
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, Qt::Key_Escape);
  ASSERT_TRUE(test::runUntil([&] { return app.router().pageCount() == 1; }));
  focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->objectName(), tileName);
}

INSTANTIATE_TEST_SUITE_P(Tiles, MoreTileRouteTest,
                         ::testing::Values(tileCase("/settings/budget"), tileCase("/settings/category"),
                                           tileCase("/budget/fixed-expense"), tileCase("/settings/data"),
                                           tileCase("/settings/usage"), tileCase("/settings/account"),
                                           tileCase("/settings/currency")),
                         caseName);

// A save made by keyboard alone: the message that tells of it is announced as an alert, in the
// interface's language, and the focus is on a control a reader names.
class RouteSaveTest : public RouteKeyboardTest {};

TEST_P(RouteSaveTest, TheSaveIsAnnouncedAndTheFocusStaysNamed) {
  const QString location = GetParam().location;
  app.router().push(location);
  nextTurn();
  QWidget* page = app.router().currentPage();
  ASSERT_NE(page, nullptr);
  settle(page);
  test::AlertRecorder alerts;
  QString said;
  if (location == QLatin1String("/settings/budget")) {
    auto* card = page->findChild<QAbstractButton*>(QStringLiteral("monthlyBudgetCard"));
    ASSERT_NE(card, nullptr);
    card->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card, Qt::Key_Return);
    nextTurn();
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("300000"));
    QTest::keyClick(field, Qt::Key_Return);
    said = Texts{"예산이 저장되었습니다", "予算が保存されました", "Budget saved"}.in(
        lookupAppLocalizations(QLocale(GetParam().language)));
  } else {
    auto* save = page->findChild<QAbstractButton*>(QStringLiteral("saveButton"));
    ASSERT_NE(save, nullptr);
    save->setFocus(Qt::TabFocusReason);
    QTest::keyClick(save, Qt::Key_Return);
    said = Texts{"고정지출이 수정되었습니다", "固定費が修正されました", "Fixed expense updated"}.in(
        lookupAppLocalizations(QLocale(GetParam().language)));
  }
  ASSERT_TRUE(test::waitUntil([&] { return !alerts.texts().isEmpty(); })) << location.toStdString();
  settle(app.router().currentPage());
  EXPECT_EQ(alerts.texts(), QStringList{said});
  QObject* alert = alerts.objects().value(0);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(alert)->role(), QAccessible::AlertMessage);
  EXPECT_NE(qobject_cast<MessageBar*>(alert), nullptr);

  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr) << location.toStdString();
  EXPECT_NE(test::accessibleNameOf(focus), "") << focus->metaObject()->className();
  if (location == QLatin1String("/settings/budget")) {
    // Back on the card whose amount was saved, which says it.
    EXPECT_EQ(focus->objectName(), "monthlyBudgetCard");
    EXPECT_TRUE(test::accessibleNameOf(focus).contains("300,000")) << test::accessibleNameOf(focus).toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, RouteSaveTest,
                         ::testing::Values(RouteCase{"/settings/budget"},
                                           RouteCase{"/settings/budget", kDashboardTab, QStringLiteral("ja")},
                                           RouteCase{"/fixed-expense/edit/rent"},
                                           RouteCase{"/fixed-expense/edit/rent", kDashboardTab, QStringLiteral("en")}),
                         caseName);

}  // namespace
}  // namespace brumelo
