// Renders the expense table offscreen in each language and theme: badges, select mode, the empty
// state and the range picker, and checks that nothing that carries text is empty or cut. With
// BRUMELO_SCREENSHOT_DIR set, the renders are saved there as PNG files to look at.
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QCalendarWidget>
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/presentation/desktop_expense_wrapper.h"
#include "features/expense/presentation/expense_filter_panel.h"
#include "features/expense/presentation/expense_list_item.h"
#include "features/expense/presentation/expense_result_panel.h"
#include "widgets/empty_state.h"
#include "features/expense/presentation/expense_table_model.h"
#include "features/expense/presentation/expense_table_view.h"
#include "features/expense/presentation/expense_table_view_model.h"
#include "l10n/app_localizations.h"
#include "support/event_loop.h"
#include "support/look_checks.h"
#include "support/ledger_fixture.h"
#include "support/look_case.h"
#include "support/scoped_app_language.h"
#include "theme/app_theme.h"
#include "widgets/date_range_picker_dialog.h"
#include "widgets/empty_state.h"

namespace brumelo {
namespace {

// Each case supplies a language and a light or dark theme, and the whole test runs once for each.
class ExpenseTableLookTest : public test::LedgerTest, public ::testing::WithParamInterface<test::LookCase> {
 protected:
  // Language and theme are set before any widget exists, so the screen is built with them from the
  // start. The preferences go to a file under the test's own support directory.
  ExpenseTableLookTest() {
    AppLocalizations::setActive(QLocale(GetParam().language));
    AppTheme::apply(GetParam().dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
    // The clock stands still on a fixed day, so "this month" is the same month in every run.
    resetLedger({sharedPreferencesProvider.overrideWithValue(
                     std::make_shared<PreferenceStore>(support_.filePath(QStringLiteral("prefs.json")))),
                 clockProvider.overrideWithValue(Clock([] { return kNow; }))});
  }
  // The theme is applied through a static call and outlives the fixture, so a dark case puts the
  // light one back for whatever runs next in the process.
  ~ExpenseTableLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }
  // Static, so the clock's lambda can return it without capturing the fixture.
  static inline const QDateTime kNow = calendar::localDateTime(2026, 3, 14, 9, 30);

  // Saves one expense in the month of kNow, where day 1 is the first. The time is derived from the
  // day to stay fixed: day 3 gives 11:15. Keep day at 11 or below, since 12 would ask for minute
  // 60, which is not a valid QTime. Rows on the same day share the same timestamp.
  void save(const QString& store, double amount, int day, const QString& category,
            const std::function<void(Expense&)>& edit = {}) {
    const QDate first = kNow.date().addDays(1 - kNow.date().day());
    Expense e;
    e.store = store;
    e.amount = amount;
    e.categoryId = category;
    e.date = QDateTime(first.addDays(day - 1), QTime(8 + day, 5 * day), Qt::LocalTime).toMSecsSinceEpoch();
    // Runs after the defaults are filled in, so the callback can add flags or replace a value set
    // above.
    if (edit) edit(e);
    // A failed assertion returns from save alone and the test goes on; the wait for five rows then
    // stops it.
    ASSERT_TRUE(container().read(expenseRepositoryProvider)->save(e).isSuccess());
  }

  // The grab and its null check run with or without a directory, so rendering is exercised in
  // ordinary runs too. Name, language and theme are all in the file name, which keeps the cases
  // from overwriting each other.
  void saveShot(QWidget* widget, const QString& name) {
    const QString directory = qEnvironmentVariable("BRUMELO_SCREENSHOT_DIR");
    const QImage image = widget->grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (directory.isEmpty()) return;
    QDir().mkpath(directory);
    image.save(QDir(directory).filePath(QStringLiteral("expense_table_%1_%2_%3.png")
                                            .arg(name, GetParam().language, GetParam().dark ? "dark" : "light")));
  }

