// The search screen over a real ledger: the sheets change the filter as a user expects and leave
// the search field; a result opens on the entry screen and an answer of true reads again. The
// look test renders the grouped and flat lists, each sheet and the picker in each language and
// theme; with BRUMELO_SCREENSHOT_DIR set the renders are saved as PNG files to look at.
#include "features/expense/presentation/expense_search_screen.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/presentation/choice_row_button.h"
#include "features/expense/presentation/expense_search_list_model.h"
#include "features/expense/presentation/expense_search_period.h"
#include "l10n/app_localizations.h"
#include "services/expense_data_version.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"
#include "widgets/bottom_sheet.h"
#include "widgets/empty_state.h"

namespace brumelo {
namespace {

// The frozen present, a Saturday morning. The expected periods, headings and picker limits below
// are worked out from it, so moving it means working them out again.
const QDateTime kSearchNow = calendar::localDateTime(2026, 3, 14, 9, 30);

// Gives each test a ledger with a frozen clock and its own preference file, fills it through the
// real repository, and opens the search screen on it. Navigation is only recorded: pops counts the
// ways back and pushed collects the opened locations, while answer is what a pushed page returns.
// The navigation callbacks hold a pointer to the fixture, so a screen must not outlive it.
class SearchScreenFixture : public test::LedgerTest {
 protected:
  SearchScreenFixture() {
    resetLedger({sharedPreferencesProvider.overrideWithValue(
                     std::make_shared<PreferenceStore>(support_.filePath(QStringLiteral("prefs.json")))),
                 clockProvider.overrideWithValue(Clock([] { return kSearchNow; }))});
  }

  void save(const QString& store, double amount, int day, const QString& category, bool excluded = false) {
    Expense e;
    e.store = store;
    e.amount = amount;
    e.categoryId = category;
    e.isExcludedFromBudget = excluded;
    // The hour follows from the day: day 13 gives 8 + 1 = 09:05, day 7 gives 15:05. Day 14 gives
    // 10:05, later than the frozen 09:30, yet this month's search finds it, because the period
    // takes in the whole of today.
    e.date = calendar::localDateTime(2026, 3, day, 8 + day % 12, 5).toMSecsSinceEpoch();
    // An ASSERT in a helper leaves only the helper; the test is marked failed but goes on.
    ASSERT_TRUE(container().read(expenseRepositoryProvider)->save(e).isSuccess());
  }

  // Four expenses up to today and one after it. The stores include markup characters and an emoji,
  // and the rent is excluded from the budget, so it is listed but not summed. Expected rows and
  // totals in the tests depend on these exact values.
  void saveSample() {
    save("<b>x</b> & Co", 12000, 14, "food");
    save("스타벅스 ☕", 5600, 13, "cafe");
    save("월세", 500000, 2, "living", true);
    save("택시", 15800, 7, "transport");
    save("내일", 1000, 15, "food");  // after today: not found this month
    categoryService().ensureLoaded();
  }

  // Returns a screen whose first search has finished, so tests can read its rows at once. The
  // preset replaces the default period, and the category is given by name.
  std::unique_ptr<ExpenseSearchScreen> makeScreen(std::optional<QString> category = std::nullopt, bool autoFocus = true,
                                                  std::optional<calendar::ClosedRange> preset = std::nullopt) {
    auto screen = std::make_unique<ExpenseSearchScreen>(
        makeExpenseSearchViewModel(container(), preset), container().read(categoryServiceProvider),
        ExpenseSearchNavigation{.pop = [this] { ++pops; },
                                .push = [this](const QString& location) -> QCoro::Task<QVariant> {
                                  pushed << location;
                                  // Read when the page is pushed, so a test can change the answer
                                  // between two openings.
                                  co_return QVariant(answer);
                                }},
        category, autoFocus);
    screen->resize(960, 640);
    screen->show();
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(test::runUntil(
        [&] { return screen->viewModel().state().hasSearched && !screen->viewModel().state().isLoading; }));
    test::nextTurn();
    return screen;
  }

  // Flattens the list to one string per row, with day headings marked by "# ", so that grouping
  // and order can be compared in one go. Positions in the result equal model rows.
  QStringList rows(ExpenseSearchScreen& screen) {
    QStringList out;
    ExpenseSearchListModel* model = screen.resultModel();
    for (int row = 0; row < model->rowCount(); ++row) {
      out << (model->entry(row).isHeading() ? QStringLiteral("# ") + model->entry(row).day.toString("M/d")
                                            : model->expense(row).store);
    }
    return out;
  }

