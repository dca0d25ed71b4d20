// The calendar tab over a real ledger in August 2026 (the 1st is a Saturday), seen on the 20th:
// days are marked by their spending against their allowance, a day's expenses are listed and can
// be deleted after a question, and a data change refetches the month while the tab is hidden.
// The look test renders the tab in each language and theme at both window sizes.
#include "features/calendar/presentation/desktop_calendar_screen.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/calendar/presentation/calendar_day_panel.h"
#include "features/calendar/presentation/calendar_day_rows.h"
#include "features/calendar/presentation/calendar_month_grid.h"
#include "features/calendar/presentation/calendar_view_model.h"
#include "features/expense/data/expense_repository_provider.h"
#include "l10n/app_localizations.h"
#include "services/category_service.h"
#include "widgets/unreadable_rows_note.h"
#include "services/expense_data_version.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

// Now for the whole file: 10:00 on the 20th. The clock override returns it, so the 25th counts as
// future and August as the current month.
const QDateTime kCalendarNow = calendar::localDateTime(2026, 8, 20, 10);

// Noon by default, well inside the day. Hour 0 gives local midnight, which is the key dayData()
// looks up.
QDateTime aug(int day, int hour = 12) { return calendar::localDateTime(2026, 8, day, hour); }

// Shared by the behaviour tests and the look test. It holds the ledger, the helpers that write to
// it and the record of opened locations; the derived fixtures add the language and the theme.
class CalendarScreenFixture : public test::LedgerTest {
 protected:
  // The overrides go in before a test builds its screen: preferences live in a file in the test's
  // own directory, and the clock stands still, so markers and the reachable months do not depend
  // on the day the test runs.
  CalendarScreenFixture() {
    resetLedger({sharedPreferencesProvider.overrideWithValue(
                     std::make_shared<PreferenceStore>(support_.filePath(QStringLiteral("prefs.json")))),
                 clockProvider.overrideWithValue(Clock([] { return kCalendarNow; }))});
  }

  // Writes through the repository and tells nobody. A test that saves while a screen is open has
  // to call notifyExpenseDataChanged() itself. The ASSERT leaves only this helper, so a failed
  // save marks the test as failed but does not stop it.
  void save(const QString& store, double amount, const QDateTime& at, bool fixed = false, bool excluded = false) {
    Expense e;
    e.store = store;
    e.amount = amount;
    e.categoryId = "food";
    e.date = at.toMSecsSinceEpoch();
    e.isFixedExpense = fixed;
    e.isExcludedFromBudget = excluded;
    ASSERT_TRUE(container().read(expenseRepositoryProvider)->save(e).isSuccess());
  }

  // 310,000 over 31 days: 10,000 a day while nothing is spent.
  void saveSample() {
    ASSERT_TRUE(container()
                    .read(budgetRepositoryProvider)
                    ->save({std::nullopt, 310000, 0, 0, std::nullopt, std::nullopt})
                    .isSuccess());
    // The delete test expects this name back from the rows with its tag unchanged.
    save("점심 <b>", 12000, aug(3));              // over 10,000
    save("카페", 8000, aug(5, 9));                // within
    save("월세", 3000, aug(5, 18), false, true);  // excluded: counted in the total only
    // 50,000 is five times the 10,000 a day the budget starts from, yet the 7th is expected
    // within, because a fixed expense is not held against the day's allowance.
    save("관리비", 50000, aug(7), true);          // fixed only: within
    save("미래", 7000, aug(25));                  // after today: no marker
    categoryService().ensureLoaded();
  }

  // Returns once the first month has arrived, so tests can read monthData at once. The wait is an
  // EXPECT because a fatal assertion cannot stand in a function that returns a value. The
  // navigation callback captures the fixture; tests keep the screen in a local, which goes before
  // the fixture does.
  std::unique_ptr<DesktopCalendarScreen> makeScreen(bool show = true) {
    auto screen = std::make_unique<DesktopCalendarScreen>(
        makeCalendarViewModel(container()), container().read(categoryServiceProvider),
        CalendarNavigation{.open = [this](const QString& location) { opened << location; }});
    screen->resize(960, 640);
    if (show) screen->show();
    EXPECT_TRUE(test::runUntil([&] { return screen->viewModel().state().monthData.hasValue(); }));
    test::nextTurn();
    return screen;
  }

