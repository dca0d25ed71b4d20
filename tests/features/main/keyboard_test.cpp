// The main window walked with the keyboard as a new user would: the rail, the tab under it and the
// More tab, every stop shown, named, showing the focus and in reading order; the window's
// shortcuts act wherever the focus is.
#include <QAbstractButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "features/main/presentation/desktop_more_tab.h"
#include "features/main/presentation/navigation_rail.h"
#include "features/main/presentation/selected_tab_index.h"
#include "scaffold_fixture.h"
#include "support/tab_chain.h"

namespace brumelo {
namespace {

using test::nextTurn;
using test::ScaffoldHarness;

class MainKeyboardTest : public ::testing::Test {
 protected:
  MainKeyboardTest() {
    AppTheme::apply(AppTheme::lightTheme());
    test::showActive(app.window.get());
  }
  int selectedTab() { return app.container->read(selectedTabIndexProvider); }
  // The dashboard's budget panel has loaded, with a budget or, in a fresh ledger, without one.
  static bool budgetShown(QWidget* scaffold) {
    return scaffold->findChild<QWidget*>("remainingAmount") || scaffold->findChild<QWidget*>("noBudgetText");
  }

  ScaffoldHarness app;
};

TEST_F(MainKeyboardTest, TheRailAndTheDashboardAreWalkedInReadingOrder) {
  DesktopScaffold* scaffold = app.scaffold();
  ASSERT_TRUE(test::runUntil([&] { return budgetShown(scaffold); }));
  const test::TabWalk walk = test::walkTabChain(scaffold);
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
  for (RailDestination* destination : scaffold->rail()->destinations()) {
    EXPECT_TRUE(walk.stops.contains(destination)) << destination->text().toStdString();
  }
  EXPECT_EQ(walk.stops.value(0), scaffold->rail()->destinations().value(0));
}

TEST_F(MainKeyboardTest, EnterAndSpaceOnARailDestinationSelectItsTab) {
  const QList<RailDestination*>& destinations = app.scaffold()->rail()->destinations();
  destinations[2]->setFocus();
  QTest::keyClick(destinations[2], Qt::Key_Return);
  nextTurn();
  EXPECT_EQ(selectedTab(), 2);
  destinations[1]->setFocus();
  QTest::keyClick(destinations[1], Qt::Key_Space);
  nextTurn();
  EXPECT_EQ(selectedTab(), 1);
}

TEST_F(MainKeyboardTest, TheMoreTabReadsItsTilesBeforeItsLinks) {
  app.container->read(selectedTabIndexProvider.notifier).setState(4);
  nextTurn();
  auto* more = static_cast<DesktopMoreTab*>(app.scaffold()->tabScreen(4));
  const test::TabWalk walk = test::walkTabChain(more);
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
  QStringList expected;
  for (const GridMenuItem* entry : more->entries()) expected << entry->text();
  expected << "앱 정보"
           << "도움말";
  EXPECT_EQ(walk.names(), expected);
  // Enter on a tile opens its screen as a click does.
  more->entries().front()->setFocus();
  QTest::keyClick(more->entries().front(), Qt::Key_Return);
  nextTurn();
  EXPECT_EQ(app.router().pageCount(), 2);
}

// The tab shortcuts work from every stop of the chain, fields included.
TEST_F(MainKeyboardTest, TheWindowShortcutsActWhereverTheFocusIs) {
  DesktopScaffold* scaffold = app.scaffold();
  ASSERT_TRUE(test::runUntil([&] { return budgetShown(scaffold); }));
  const test::TabWalk walk = test::walkTabChain(scaffold);
  ASSERT_FALSE(walk.stops.isEmpty());
  for (const QPointer<QWidget>& stop : walk.stops) {
    if (!stop || !stop->isVisible()) continue;
    stop->setFocus();
    QTest::keyClick(stop, Qt::Key_4, Qt::ControlModifier);
    nextTurn();
    EXPECT_EQ(selectedTab(), 3) << stop->metaObject()->className() << " " << stop->objectName().toStdString();
    app.container->read(selectedTabIndexProvider.notifier).setState(0);
    nextTurn();
  }
}

}  // namespace
}  // namespace brumelo
