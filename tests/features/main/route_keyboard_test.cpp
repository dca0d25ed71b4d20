// Every route of the route table walked with the keyboard, as a new user without a mouse would:
// each shown control has an accessible name and a role that fits it, Tab reaches every control
// in reading order, and each stop shows one visible focus ring. Esc leaves the page, and the
// focus goes back to where the user was before the page opened.
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/main/presentation/navigation_rail.h"
#include "scaffold_fixture.h"
#include "services/expense_data_version.h"
#include "support/tab_chain.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

using test::nextTurn;
using test::ScaffoldHarness;

struct RouteCase {
  QString location;  // "/" walks the tab on show
};

// A location for every pattern of the table; the ids are those the fixture stores.
const std::vector<RouteCase> kRoutes = {
    {"/"},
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
  static test::ScaffoldOptions options() {
    test::ScaffoldOptions options;
    const QDateTime now = calendar::localDateTime(2026, 3, 14, 9, 30);
    options.overrides.push_back(clockProvider.overrideWithValue(Clock([now] { return now; })));
    return options;
  }

  RouteKeyboardTest() : app(options()) {
    AppTheme::apply(AppTheme::lightTheme());
    const QDateTime now = calendar::localDateTime(2026, 3, 14, 9, 30);
    Expense expense;
    expense.store = QStringLiteral("Corner Bakery");
    expense.amount = 12500;
    expense.categoryId = QStringLiteral("food");
    expense.date = now.toMSecsSinceEpoch();
    expense.createdAt = expense.updatedAt = now;
    EXPECT_TRUE(app.container->read(expenseRepositoryProvider)->save(expense).isSuccess());
    FixedExpense rent;
    rent.id = QStringLiteral("rent");
    rent.name = QStringLiteral("Rent");
    rent.amount = 500000;
    rent.paymentDay = 25;
    rent.categoryId = QStringLiteral("food");
    rent.createdAt = now.toMSecsSinceEpoch();
    EXPECT_TRUE(app.container->read(fixedExpenseRepositoryProvider)->save(rent).isSuccess());
    notifyExpenseDataChanged(*app.container);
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
  }
  QWidget* page = app.router().currentPage();
  ASSERT_NE(page, nullptr);
  settle(page);
  const test::TabWalk walk = test::walkTabChain(page);
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "") << location.toStdString();
  EXPECT_EQ(test::unreachedControls(page, walk).join("\n").toStdString(), "") << location.toStdString();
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

INSTANTIATE_TEST_SUITE_P(Routes, RouteKeyboardTest, ::testing::ValuesIn(kRoutes), [](const auto& param) {
  QString name = param.param.location.mid(1);
  if (name.isEmpty()) name = QStringLiteral("home");
  name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
  return name.toStdString();
});

}  // namespace
}  // namespace brumelo