  // Needs a month that has loaded, since it takes monthData's value unasked; polls during a
  // refetch check hasValue() first. Gives null when the month has no entry for the day. The
  // pointer goes into the month's own data, so callers use it on the spot and do not keep it
  // across a refetch.
  const CalendarDayData* dayData(DesktopCalendarScreen& screen, int day) {
    const auto& days = screen.viewModel().state().monthData.value().days;
    const auto found = days.constFind(aug(day, 0));
    return found == days.cend() ? nullptr : &found.value();
  }

  // Store names in row order, read from the panel's model and not from the painted list, so it
  // also works for a screen that was not shown.
  QStringList listed(DesktopCalendarScreen& screen) {
    QStringList stores;
    const CalendarDayRowsModel* rows = screen.dayPanel()->rows();
    for (int row = 0; row < rows->rowCount(); ++row) stores << rows->expense(row).store;
    return stores;
  }

  // Locations the screen asked to open, in order. Nothing is routed, so the screen under test
  // stays where it is.
  QStringList opened;
  // Built before the derived constructors choose a language and destroyed after their destructors
  // have run.
  test::ScopedAppLanguage language_;
};

class CalendarScreenTest : public CalendarScreenFixture {
 protected:
  // The titles, headings and counts the tests compare are the Korean ones.
  CalendarScreenTest() { AppLocalizations::setActive(QLocale("ko")); }
};

TEST_F(CalendarScreenTest, MarksDaysAndListsTheClickedDay) {
  saveSample();
  auto screen = makeScreen();
  CalendarMonthGrid* grid = screen->grid();
  EXPECT_EQ(screen->monthPage(), grid);
  EXPECT_EQ(screen->titleLabel()->text(), "2026년 8월");
  // August is the clock's month, so there is no later month to go to. The button is enabled again
  // below once July is shown.
  EXPECT_FALSE(screen->nextButton()->isEnabled());
  // With weeks starting on Sunday, 6 blanks + 31 days = 37 cells, which need six rows of seven.
  EXPECT_EQ(grid->rowCount(), 6);  // six blanks, then 31 days
  EXPECT_EQ(calendarMarker(dayData(*screen, 3), false), CalendarMarker::over);
  EXPECT_EQ(calendarMarker(dayData(*screen, 5), false), CalendarMarker::within);
  EXPECT_EQ(calendarMarker(dayData(*screen, 7), false), CalendarMarker::within);
  // A past day without an expense in a month with a budget earns its own marker.
  EXPECT_EQ(calendarMarker(dayData(*screen, 10), false), CalendarMarker::noSpend);
  EXPECT_EQ(screen->dayPanel()->currentPage()->objectName(), "CalendarDayHint");

  // A future day cannot be chosen; the 5th can.
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(QDate(2026, 8, 25)).center());
  EXPECT_FALSE(screen->viewModel().state().selectedDay);
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(QDate(2026, 8, 5)).center());
  // The day's list arrives after the click has returned, so the panel is read only once the list
  // says it is loaded.
  ASSERT_TRUE(test::runUntil([&] { return screen->viewModel().state().dayList.loaded; }));
  EXPECT_EQ(screen->dayPanel()->headingLabel()->text(), "8월 5일 (수)");
  EXPECT_EQ(screen->dayPanel()->countLabel()->text(), "2건");
  // 8,000 + 3,000: excluded from the budget does not mean left out of the day's total.
  EXPECT_TRUE(screen->dayPanel()->totalLabel()->text().contains("11,000"));  // the excluded one counts
  EXPECT_EQ(listed(*screen), (QStringList{"월세", "카페"}));

  // A row opens the entry screen; a day without spending shows its star.
  QListView* list = screen->dayPanel()->list();
  // A list view takes its mouse events on its viewport, and visualRect() is in viewport
  // coordinates. Row 1 is the second of the two expenses.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
  ASSERT_EQ(opened.size(), 1);
  // Only the prefix is compared, because the rest depends on the stored expense.
  EXPECT_TRUE(opened[0].startsWith("/expense/"));
  screen->viewModel().selectDay(QDate(2026, 8, 10));
  ASSERT_TRUE(test::runUntil([&] { return screen->viewModel().state().dayList.loaded; }));
  EXPECT_EQ(screen->dayPanel()->currentPage()->objectName(), "CalendarNoSpend");

  // Changing the month clears the day and brings the hint back.
  screen->previousButton()->click();
  EXPECT_EQ(screen->titleLabel()->text(), "2026년 7월");
  EXPECT_TRUE(screen->nextButton()->isEnabled());
  EXPECT_EQ(screen->dayPanel()->currentPage()->objectName(), "CalendarDayHint");
}

