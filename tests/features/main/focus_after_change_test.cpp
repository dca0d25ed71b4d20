// Where the focus is after what the user did changed the screen under it: a row opened twice by a
// double click, the last row of a list deleted, a page closed over a list rebuilt meanwhile, a
// list read again after a save or a sync.
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

#include "core/async.h"
#include "core/calendar.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/presentation/desktop_expense_wrapper.h"
#include "features/expense/presentation/expense_table_view_model.h"
#include "features/expense/presentation/expense_table_model.h"
#include "features/expense/presentation/expense_table_view.h"
#include "features/main/presentation/desktop_tabs.h"
#include "features/main/presentation/navigation_rail.h"
#include "scaffold_fixture.h"
#include "support/look_checks.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"
#include "widgets/click_card.h"
#include "widgets/input_barrier.h"

namespace brumelo {
namespace {

using test::nextTurn;
using test::runUntil;

class FocusAfterChangeTest : public ::testing::Test {
 protected:
  static test::ScaffoldOptions options() {
    test::ScaffoldOptions options;
    const QDateTime now = calendar::localDateTime(2026, 3, 14, 9, 30);
    options.overrides.push_back(clockProvider.overrideWithValue(Clock([now] { return now; })));
    return options;
  }

  FocusAfterChangeTest() : app(options()) {
    test::storeSampleExpenses(*app.container, calendar::localDateTime(2026, 3, 14, 9, 30));
    test::showActive(app.window.get());
  }

  // Opens the page of `control` by Enter, lets it settle and leaves it by Esc: true once back.
  bool openAndLeave(QWidget* control) {
    const int pages = app.router().pageCount();
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, Qt::Key_Return);
    if (!runUntil([&] { return app.router().pageCount() == pages + 1; })) return false;
    test::settlePage(app.router().currentPage());
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    QTest::keyClick(focus, Qt::Key_Escape);
    if (!runUntil([&] { return app.router().pageCount() == pages; })) return false;
    test::settlePage(app.router().currentPage());
    return true;
  }

  QWidget* shownTab() { return app.scaffold()->tabStack()->currentWidget(); }

  void storeExpense(const QString& store, const QString& category, int day) {
    Expense expense;
    expense.store = store;
    expense.amount = 3000 + day;
    expense.categoryId = category;
    expense.date = calendar::localDateTime(2026, 3, day, 12, 0).toMSecsSinceEpoch();
    expense.createdAt = expense.updatedAt = calendar::localDateTime(2026, 3, day, 12, 0);
    ASSERT_TRUE(app.container->read(expenseRepositoryProvider)->save(expense).isSuccess());
  }

  // Three rows in the table (two more than the sample), the middle one focused by the keyboard.
  ExpenseTableView* tableWithTheMiddleRowFocused() {
    storeExpense(QStringLiteral("Bean Cafe"), QStringLiteral("cafe"), 10);
    storeExpense(QStringLiteral("Night Market"), QStringLiteral("food"), 5);
    notifyExpenseDataChanged(*app.container);
    ExpenseTableView* table = expenseTable();
    if (!table) return nullptr;
    EXPECT_TRUE(runUntil([table] { return table->model()->rowCount() == 3; }));
    test::settlePage(shownTab());
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentIndex(table->model()->index(1, ExpenseTableModel::kStore));
    return table;
  }

  DesktopExpenseWrapper* expenseWrapper() { return app.scaffold()->findChild<DesktopExpenseWrapper*>(); }

  // Runs `change` and waits until the table has been read again after it (shown loading, then done).
  bool tableReadAgainAfter(const std::function<void()>& change) {
    ExpenseTableViewModel& model = expenseWrapper()->viewModel();
    bool loaded = false;
    bool sawLoading = false;
    const int listener = model.addListener([&](const ExpenseTableState&, const ExpenseTableState& next) {
      sawLoading = sawLoading || next.isLoading;
      loaded = sawLoading && !next.isLoading;
    });
    change();
    const bool done = runUntil([&] { return loaded; });
    model.removeListener(listener);
    nextTurn();
    return done;
  }