  int pops = 0;
  QStringList pushed;
  bool answer = false;
  test::ScopedAppLanguage language_;
};

class ExpenseSearchScreenTest : public SearchScreenFixture {
 protected:
  // The expected texts are Korean, so the language is set before a screen is made.
  ExpenseSearchScreenTest() { AppLocalizations::setActive(QLocale("ko")); }
};

TEST_F(ExpenseSearchScreenTest, OpensOnThisMonthGroupedAndFocusedAndTheSummaryLeavesExcludedOut) {
  saveSample();
  auto screen = makeScreen();
  // The newest day comes first, and the expense of the 15th is missing because the period ends
  // today.
  EXPECT_EQ(rows(*screen),
            (QStringList{"# 3/14", "<b>x</b> & Co", "# 3/13", "스타벅스 ☕", "# 3/7", "택시", "# 3/2", "월세"}));
  EXPECT_TRUE(screen->searchField()->hasFocus());
  EXPECT_FALSE(screen->periodChip()->isChecked());
  EXPECT_FALSE(screen->resetButton()->isVisible());
  // Four expenses are listed but three counted: 12000 + 5600 + 15800 = 33,400, without the rent of
  // 500,000.
  EXPECT_EQ(screen->summaryCount()->text(), "총 3건");
  EXPECT_TRUE(screen->summaryTotal()->text().contains("33,400"));

  screen->viewModel().chooseSort(SortOption::amount);
  test::nextTurn();
  // Sorted by amount, the largest comes first and the day headings disappear, since neighbours no
  // longer share a day.
  EXPECT_EQ(rows(*screen), (QStringList{"월세", "택시", "<b>x</b> & Co", "스타벅스 ☕"}));

  screen->searchField()->setText("zzz");
  test::nextTurn();
  EXPECT_EQ(screen->pages()->currentWidget(), static_cast<QWidget*>(screen->emptyState()));
  EXPECT_FALSE(screen->summaryBar()->isVisible());
}

// The filter chips open their sheets: a reader hears buttons that open a pop-up, never check boxes
// even while a chip shows a filter in force, each named with its label and its choice, the label
// once while nothing is chosen.
TEST_F(ExpenseSearchScreenTest, TheFilterChipsReadAsButtonsNamedWithTheirChoice) {
  auto screen = makeScreen();
  const auto read = [](QPushButton* chip) { return QAccessible::queryAccessibleInterface(chip); };
  EXPECT_EQ(read(screen->categoryChip())->text(QAccessible::Name), "카테고리");
  EXPECT_EQ(read(screen->periodChip())->text(QAccessible::Name), "기간, " + screen->periodChip()->text());
  screen->viewModel().choosePeriod(PeriodFilter::lastMonth);
  test::nextTurn();
  // The chip has to be checked here, or the test below that it is not announced as checked would
  // prove nothing.
  ASSERT_TRUE(screen->periodChip()->isChecked());
  for (QPushButton* chip : {screen->sortChip(), screen->periodChip(), screen->categoryChip()}) {
    QAccessibleInterface* face = read(chip);
    EXPECT_EQ(face->role(), QAccessible::Button) << chip->objectName().toStdString();
    EXPECT_FALSE(face->state().checked) << chip->objectName().toStdString();
    EXPECT_TRUE(face->state().hasPopup) << chip->objectName().toStdString();
  }
}

// A screen reader names each result as the expense table names its row: store, amount, date.
TEST_F(ExpenseSearchScreenTest, AScreenReaderNamesEachResultByStoreAmountAndDate) {
  saveSample();
  auto screen = makeScreen();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(screen->findChild<QListView*>("SearchResults"));
  ASSERT_NE(list, nullptr);
  QStringList names;
  for (int i = 0; i < list->childCount(); ++i) names << list->child(i)->text(QAccessible::Name);
  // The amount comes from the screen's own formatter, so the test does not repeat its rules; 09:05
  // is the time save gives to day 13.
  const QString starbucks = "스타벅스 ☕, " + screen->viewModel().state().formatter.format(5600) + ", 3/13 (금) 09:05";
  EXPECT_TRUE(names.contains(starbucks)) << names.join(" | ").toStdString();
  EXPECT_TRUE(names.contains("2026-03-13")) << names.join(" | ").toStdString();  // the day's heading
}

TEST_F(ExpenseSearchScreenTest, RouteCategoryWithMarksArrivesWholeAndPresetMonthCoversDaysAfterToday) {
  saveSample();
  categoryService().addCategory("A&B #1/+ x", "star");
  // The screen receives the category's name and must turn it into this id; a name cut at one of
  // its marks would match nothing.
  QString id;
  for (const Category& c : categoryService().getCategories()) {
    if (c.name == "A&B #1/+ x") id = c.id;
  }
  save("mark", 700, 10, id);
  // March as a preset runs to the 31st, past the frozen today, unlike the default period that ends
  // on the 14th.
  auto screen = makeScreen(QStringLiteral("A&B #1/+ x"), false, expenseSearchPreset(2026, 3, std::nullopt));
  EXPECT_EQ(screen->viewModel().state().selectedCategoryIds, QStringList{id});
  EXPECT_EQ(screen->categoryChip()->text(), "1개");
  EXPECT_EQ(screen->periodChip()->text(), "3/1~3/31");
  EXPECT_TRUE(screen->periodChip()->isChecked());
  EXPECT_FALSE(screen->searchField()->hasFocus());
  // The expense of the 15th belongs to another category, so the filter has to go before it can
  // show.
  screen->viewModel().clearCategories();
  test::nextTurn();
  EXPECT_TRUE(rows(*screen).contains("내일"));
}

TEST_F(ExpenseSearchScreenTest, SheetsChangeTheFilterAndLeaveTheSearchField) {
  saveSample();
  auto screen = makeScreen();
  ASSERT_TRUE(screen->searchField()->hasFocus());

  // Two ticks: two searches, the sheet stays open, the chip reads 2개.
  BottomSheet* categories = screen->showCategorySheet();
  EXPECT_DOUBLE_EQ(categories->panelHeightFraction(), 0.5);
  // The boxes are looked up once and clicked one after the other, which works only while the sheet
  // keeps its boxes after a tick instead of building new ones.
  QList<QCheckBox*> boxes = categories->panel()->findChildren<QCheckBox*>();
  ASSERT_GE(boxes.size(), 2);
  boxes[0]->click();
  boxes[1]->click();
  EXPECT_TRUE(categories->isVisible());
  EXPECT_EQ(screen->categoryChip()->text(), "2개");
  categories->dismiss();
  test::nextTurn();
  EXPECT_FALSE(screen->searchField()->hasFocus());

  // Custom, then the picker cancelled: nothing changes.
  int picks = 0;
  DateRangeRequest asked;
  // Stands in for the date dialog: it notes what was asked and answers nullopt, which is how a
  // cancelled picker reports.
  screen->setPickRange([&](QWidget*, DateRangeRequest request) -> QCoro::Task<DateRangeAnswer> {
    ++picks;
    asked = request;
    co_return std::nullopt;
  });
  const QString before = screen->periodChip()->text();
  BottomSheet* period = screen->showPeriodSheet();
  // Rows in the sheet are found by object name, which is the option's text in the active language.
  period->panel()->findChild<ChoiceRowButton*>(periodFilterText(PeriodFilter::custom))->click();
  test::nextTurn();
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(asked.lastDate, kSearchNow.date());
  // With no custom range chosen yet the picker starts 30 days back, on 12 February.
  EXPECT_EQ(asked.initialStart, kSearchNow.date().addDays(-30));
  EXPECT_EQ(screen->viewModel().state().periodFilter, PeriodFilter::thisMonth);
  EXPECT_EQ(screen->periodChip()->text(), before);

  // The current sort tapped twice returns to its direction.
  for (int tap = 0; tap < 2; ++tap) {
    // Each tap opens the sheet anew. The list starts with the newest first, so tap 0 makes it
    // ascending and tap 1 turns it back.
    BottomSheet* sort = screen->showSortSheet();
    sort->panel()->findChild<ChoiceRowButton*>(sortOptionText(SortOption::date))->click();
    test::nextTurn();
    EXPECT_EQ(screen->viewModel().state().isAscending, tap == 0);
  }
  EXPECT_EQ(rows(*screen).first(), "# 3/14");
}

// A pull deletes a ticked category while the category sheet is open: the sheet drops its box,
// the other ticks stay as the state has them, and a click on a box the sheet still showed when
// the pull came never ticks the category that is gone.
TEST_F(ExpenseSearchScreenTest, TheOpenCategorySheetFollowsAPullThatDeletesATickedCategory) {
  saveSample();
  auto screen = makeScreen();
  BottomSheet* sheet = screen->showCategorySheet();
  // Looks the box up afresh on each call, because the sheet may replace its boxes after a refresh.
  // The QPointer turns null when its box is deleted, where a plain pointer would dangle.
  const auto box = [&](const QString& name) {
    for (QCheckBox* b : sheet->panel()->findChildren<QCheckBox*>()) {
      if (b->accessibleName() == name) return QPointer<QCheckBox>(b);
    }
    return QPointer<QCheckBox>();
  };
  // Both names are read while the two categories still exist.
  const QString cafe = categoryService().getCategoryById(QStringLiteral("cafe"))->name;
  const QString food = categoryService().getCategoryById(QStringLiteral("food"))->name;
  const QPointer<QCheckBox> cafeBox = box(cafe);
  ASSERT_TRUE(cafeBox && box(food));
  cafeBox->click();
  box(food)->click();
  // Lets the searches started by the two ticks finish, so the refresh below starts from a settled
  // state.
  ASSERT_TRUE(test::runUntil([&] { return !screen->viewModel().state().isLoading; }));

  // Writes to the table directly, past the category service, as data arriving from elsewhere
  // would. The row stays and is only marked deleted; the notification after it is what makes the
  // screen read again.
  db().execute(QStringLiteral("UPDATE categories SET deleted_at = '2026-03-14T00:00:00.000' WHERE id = 'cafe'"));
  notifyExpenseDataChanged(container());
  // The old box being destroyed is the sign that the sheet has followed the change.
  ASSERT_TRUE(test::runUntil([&] { return !cafeBox; }));
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(screen->viewModel().state().selectedCategoryIds, QStringList{"food"});
  EXPECT_TRUE(box(food)->isChecked());
  EXPECT_EQ(screen->categoryChip()->text(), "1개");

  // The state's own toggle of a category no longer offered ticks nothing.
  screen->viewModel().toggleCategory(QStringLiteral("cafe"));
  EXPECT_EQ(screen->viewModel().state().selectedCategoryIds, QStringList{"food"});
  box(food)->click();
  EXPECT_TRUE(screen->viewModel().state().selectedCategoryIds.isEmpty());
  EXPECT_FALSE(box(food)->isChecked());
}

TEST_F(ExpenseSearchScreenTest, AResultOpensAndOnlyAnAnswerOfTrueReadsAgainAndEscGoesBack) {
  saveSample();
  auto screen = makeScreen();
  // Row 0 is the heading of 3/14, so the first expense is at row 1.
  const QModelIndex first = screen->resultModel()->index(1);
  const qint64 id = *screen->resultModel()->expense(1).id;
  int searches = 0;
  const int listener =
      screen->viewModel().addListener([&](const ExpenseSearchState& before, const ExpenseSearchState& after) {
        // Counts only the step from idle to loading, so further state changes within one search
        // are not counted again.
        if (after.isLoading && !before.isLoading) ++searches;
      });
  // Emits the list's signal directly, so the test does not depend on the platform's way of
  // activating a row.
  emit screen->resultList()->activated(first);
  test::nextTurn();
  EXPECT_EQ(pushed, QStringList{"/expense/" + QString::number(id)});
  EXPECT_EQ(searches, 0);
  answer = true;
  emit screen->resultList()->activated(first);
  test::nextTurn();
  EXPECT_EQ(searches, 1);
  // The listener writes to a local variable that is destroyed before the screen, so it is taken
  // off as soon as the counting is over.
  screen->viewModel().removeListener(listener);
  emit screen->resultList()->activated(screen->resultModel()->index(0));  // a heading opens nothing
  // Still the two openings from before: the heading added none.
  EXPECT_EQ(pushed.size(), 2);

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(screen.get(), &escape);
  EXPECT_EQ(pops, 1);
}

// The results read again (after a sync, say) keep their current row, by the expense wherever it
// moved, or the row now in its place when the expense went; Down goes on from there.
TEST_F(ExpenseSearchScreenTest, TheResultsKeepTheirRowThroughARefresh) {
  saveSample();
  auto screen = makeScreen();
  // Keyboard focus needs an active window, and the focus checks below rely on it.
  test::showActive(screen.get());
  QListView* list = screen->resultList();
  const auto currentRow = [&] {
    const QModelIndex current = list->currentIndex();
    return current.isValid() ? rows(*screen).at(current.row()) : QStringLiteral("(none)");
  };
  list->setFocus(Qt::TabFocusReason);
  // Headings count as rows: heading 3/14, its expense, heading 3/13, then this one at 3.
  list->setCurrentIndex(list->model()->index(3, 0));
  ASSERT_EQ(currentRow(), "스타벅스 ☕");

  save("아침", 3000, 14, "food");  // two rows above it
  notifyExpenseDataChanged(container());
  // Eight rows become nine, not ten, because the new expense joins the heading that 3/14 already
  // has.
  ASSERT_TRUE(test::runUntil([&] { return rows(*screen).size() == 9 && !screen->viewModel().state().isLoading; }));
  EXPECT_EQ(QApplication::focusWidget(), list) << test::describeFocus();
  ASSERT_EQ(currentRow(), "스타벅스 ☕");

  const int place = list->currentIndex().row();
  ASSERT_TRUE(container().read(expenseRepositoryProvider)->remove(*screen->resultModel()->expense(place).id).isSuccess());
  notifyExpenseDataChanged(container());
  // Nine rows become seven: the expense goes, and so does the heading of 3/13, which has nothing
  // left under it.
  ASSERT_TRUE(test::runUntil([&] { return rows(*screen).size() == 7 && !screen->viewModel().state().isLoading; }));
  EXPECT_EQ(QApplication::focusWidget(), list) << test::describeFocus();
  // The current row stays at 4. The two rows that went were 3 and 4, so heading 3/7 moves to 3 and
  // its expense to 4.
  EXPECT_EQ(list->currentIndex().row(), place);
  EXPECT_EQ(currentRow(), "택시");  // its day's heading went with it
  QTest::keyClick(list, Qt::Key_Down);
  // Row 5 is the heading of 3/2: moving with the keys stops at headings too.
  EXPECT_EQ(list->currentIndex().row(), place + 1);
}

// Runs the same pictures for each pair of language and theme; true in the pair means dark. Both
// are applied in the constructor, before the test body makes its screen.
class ExpenseSearchLookTest : public SearchScreenFixture,
                              public ::testing::WithParamInterface<std::pair<QString, bool>> {
 protected:
  ExpenseSearchLookTest() {
    AppLocalizations::setActive(QLocale(GetParam().first));
    AppTheme::apply(GetParam().second ? AppTheme::darkTheme() : AppTheme::lightTheme());
  }
  // The theme is set for the whole application, so it is put back to light for the tests that
  // follow.
  ~ExpenseSearchLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }

