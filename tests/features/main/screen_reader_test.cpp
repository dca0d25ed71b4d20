// The main window as a screen reader finds it through Qt's accessibility interfaces: the rail's
// tabs are page tabs whose action switches the page, the add-expense menu's entries are in the
// tree, the expense table's cells stop showing with their tab, and the controls of the currency
// page and the period picker say what they are, what they do and which one is chosen, and the
// controls outside a route's page say what they do and their value in the interface's language.
#include <QAccessible>
#include <QDateTime>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/presentation/expense_table_model.h"
#include "features/expense/presentation/expense_table_view.h"
#include "features/expense_entry/presentation/entry_screen_dialogs.h"
#include "features/main/presentation/desktop_tabs.h"
#include "features/main/presentation/navigation_rail.h"
#include "features/main/presentation/sidebar_expense_button.h"
#include "features/statistics/presentation/stats_month_selector.h"
#include "scaffold_fixture.h"
#include "widgets/date_range_picker_dialog.h"
#include "widgets/entry_dialog.h"

namespace brumelo {
namespace {

using test::nextTurn;
using test::ScaffoldHarness;

QAccessibleInterface* accessible(QObject* object) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  EXPECT_NE(face, nullptr) << object->objectName().toStdString();
  return face;
}

// The names of the calendar month arrows inside `dialog`, sorted.
QStringList monthArrowNames(QWidget* dialog) {
  QStringList arrows;
  for (QToolButton* arrow : dialog->findChildren<QToolButton*>()) {
    const QString name = arrow->objectName();
    if (name == QLatin1String("qt_calendar_prevmonth") || name == QLatin1String("qt_calendar_nextmonth")) {
      arrows << accessible(arrow)->text(QAccessible::Name);
    }
  }
  arrows.sort();
  return arrows;
}

// Every name of `role` below `face`, depth first, as a reader walking the tree finds them.
void collectNames(QAccessibleInterface* face, QAccessible::Role role, QStringList& names) {
  if (face == nullptr) return;
  if (face->role() == role) names << face->text(QAccessible::Name);
  for (int i = 0; i < face->childCount(); ++i) collectNames(face->child(i), role, names);
}

TEST(ScreenReaderTest, TheRailsTabsArePageTabsWhoseActionSwitchesThePage) {
  ScaffoldHarness app;
  DesktopScaffold& scaffold = *app.scaffold();
  const QList<RailDestination*>& tabs = scaffold.rail()->destinations();
  const auto selectedTabs = [&] {
    QList<int> selected;
    for (int i = 0; i < tabs.size(); ++i) {
      QAccessibleInterface* face = accessible(tabs[i]);
      EXPECT_EQ(face->role(), QAccessible::PageTab) << i;
      EXPECT_TRUE(face->state().selectable) << i;
      EXPECT_FALSE(face->state().checkable) << i;
      if (face->state().selected) selected << i;
    }
    return selected;
  };
  EXPECT_EQ(selectedTabs(), QList<int>{kDashboardTab});
  EXPECT_EQ(accessible(tabs[1])->text(QAccessible::Name), tabs[1]->text());

  for (const int tab : {1, 4, 2}) {
    QAccessibleActionInterface* actions = accessible(tabs[tab])->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    nextTurn();
    EXPECT_EQ(scaffold.tabStack()->currentIndex(), tab);
    EXPECT_EQ(selectedTabs(), QList<int>{tab});
  }
  // The compact rail keeps the names, from the tooltips' texts.
  scaffold.rail()->setExtended(false);
  EXPECT_EQ(accessible(tabs[3])->text(QAccessible::Name), tabs[3]->text());
}

TEST(ScreenReaderTest, TheAddExpenseMenusEntriesAreInTheTreeBelowTheirButton) {
  ScaffoldHarness app;
  SidebarExpenseButton* button = app.scaffold()->expenseButton();
  QAccessibleInterface* face = accessible(button);
  EXPECT_EQ(face->role(), QAccessible::ButtonMenu);
  EXPECT_EQ(face->text(QAccessible::Name), "지출");
  ASSERT_EQ(face->childCount(), 1);
  EXPECT_EQ(face->child(0)->role(), QAccessible::PopupMenu);
  EXPECT_EQ(face->indexOfChild(face->child(0)), 0);

  const QStringList entries{"직접 입력", "영수증 스캔", "엑셀 일괄등록"};
  QStringList found;
  collectNames(accessible(app.window.get()), QAccessible::MenuItem, found);
  EXPECT_EQ(found, entries);

  // The reader's action opens the menu, whose entries then read as showing.
  face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
  nextTurn();
  ASSERT_TRUE(button->entryMenu()->isVisible());
  QAccessibleInterface* menu = face->child(0);
  ASSERT_EQ(menu->childCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(menu->child(i)->text(QAccessible::Name), entries[i]);
    EXPECT_FALSE(menu->child(i)->state().invisible) << i;
  }
  button->entryMenu()->close();
}

TEST(ScreenReaderTest, TheExpenseTablesCellsShowOnlyWithTheirTab) {
  ScaffoldHarness app;
  Expense expense;
  expense.store = QStringLiteral("편의점");
  expense.amount = 4200;
  expense.categoryId = QStringLiteral("food");
  expense.date = QDateTime::currentDateTime().toMSecsSinceEpoch();
  ASSERT_TRUE(app.container->read(expenseRepositoryProvider)->save(expense).isSuccess());
  DesktopScaffold& scaffold = *app.scaffold();
  scaffold.selectTab(kExpenseTab);
  ExpenseTableView* table = nullptr;
  ASSERT_TRUE(test::runUntil([&] {
    table = scaffold.findChild<ExpenseTableView*>();
    return table != nullptr && table->model()->rowCount() > 0;
  }));
  nextTurn();
  // The cells that read as showing, and whether the store's cell is among them.
  const auto showing = [&] {
    QAccessibleInterface* face = accessible(table);
    QStringList names;
    for (int i = 0; i < face->childCount(); ++i) {
      QAccessibleInterface* cell = face->child(i);
      if (cell->role() == QAccessible::Cell && !cell->state().invisible) names << cell->text(QAccessible::Name);
    }
    return names;
  };
  EXPECT_TRUE(showing().contains("편의점"));
  for (const int other : {kDashboardTab, kMoreTab}) {
    scaffold.selectTab(other);
    nextTurn();
    EXPECT_EQ(showing(), QStringList()) << other;
  }
  scaffold.selectTab(kExpenseTab);
  nextTurn();
  EXPECT_TRUE(showing().contains("편의점"));
}

// The currency page's tiles are options, the chosen one checked; the period picker's month arrows
// are named after their calendar.
TEST(ScreenReaderTest, PageControlsSayWhatTheyAreAndWhichIsChosen) {
  ScaffoldHarness app;
  app.router().push(QStringLiteral("/settings/currency"));
  nextTurn();
  QWidget* page = app.router().currentPage();
  ASSERT_NE(page, nullptr);
  struct Probe {
    const char* objectName;
    QString name;
    bool checked;
  };
  for (const Probe& probe : {Probe{"currencyTileKRW", "KRW, 한국 원 (Korean Won)", true},
                             Probe{"currencyTileJPY", "JPY, 일본 엔 (Japanese Yen)", false},
                             Probe{"currencyTileUSD", "USD, 미국 달러 (US Dollar)", false}}) {
    auto* tile = page->findChild<QWidget*>(QString::fromLatin1(probe.objectName));
    ASSERT_NE(tile, nullptr) << probe.objectName;
    QAccessibleInterface* face = accessible(tile);
    EXPECT_EQ(face->role(), QAccessible::RadioButton) << probe.objectName;
    EXPECT_EQ(face->text(QAccessible::Name), probe.name) << probe.objectName;
    EXPECT_TRUE(face->state().checkable) << probe.objectName;
    EXPECT_EQ(face->state().checked, probe.checked) << probe.objectName;
    EXPECT_EQ(face->actionInterface()->actionNames().first(), QAccessibleActionInterface::pressAction());
  }

  DateRangeRequest request;
  request.firstDate = QDate(2020, 1, 1);
  request.lastDate = QDate(2026, 12, 31);
  request.initialStart = QDate(2026, 3, 1);
  request.initialEnd = QDate(2026, 3, 31);
  request.locale = QLocale(QStringLiteral("ko"));
  auto* picker = new DateRangePickerDialog(request, app.window.get());
  picker->open();
  nextTurn();
  const QStringList arrows = monthArrowNames(picker);
  EXPECT_EQ(arrows, (QStringList{"시작일: 다음 달", "시작일: 이전 달", "종료일: 다음 달", "종료일: 이전 달"}));
  picker->close();
}

// Controls that are not a route's own page: each name says what the control does and the value it
// stands for, in the interface's language.
TEST(ScreenReaderTest, NamesSayWhatAndWhichInTheInterfaceLanguage) {
  test::ScaffoldOptions english;
  english.language = english.deviceLanguage = QStringLiteral("en");
  ScaffoldHarness app(english);
  // The statistics month arrows, and the entry date picker's, named after their calendar.
  StatsMonthSelector selector(app.window.get());
  EXPECT_EQ(accessible(selector.previousButton())->text(QAccessible::Name), "Previous month");
  EXPECT_EQ(accessible(selector.nextButton())->text(QAccessible::Name), "Next month");
  EntryDialog* picker = EntryScreenDialogs::showDatePicker(app.window.get(), QDate(2026, 3, 14), QDate(2020, 1, 1),
                                                           QDate(2026, 12, 31), [](QDate) {});
  nextTurn();
  const QStringList arrows = monthArrowNames(picker);
  EXPECT_EQ(arrows, (QStringList{"Date & Time: Next month", "Date & Time: Previous month"}));
  picker->close();
  nextTurn();

  // The expense table's icon column has a header name.
  test::storeSampleExpenses(*app.container, QDateTime::currentDateTime());
  app.scaffold()->selectTab(kExpenseTab);
  ExpenseTableView* table = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (table = app.scaffold()->findChild<ExpenseTableView*>()) != nullptr; }));
  EXPECT_EQ(table->model()->headerData(ExpenseTableModel::kIcon, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
            "Category icon");

  // A fixed expense's switch says what it switches, not only whose it is.
  app.router().push(QStringLiteral("/budget/fixed-expense"));
  QWidget* tileSwitch = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    QWidget* page = app.router().currentPage();
    return page && (tileSwitch = page->findChild<QWidget*>(QStringLiteral("tileSwitch"))) != nullptr;
  }));
  EXPECT_EQ(accessible(tileSwitch)->text(QAccessible::Name), "Rent, Auto-registration");
}

}  // namespace
}  // namespace brumelo