  // A sync as the window runs it: its layer takes the focus, the screens are told that the data
  // changed, and the layer goes while the table still reads (behind its loading view).
  void syncUnderALayer() {
    auto* layer = InputBarrier::processing(app.window.get());
    ExpenseTableViewModel& model = expenseWrapper()->viewModel();
    const int hide = model.addListener([layer](const ExpenseTableState&, const ExpenseTableState& next) {
      if (next.isLoading) layer->hide();
    });
    notifyExpenseDataChanged(*app.container);
    model.removeListener(hide);
    delete layer;
  }

  // With BRUMELO_SCREENSHOT_DIR set, the window where the focus is now, light and dark.
  void shoot(const QString& name) {
    if (qEnvironmentVariableIsEmpty("BRUMELO_SCREENSHOT_DIR")) return;
    for (const bool dark : {false, true}) {
      AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
      nextTurn();
      test::saveScreenshot(app.window.get(), name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
    }
    AppTheme::apply(AppTheme::lightTheme());
  }

  static QVariant currentId(ExpenseTableView* table) {
    return table->currentIndex().data(ExpenseTableModel::kIdRole);
  }

  ExpenseTableView* expenseTable() {
    app.scaffold()->selectTab(kExpenseTab);
    nextTurn();
    auto* table = app.scaffold()->findChild<ExpenseTableView*>();
    EXPECT_NE(table, nullptr);
    if (table) {
      EXPECT_TRUE(runUntil([table] { return table->isVisible() && table->model()->rowCount() > 0; }));
    }
    return table;
  }

  // The focus is in the tab on show, on a control a reader names; never on the rail.
  void expectFocusInTheShownTab() {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(shownTab()->isAncestorOf(focus))
        << focus->metaObject()->className() << " " << test::accessibleNameOf(focus).toStdString();
    EXPECT_EQ(app.scaffold()->findChild<NavigationRail*>()->isAncestorOf(focus), false);
    EXPECT_NE(test::accessibleNameOf(focus), "") << focus->metaObject()->className();
  }

  test::ScaffoldHarness app;
};

TEST_F(FocusAfterChangeTest, TwoReleasesOnATableRowOpenOneScreen) {
  ExpenseTableView* table = expenseTable();
  ASSERT_NE(table, nullptr);
  const QPoint row = table->visualRect(table->model()->index(0, ExpenseTableModel::kStore)).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row);  // the second of a double click
  nextTurn();
  EXPECT_EQ(app.router().pageCount(), 2);
  EXPECT_TRUE(app.router().location().startsWith("/expense/")) << app.router().location().toStdString();
}

TEST_F(FocusAfterChangeTest, DeletingTheLastRowLeavesTheFocusInTheTab) {
  ExpenseTableView* table = expenseTable();
  ASSERT_NE(table, nullptr);
  table->setFocus(Qt::TabFocusReason);
  table->setCurrentIndex(table->model()->index(0, ExpenseTableModel::kStore));
  QTest::keyClick(table, Qt::Key_Delete);
  QPushButton* confirm = nullptr;
  ASSERT_TRUE(runUntil([&] {
    for (QPushButton* button : app.window->findChildren<QPushButton*>()) {
      if (button->isVisible() && button->text() == QStringLiteral("삭제") && button->window() == app.window.get() &&
          !table->isAncestorOf(button) && button->objectName() != QStringLiteral("deleteSelectedButton")) {
        confirm = button;
      }
    }
    return confirm != nullptr;
  }));
  confirm->setFocus(Qt::TabFocusReason);
  QTest::keyClick(confirm, Qt::Key_Return);
  ASSERT_TRUE(runUntil([&] { return !table->isVisible(); }));
  test::settlePage(shownTab());
  expectFocusInTheShownTab();
}

// Saved from the screen a table row opened, the expense is read again with the whole table: the
// focus comes back to that row, not to the filters' first control.
TEST_F(FocusAfterChangeTest, AnEditSavedFromATableRowLeavesTheFocusOnThatRow) {
  ExpenseTableView* table = tableWithTheMiddleRowFocused();
  ASSERT_NE(table, nullptr);
  const QVariant id = currentId(table);
  ASSERT_TRUE(id.isValid());
  ASSERT_TRUE(tableReadAgainAfter([&] {
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return app.router().pageCount() == 2; }));
    test::settlePage(app.router().currentPage());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(runUntil([&] { return app.router().pageCount() == 1; }));
  }));
  EXPECT_EQ(QApplication::focusWidget(), table) << test::describeFocus();
  EXPECT_EQ(currentId(table), id);
}