// A month without a budget marks no day within or over and says so, with the way to set one; a
// day's card adds the fractions before it cuts the total; a stored row of the wrong kind fails no
// more than itself: the month and the day list the others, and the card says one was left out.
TEST_F(CalendarScreenTest, NoBudgetFractionsAndAMalformedRowLeaveTheRestOfTheMonthStanding) {
  save("가", 1.50, aug(5, 9));
  save("나", 2.75, aug(5, 10));
  // Written with SQL because save() takes the amount as a double and could not store text.
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('synced', 'abc', 'food', ?)",
               {aug(5, 11).toMSecsSinceEpoch()});
  categoryService().ensureLoaded();
  auto screen = makeScreen();
  EXPECT_EQ(screen->monthPage(), screen->grid());
  EXPECT_FALSE(screen->viewModel().state().monthData.value().hasBudget);
  // The third argument, left out in the other tests, is false for a month without a budget: a day
  // with spending is then merely spent, and a day without any gets no marker where it would
  // otherwise be noSpend.
  EXPECT_EQ(calendarMarker(dayData(*screen, 5), false, false), CalendarMarker::spent);
  EXPECT_EQ(calendarMarker(dayData(*screen, 6), false, false), CalendarMarker::none);
  // isVisibleTo() asks whether the widget would show inside the screen, whatever the state of the
  // window itself.
  EXPECT_FALSE(screen->legend()->isVisibleTo(screen.get()));
  ASSERT_TRUE(screen->noBudgetLine()->isVisibleTo(screen.get()));
  screen->noBudgetLine()->findChild<QPushButton*>("CalendarSetBudget")->click();
  EXPECT_EQ(opened, QStringList{"/settings/budget"});
  EXPECT_TRUE(screen->unreadableNote()->isVisibleTo(screen.get()));
  EXPECT_EQ(screen->unreadableNote()->count(), 1);

  screen->viewModel().selectDay(QDate(2026, 8, 5));
  ASSERT_TRUE(test::runUntil([&] { return screen->viewModel().state().dayList.loaded; }));
  // The malformed row is both the latest of the day and the last one stored, and it is absent
  // while the two others keep their order.
  EXPECT_EQ(listed(*screen), (QStringList{"나", "가"}));
  EXPECT_EQ(screen->viewModel().state().dayList.total(), 4);  // 1.50 + 2.75, not 1 + 2
  test::saveScreenshot(screen.get(), QStringLiteral("calendar_no_budget_unreadable_row"));
}

TEST_F(CalendarScreenTest, DeleteAsksFirstAndUpdatesTheListAndTheCell) {
  saveSample();
  auto screen = makeScreen();
  screen->viewModel().selectDay(QDate(2026, 8, 3));
  ASSERT_TRUE(test::runUntil([&] { return screen->viewModel().state().dayList.loaded; }));
  // The 3rd has a single expense, so row 0 is it. The id is kept because the row is gone after the
  // delete.
  const qint64 id = *screen->dayPanel()->rows()->expense(0).id;

  // The confirm function below captures this by reference, so assigning it later changes what the
  // next question is answered with.
  std::optional<bool> answer = false;
  // Stands in for the dialog: it checks the question's text and answers at once, so no window has
  // to be clicked.
  screen->setConfirm([&](QWidget*, ConfirmRequest request) -> QCoro::Task<std::optional<bool>> {
    EXPECT_EQ(request.message, "이 지출을 삭제하시겠습니까?\n삭제된 내역은 복구할 수 없습니다.");
    co_return answer;
  });
  test::runUntilFinished([&] { return screen->confirmDelete(id); });
  // A refusal has no result to wait for. One turn of the event loop gives a wrongly started delete
  // the chance to show in the list.
  test::nextTurn();
  EXPECT_EQ(listed(*screen), QStringList{"점심 <b>"});

  answer = true;
  test::runUntilFinished([&] { return screen->confirmDelete(id); });
  // An empty list alone could also be one still being read, so the wait asks for loaded as well.
  ASSERT_TRUE(test::runUntil([&] { return listed(*screen).isEmpty() && screen->viewModel().state().dayList.loaded; }));
  // The month is refetched apart from the day's list and needs its own wait. hasValue() comes
  // first because dayData() may not be called without a month. The 3rd goes from over to noSpend.
  ASSERT_TRUE(test::runUntil([&] {
    return screen->viewModel().state().monthData.hasValue() &&
           calendarMarker(dayData(*screen, 3), false) == CalendarMarker::noSpend;
  }));
  EXPECT_EQ(screen->dayPanel()->currentPage()->objectName(), "CalendarNoSpend");
}