  void shot(QWidget* widget, const QString& name) {
    // This check and the grab run on every machine; only the saving depends on the directory being
    // set.
    EXPECT_EQ(test::emptyOrCut(widget).join(" | ").toStdString(), "") << name.toStdString();
    const QString directory = qEnvironmentVariable("BRUMELO_SCREENSHOT_DIR");
    const QImage image = widget->grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (directory.isEmpty()) return;
    QDir().mkpath(directory);
    image.save(QDir(directory).filePath(QStringLiteral("expense_search_%1_%2_%3.png")
                                            .arg(name, GetParam().first, GetParam().second ? "dark" : "light")));
  }
};

TEST_P(ExpenseSearchLookTest, GroupedFlatSheetsAndPicker) {
  saveSample();
  auto screen = makeScreen();
  for (const QSize size : {QSize(960, 640), QSize(1600, 1000)}) {
    screen->resize(size);
    test::nextTurn();
    // Keeps the large picture from overwriting the small one, since the name is otherwise the
    // same.
    const QString suffix = size.width() == 960 ? QString() : QStringLiteral("_large");
    shot(screen.get(), "grouped" + suffix);
  }
  screen->resize(960, 640);
  screen->viewModel().chooseSort(SortOption::store);
  screen->viewModel().toggleCategory("food");
  test::nextTurn();
  shot(screen.get(), "flat");

  // The three sheets share one signature, so a list of member pointers lets them run through the
  // same steps.
  for (auto open : {&ExpenseSearchScreen::showCategorySheet, &ExpenseSearchScreen::showPeriodSheet,
                    &ExpenseSearchScreen::showSortSheet}) {
    BottomSheet* sheet = (screen.get()->*open)();
    test::nextTurn();
    // Takes the whole screen, and uses the sheet's object name to keep the three file names apart.
    shot(screen.get(), sheet->objectName());
    // Closed before the next sheet opens, so that each picture shows one sheet alone.
    sheet->dismiss();
    test::nextTurn();
  }

  // Declared after the screen that is its parent, so it is destroyed first; otherwise the parent
  // would try to delete an object on the stack.
  DateRangePickerDialog picker(expenseSearchPickerRequest(kSearchNow.date(), std::nullopt, std::nullopt), screen.get());
  // show returns at once, where exec would wait for an answer that nobody gives.
  picker.show();
  test::nextTurn();
  shot(screen.get(), "picker");
}

// Three languages in two themes make six runs.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, ExpenseSearchLookTest,
                         ::testing::Values(std::pair<QString, bool>{"ko", false}, std::pair<QString, bool>{"ja", false},
                                           std::pair<QString, bool>{"en", false}, std::pair<QString, bool>{"ko", true},
                                           std::pair<QString, bool>{"ja", true}, std::pair<QString, bool>{"en", true}));

}  // namespace
}  // namespace brumelo