// A sync (Ctrl+R) ends by reading every shown screen again: the focused row keeps the focus, and
// when the sync took that row away, the row now in its place has it.
TEST_F(FocusAfterChangeTest, ARefreshAfterCtrlRKeepsTheFocusOnTheTableRowOrItsNeighbour) {
  ExpenseTableView* table = tableWithTheMiddleRowFocused();
  ASSERT_NE(table, nullptr);
  const QVariant id = currentId(table);
  ASSERT_TRUE(tableReadAgainAfter([&] {
    QTest::keyClick(table, Qt::Key_R, Qt::ControlModifier);
    notifyExpenseDataChanged(*app.container);  // what the window does once the sync has ended
  }));
  EXPECT_EQ(QApplication::focusWidget(), table) << test::describeFocus();
  EXPECT_EQ(currentId(table), id);

  // The sync's layer goes while the table still reads: the focus waits for the row.
  ASSERT_TRUE(tableReadAgainAfter([&] { syncUnderALayer(); }));
  EXPECT_EQ(QApplication::focusWidget(), table) << test::describeFocus();
  EXPECT_EQ(currentId(table), id);
  shoot(QStringLiteral("focus_table_row_after_sync"));

  ASSERT_TRUE(tableReadAgainAfter([&] {
    ASSERT_TRUE(app.container->read(expenseRepositoryProvider)->remove(id.toLongLong()).isSuccess());
    notifyExpenseDataChanged(*app.container);
  }));
  EXPECT_EQ(QApplication::focusWidget(), table);
  EXPECT_EQ(table->model()->rowCount(), 2);
  EXPECT_EQ(table->currentIndex().row(), 1);
}

// The statistics panels are drawn again after a sync: the focused category row has the focus after.
TEST_F(FocusAfterChangeTest, ARefreshAfterCtrlRKeepsTheFocusOnTheStatisticsCategoryRow) {
  storeExpense(QStringLiteral("Bean Cafe"), QStringLiteral("cafe"), 10);
  app.scaffold()->selectTab(kStatsTab);
  nextTurn();
  ASSERT_TRUE(runUntil([&] { return app.scaffold()->findChildren<ClickCard*>("categoryRow").size() >= 2; }));
  test::settlePage(shownTab());
  QPointer<ClickCard> row = app.scaffold()->findChildren<ClickCard*>("categoryRow").at(1);
  const QString name = test::accessibleNameOf(row);
  row->setFocus(Qt::TabFocusReason);
  QTest::keyClick(row, Qt::Key_R, Qt::ControlModifier);
  notifyExpenseDataChanged(*app.container);
  ASSERT_TRUE(runUntil([&] { return row.isNull(); }));  // drawn anew
  test::settlePage(shownTab());
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->objectName(), "categoryRow") << test::accessibleNameOf(focus).toStdString();
  EXPECT_EQ(test::accessibleNameOf(focus), name);
  shoot(QStringLiteral("focus_stats_row_after_sync"));
}

// A sync that takes away every expense of the focused category row: the row now in its place has
// the focus, not the month selector at the top of the tab.
TEST_F(FocusAfterChangeTest, ARefreshThatRemovesTheFocusedStatisticsRowLeavesTheFocusOnItsNeighbour) {
  storeExpense(QStringLiteral("Bean Cafe"), QStringLiteral("cafe"), 10);
  storeExpense(QStringLiteral("Bus"), QStringLiteral("transport"), 11);
  app.scaffold()->selectTab(kStatsTab);
  nextTurn();
  const auto rows = [&] { return app.scaffold()->findChildren<ClickCard*>("categoryRow"); };
  ASSERT_TRUE(runUntil([&] { return rows().size() >= 3; }));
  test::settlePage(shownTab());
  QPointer<ClickCard> row;
  for (ClickCard* candidate : rows()) {
    if (test::accessibleNameOf(candidate).startsWith(QStringLiteral("Transport"))) row = candidate;
  }
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(rows().indexOf(row), 1);  // between Food and Cafe
  row->setFocus(Qt::TabFocusReason);
  // The sync's layer holds the focus while the pull deletes and the panels are drawn again.
  auto* layer = InputBarrier::processing(app.window.get());
  auto& repository = *app.container->read(expenseRepositoryProvider);
  const Result<std::vector<Expense>> transport = repository.getByCategoryId(QStringLiteral("transport"));
  ASSERT_TRUE(transport.isSuccess());
  for (const Expense& expense : transport.data()) ASSERT_TRUE(repository.remove(*expense.id).isSuccess());
  notifyExpenseDataChanged(*app.container);
  ASSERT_TRUE(runUntil([&] { return row.isNull(); }));  // drawn anew
  test::settlePage(shownTab());
  ASSERT_TRUE(runUntil([&] { return rows().size() == 2; }));
  layer->hide();
  nextTurn();
  delete layer;
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->objectName(), "categoryRow") << test::describeFocus();
  EXPECT_TRUE(test::accessibleNameOf(focus).startsWith(QStringLiteral("Cafe"))) << test::describeFocus();
}