// Tab away from the day's list, no row of it reads as focused, and back, its row is current again.
// Read again, it keeps its current row (by the expense, wherever it moved), or the row now in its
// place when the expense went, and Down goes on from there.
TEST_F(CalendarScreenTest, TheDayListLetsGoOfItsRowWhenTheFocusLeavesAndKeepsItThroughARefresh) {
  saveSample();
  // With the two of the sample the 5th now has four expenses. Row 1 then has one row before it and
  // two after it, which the steps with the next two rows need.
  save("간식", 2000, aug(5, 12));
  save("저녁", 9000, aug(5, 20));
  auto screen = makeScreen();
  // Keyboard focus is only given inside an active window.
  test::showActive(screen.get());
  screen->viewModel().selectDay(QDate(2026, 8, 5));
  ASSERT_TRUE(test::runUntil([&] { return listed(*screen).size() == 4; }));
  QListView* list = screen->dayPanel()->list();
  // The current row told by its store name, so it can be followed when its number changes. Without
  // a current row it gives a text that matches no store, and the model is not asked for row -1.
  const auto currentStore = [&] {
    const QModelIndex current = list->currentIndex();
    return current.isValid() ? screen->dayPanel()->rows()->expense(current.row()).store : QStringLiteral("(none)");
  };
  list->setFocus(Qt::TabFocusReason);
  list->setCurrentIndex(list->model()->index(1, 0));
  const QString kept = currentStore();

  screen->previousButton()->setFocus(Qt::TabFocusReason);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(face, nullptr);
  // The children are what a screen reader is given. Their state is checked, since a row can stay
  // reported as focused although the list has lost the focus.
  for (int i = 0; i < face->childCount(); ++i) {
    EXPECT_FALSE(face->child(i)->state().focused) << face->child(i)->text(QAccessible::Name).toStdString();
  }
  list->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(currentStore(), kept);

  save("아침", 4000, aug(5, 7));  // a row before it
  notifyExpenseDataChanged(container());
  ASSERT_TRUE(test::runUntil([&] { return listed(*screen).size() == 5; }));
  EXPECT_EQ(QApplication::focusWidget(), list) << test::describeFocus();
  // An ASSERT, because the steps below start from this row.
  ASSERT_EQ(currentStore(), kept);

  // Asked of the view again, as the added expense may have shifted the row from 1.
  const int place = list->currentIndex().row();
  const qint64 id = *screen->dayPanel()->rows()->expense(place).id;
  // Both names are taken before the delete. Once the row at place is gone, the one at place + 1
  // moves up into place and should be current, and Down should reach the one that was at place +
  // 2.
  const QString next = listed(*screen).at(place + 1);
  const QString afterNext = listed(*screen).at(place + 2);
  ASSERT_TRUE(container().read(expenseRepositoryProvider)->remove(id).isSuccess());
  notifyExpenseDataChanged(container());
  ASSERT_TRUE(test::runUntil([&] { return listed(*screen).size() == 4; }));
  EXPECT_EQ(QApplication::focusWidget(), list) << test::describeFocus();
  EXPECT_EQ(currentStore(), next);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(currentStore(), afterNext);
}