  // As a member it is constructed before the constructor body changes the language and destroyed
  // after the destructor body has run.
  test::ScopedAppLanguage language_;
};

TEST_P(ExpenseTableLookTest, BadgesSelectModeEmptyStateAndPicker) {
  // If a widget took the store name for rich text, the shot would show a bold x in place of the
  // tags. The memo mixes Hangul, an emoji and Latin letters in one line.
  save("<b>x</b>", 12000, 1, "food", [](Expense& e) { e.memo = "점심 🍜 with team"; });
  // Installment, fixed and excluded together make the most crowded row for badges; the rows after
  // it carry one of the three each.
  save("스타벅스 ☕", 5600, 1, "cafe", [](Expense& e) {
    e.isInstallment = true;
    e.installmentCurrent = 3;
    e.installmentMonths = 12;
    e.isFixedExpense = true;
    e.isExcludedFromBudget = true;
  });
  save("월세", 500000, 2, "living", [](Expense& e) { e.isFixedExpense = true; });
  save("노트북 할부", 125000, 2, "shopping", [](Expense& e) {
    e.isInstallment = true;
    e.installmentCurrent = 2;
    e.installmentMonths = 6;
  });
  save("택시", 15800, 3, "transport", [](Expense& e) { e.isExcludedFromBudget = true; });
  categoryService().ensureLoaded();

  // The push callback finishes at once with an empty value, so no other page is opened from here.
  auto screen = std::make_unique<DesktopExpenseWrapper>(
      makeExpenseTableViewModel(container()), makeExpenseTableServices(container()),
      ExpenseTableNavigation{.push = [](const QString&) -> QCoro::Task<QVariant> { co_return QVariant(); }});
  screen->resize(1240, 720);
  screen->show();
  // The rows arrive through the event loop. Asserted rather than expected, because the steps below
  // index into the results.
  ASSERT_TRUE(test::runUntil([&] { return screen->resultPanel()->model()->rowCount() == 5; }));
  // Gives posted layout work a turn before sizes are checked; the same holds after every later
  // change.
  test::nextTurn();
  // The texts found are joined and compared with an empty string, so a failure prints which ones
  // are empty or cut.
  EXPECT_EQ(test::emptyOrCut(screen.get()).join(" | ").toStdString(), "");
  saveShot(screen.get(), "results");
  screen->resize(1440, 900);  // a large window: the columns share the room, nothing stretches oddly
  test::nextTurn();
  EXPECT_EQ(test::emptyOrCut(screen.get()).join(" | ").toStdString(), "");
  saveShot(screen.get(), "results_large");
  screen->resize(1240, 720);
  test::nextTurn();

  // The flag is set directly, which shows the busy state without running an export.
  screen->viewModel().setExporting(true);
  test::nextTurn();
  EXPECT_TRUE(screen->resultPanel()->exportSpinner()->isVisible());
  EXPECT_FALSE(screen->resultPanel()->exportButton()->isEnabled());
  saveShot(screen->resultPanel(), "exporting");
  screen->viewModel().setExporting(false);

  ExpenseTableViewModel& vm = screen->viewModel();
  vm.toggleSelectMode();
  // Picked by id while the list is still unfiltered; the two categories chosen next reduce it to
  // the rows of food and cafe.
  vm.toggleSelection(*vm.state().searchResults.at(1).id);
  vm.toggleCategory("food");
  vm.toggleCategory("cafe");
  vm.chooseSort(SortOption::amount);
  test::nextTurn();
  EXPECT_EQ(test::emptyOrCut(screen.get()).join(" | ").toStdString(), "");
  saveShot(screen.get(), "select");
  ExpenseTableView* view = screen->resultPanel()->tableView();
  int columnsWidth = 0;
  for (int column = 0; column < ExpenseTableModel::kColumnCount; ++column) {
    if (!view->isColumnHidden(column)) columnsWidth += view->columnWidth(column);
  }
  // The viewport leaves out the frame and any scroll bar, so a sum within it means every visible
  // column can be seen without scrolling sideways.
  EXPECT_LE(columnsWidth, view->viewport()->width());  // the amount column is not pushed out

  vm.toggleSelectMode();
  // Matches none of the five saved rows, which brings up the empty state.
  vm.setSearchText("nothing at all");
  test::nextTurn();
  EXPECT_TRUE(screen->resultPanel()->emptyState()->isVisible());
  EXPECT_EQ(test::emptyOrCut(screen.get()).join(" | ").toStdString(), "");
  saveShot(screen.get(), "empty");

  // Lives on the stack with the screen as its parent. Being declared after the screen it is
  // destroyed first; the other way round the parent would delete an object it does not own on the
  // heap.
  DateRangePickerDialog picker(screen->customRangeRequest(), screen.get());
  // Shown rather than executed, so no nested loop blocks the checks below.
  picker.show();
  test::nextTurn();
  EXPECT_EQ(test::emptyOrCut(&picker).join(" | ").toStdString(), "");
  saveShot(&picker, "picker");
  // The card keeps inside the smallest window and stays centred in a large one.
  const struct {
    QSize size;
    const char* name;
  } windows[] = {{QSize(960, 640), "picker_smallest"}, {QSize(1600, 1000), "picker_large"}};
  for (const auto& w : windows) {
    // The window behind is resized, not the picker, so an open picker is tested against its parent
    // changing size.
    screen->resize(w.size);
    test::nextTurn();
    EXPECT_TRUE(picker.rect().contains(picker.card()->geometry())) << w.name;
    for (QCalendarWidget* calendar : {picker.startCalendar(), picker.endCalendar()}) {
      EXPECT_GE(calendar->width(), calendar->sizeHint().width()) << w.name;  // whole weeks, no day cut off
    }
    EXPECT_EQ(test::emptyOrCut(&picker).join(" | ").toStdString(), "") << w.name;
    saveShot(&picker, w.name);
  }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, ExpenseTableLookTest, test::allLookCases());

}  // namespace
}  // namespace brumelo