TEST_F(FocusAfterChangeTest, EscFromTheSearchOfAStatisticsCategoryRowGivesTheFocusBackToTheRow) {
  app.scaffold()->selectTab(kStatsTab);
  nextTurn();
  ASSERT_TRUE(runUntil([&] { return !app.scaffold()->findChildren<ClickCard*>("categoryRow").isEmpty(); }));
  test::settlePage(shownTab());
  ClickCard* row = app.scaffold()->findChildren<ClickCard*>("categoryRow").front();
  const QString name = test::accessibleNameOf(row);
  ASSERT_TRUE(openAndLeave(row));
  expectFocusInTheShownTab();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->objectName(), "categoryRow");
  EXPECT_EQ(test::accessibleNameOf(focus), name);
}

// Left by Esc with an amount typed, the new fixed-expense form answers that something changed: the
// list beneath reads itself again behind its loading view, and the focus comes back to
// "고정지출 등록", not to the page's back arrow.
TEST_F(FocusAfterChangeTest, EscFromANewFixedExpenseFormWithAnAmountGivesTheFocusBackToTheAddButton) {
  runGuarded([](Router& router) -> QCoro::Task<> { co_await router.push("/budget/fixed-expense"); }(app.router()));
  ASSERT_TRUE(runUntil([&] { return app.router().pageCount() == 2; }));
  QAbstractButton* add = nullptr;
  ASSERT_TRUE(runUntil([&] {
    add = app.router().currentPage()->findChild<QAbstractButton*>("addButton");
    return add != nullptr && add->isVisible();
  }));
  test::settlePage(app.router().currentPage());
  add->setFocus(Qt::TabFocusReason);
  QTest::keyClick(add, Qt::Key_Return);
  ASSERT_TRUE(runUntil([&] { return app.router().pageCount() == 3; }));
  test::settlePage(app.router().currentPage());
  auto* amount = app.router().currentPage()->findChild<QWidget*>("amountEdit");
  ASSERT_NE(amount, nullptr);
  amount->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(amount, "9900");
  QTest::keyClick(amount, Qt::Key_Escape);
  ASSERT_TRUE(runUntil([&] { return app.router().pageCount() == 2; }));
  test::settlePage(app.router().currentPage());
  ASSERT_TRUE(runUntil([&] { return add->isVisible(); }));
  EXPECT_EQ(QApplication::focusWidget(), add) << test::describeFocus();
}

TEST_F(FocusAfterChangeTest, BackFromTheCategoryBudgetsTheFocusIsOnTheButtonThatOpenedThem) {
  runGuarded([](Router& router) -> QCoro::Task<> { co_await router.push("/settings/budget"); }(app.router()));
  ASSERT_TRUE(runUntil([&] { return app.router().pageCount() == 2; }));
  test::settlePage(app.router().currentPage());
  QAbstractButton* button = nullptr;
  ASSERT_TRUE(runUntil([&] {
    button = app.router().currentPage()->findChild<QAbstractButton*>("setCategoryBudgetButton");
    return button != nullptr;
  }));
  ASSERT_TRUE(openAndLeave(button));
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->objectName(), "setCategoryBudgetButton") << test::accessibleNameOf(focus).toStdString();
}

}  // namespace
}  // namespace brumelo