TEST_F(CalendarScreenTest, ADataChangeRefetchesTheMonthWhileTheTabIsHidden) {
  saveSample();
  // The window is never shown here, so the refetch cannot depend on a show or paint event.
  auto screen = makeScreen(/*show=*/false);
  screen->viewModel().selectDay(QDate(2026, 8, 10));
  save("새 지출", 4000, aug(10));
  notifyExpenseDataChanged(container());
  ASSERT_TRUE(test::runUntil([&] {
    // While the refetch runs there may be no month value, so the poll checks before it looks up
    // the day.
    const CalendarDayData* data = screen->viewModel().state().monthData.hasValue() ? dayData(*screen, 10) : nullptr;
    return data && data->totalSpent == 4000;
  }));
  // The selected day's list is refreshed too, not just the month's totals.
  ASSERT_TRUE(test::runUntil([&] { return listed(*screen) == QStringList{"새 지출"}; }));
}

TEST_F(CalendarScreenTest, AFailedMonthSaysSoAndTheKeysWalkTheTab) {
  saveSample();
  AppTheme::apply(AppTheme::lightTheme());
  auto screen = makeScreen();
  test::showActive(screen.get());
  const test::TabWalk walk = test::walkTabChain(screen.get());
  EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join("\n").toStdString();
  EXPECT_EQ(walk.names().first(), "이전 달");

  // Enter on the focused cell selects it.
  screen->grid()->setFocus();
  // Right moves the cell focus from the 1st to the 2nd; Return then selects that day.
  QTest::keyClick(screen->grid(), Qt::Key_Right);
  QTest::keyClick(screen->grid(), Qt::Key_Return);
  EXPECT_EQ(screen->viewModel().state().selectedDay, QDate(2026, 8, 2));

  // Takes away a table the month is read from, so the next fetch fails while the expenses are
  // still there. The notification sets that fetch off.
  db().execute("ALTER TABLE fixed_expenses RENAME TO gone");
  notifyExpenseDataChanged(container());
  ASSERT_TRUE(test::runUntil([&] { return screen->viewModel().state().monthData.hasError(); }));
  EXPECT_EQ(screen->monthPage()->objectName(), "CalendarLoadFailed");
}

// The parameter is the language and whether the theme is dark.
class CalendarLookTest : public CalendarScreenFixture, public ::testing::WithParamInterface<std::pair<QString, bool>> {
 protected:
  CalendarLookTest() {
    AppLocalizations::setActive(QLocale(GetParam().first));
    AppTheme::apply(GetParam().second ? AppTheme::darkTheme() : AppTheme::lightTheme());
  }
  // The theme is applied to the whole application, so the light one is put back for the tests that
  // follow.
  ~CalendarLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }
};

TEST_P(CalendarLookTest, MonthWithMarkersAndTheSelectedDay) {
  saveSample();
  auto screen = makeScreen();
  const QString suffix = GetParam().first + (GetParam().second ? "_dark" : "_light");
  screen->viewModel().selectDay(QDate(2026, 8, 5));
  ASSERT_TRUE(test::runUntil([&] { return screen->viewModel().state().dayList.loaded; }));
  for (const QSize size : {QSize(960, 640), QSize(1600, 1000)}) {
    screen->resize(size);
    // The layout follows the new size in the event loop; without this turn the check and the
    // screenshot could see the old one.
    test::nextTurn();
    // Joined into one string, so a failure prints the offending texts and not just their number.
    EXPECT_EQ(test::emptyOrCut(screen.get()).join(" | ").toStdString(), "");
    test::saveScreenshot(screen.get(), QStringLiteral("calendar_%1_%2").arg(size.width()).arg(suffix));
  }
  // The empty day is taken at the small size alone, which is why its file name carries no width.
  screen->resize(960, 640);
  screen->viewModel().selectDay(QDate(2026, 8, 10));
  ASSERT_TRUE(test::runUntil([&] { return screen->viewModel().state().dayList.loaded; }));
  test::nextTurn();
  test::saveScreenshot(screen.get(), QStringLiteral("calendar_empty_day_%1").arg(suffix));
}

// Three languages, light and dark: six cases.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, CalendarLookTest,
                         ::testing::Values(std::pair<QString, bool>{"ko", false}, std::pair<QString, bool>{"ja", false},
                                           std::pair<QString, bool>{"en", false}, std::pair<QString, bool>{"ko", true},
                                           std::pair<QString, bool>{"ja", true}, std::pair<QString, bool>{"en", true}));

}  // namespace
}  // namespace brumelo
