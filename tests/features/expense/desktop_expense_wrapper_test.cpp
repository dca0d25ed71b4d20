/*
 * Runs the desktop expense screen against a real ledger and checks what its panels show, what
 * reaches the database and what an export writes. The fixture saves expenses through the
 * repository, opens the screen and waits for its first load; a test then clicks, types or emits
 * the table's signals and reads the result from the view model's state, the widgets or the
 * repository. Navigation and confirmation are replaced by functions that record what was asked and
 * give a preset answer, so expenses have to be saved before the screen opens and answers set
 * before the action that needs them. The date range picker is also tested alone, without the
 * ledger.
 */
#include "features/expense/presentation/desktop_expense_wrapper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <gtest/gtest.h>

#include "core/async.h"
#include "core/currency/currency_providers.h"
#include "core/preference_store.h"
#include "core/providers/shared_preferences_provider.h"
#include "core/platform/platform_services.h"
#include "core/workbook/workbook_reader.h"
#include "core/workbook/zip_package.h"
#include "features/data_transfer/fake_file_dialogs.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/presentation/expense_export_sheet.h"
#include "features/expense/presentation/expense_filter_panel.h"
#include "features/expense/presentation/expense_result_panel.h"
#include "features/expense/presentation/expense_table_delegate.h"
#include "features/expense/presentation/expense_table_style.h"
#include "features/expense/presentation/expense_table_model.h"
#include "features/expense/presentation/expense_table_view.h"
#include "features/expense/presentation/expense_table_view_model.h"
#include "l10n/app_localizations.h"
#include "services/expense_data_version.h"
#include "support/event_loop.h"
#include "support/tab_chain.h"
#include "support/ledger_fixture.h"
#include "support/reader_checks.h"
#include "support/scoped_app_language.h"
#include "theme/app_theme.h"
#include "widgets/empty_state.h"
#include "widgets/message_bar.h"

namespace brumelo {
namespace {

// Builds an unsaved expense at 9:30 local time on the given day of the current month, so that it
// falls in the period the screen opens with. A day past the month's end is pulled back to the last
// one: 31 gives the 30th in a month of 30 days.
Expense thisMonth(const QString& store, double amount, int day, const QString& category = "food") {
  // Steps back to the first of the month: on the 17th this adds 1 - 17 = -16 days.
  const QDate first = QDate::currentDate().addDays(1 - QDate::currentDate().day());
  Expense e;
  e.store = store;
  e.amount = amount;
  e.categoryId = category;
  e.date =
      QDateTime(first.addDays(std::min(day, first.daysInMonth()) - 1), QTime(9, 30), Qt::LocalTime).toMSecsSinceEpoch();
  return e;
}

// Fixture that owns the ledger, the recorded navigation and confirmations, and the answers given
// to them. The screen's callbacks hold a pointer to the fixture, so a screen must not outlive its
// test.
class DesktopExpenseWrapperTest : public test::LedgerTest {
 protected:
  DesktopExpenseWrapperTest() {
    // Preferences go to a file in the fixture's own folder, so what the screen stores there stays
    // apart from any other preferences.
    resetLedger({sharedPreferencesProvider.overrideWithValue(
        std::make_shared<PreferenceStore>(support_.filePath(QStringLiteral("prefs.json"))))});
  }
  std::shared_ptr<ExpenseRepository> repository() { return container().read(expenseRepositoryProvider); }
  // Returns the new row's id, which tests use later to find the expense whatever row it is shown
  // in.
  qint64 save(const Expense& e) { return repository()->save(e).data(); }

  // Categories are loaded first because names are looked up synchronously afterwards. The screen
  // is returned only after waiting for the load to end, so tests can read its rows straight away.
  std::unique_ptr<DesktopExpenseWrapper> open() {
    categoryService().ensureLoaded();
    auto screen = std::make_unique<DesktopExpenseWrapper>(
        makeExpenseTableViewModel(container()), makeExpenseTableServices(container()),
        ExpenseTableNavigation{.push = [this](const QString& location) -> QCoro::Task<QVariant> {
          // Records the location instead of opening a page, and hands back the preset answer as
          // that page's result.
          opened << location;
          co_return openAnswer;
        }});
    screen->setConfirm([this](QWidget*, ConfirmRequest request) -> QCoro::Task<std::optional<bool>> {
      // The request is kept so that a test can check its wording; no dialog appears. The answer is
      // read at this moment, so changing confirmAnswer affects the next request.
      confirmations.push_back(request);
      co_return confirmAnswer;
    });
    screen->resize(1200, 760);
    screen->show();
    test::runUntil([&] { return !screen->viewModel().state().isLoading; });
    return screen;
  }

  QStringList opened;
  QVariant openAnswer = false;
  std::vector<ConfirmRequest> confirmations;
  // True confirms, and an empty value stands for a dialog dismissed without a choice.
  std::optional<bool> confirmAnswer = true;
};

// The excluded expense is still a result, so the count is 3, while the total is 1000 + 1000 =
// 2000.
TEST_F(DesktopExpenseWrapperTest, TitleCountsEveryResultAndTotalsOnlyWhatCounts) {
  save(thisMonth("a", 1000, 1));
  save(thisMonth("b", 1000, 2));
  Expense excluded = thisMonth("c", 1000, 3);
  excluded.isExcludedFromBudget = true;
  save(excluded);
  auto screen = open();
  ExpenseResultPanel* panel = screen->resultPanel();
  EXPECT_EQ(panel->countLabel()->text(), "3건");
  EXPECT_EQ(panel->totalLabel()->text(), container().read(currencyFormatterProvider).format(2000));
  EXPECT_EQ(panel->model()->rowCount(), 3);
  EXPECT_TRUE(panel->selectButton()->isEnabled());
  EXPECT_TRUE(panel->exportButton()->isEnabled());

  // The sum is made whole, not its parts: 0.5 + 0.6 = 1.1 gives 1. Rounding each amount first
  // would give 2, and cutting each first would give 0.
  Expense a = thisMonth("x", 0.5, 1), b = thisMonth("y", 0.6, 1);
  EXPECT_EQ(ExpenseResultPanel::countedTotal(
                ExpenseTableResults(std::make_shared<const ExpenseTableRows>(std::vector<Expense>{a, b}), {0, 1})),
            1);
}

// A read that fails is said as a failure with a retry, never shown as a period without expenses.
TEST_F(DesktopExpenseWrapperTest, AFailedReadShowsTheErrorAndItsRetryReadsAgain) {
  save(thisMonth("a", 1000, 1));
  // Renaming the table makes the screen's first read fail but keeps the saved row, so the retry
  // has something to find once the name is restored. It has to happen before open(), which starts
  // that read.
  db().execute("ALTER TABLE expenses RENAME TO expenses_away");
  auto screen = open();
  ExpenseResultPanel* panel = screen->resultPanel();
  EXPECT_FALSE(screen->viewModel().state().failureText.isEmpty());
  EXPECT_TRUE(panel->errorView()->isVisible());
  EXPECT_FALSE(panel->emptyState()->isVisible());
  // The count is hidden too, since a shown zero would read as a period without expenses.
  EXPECT_FALSE(panel->countLabel()->isVisible());
  EXPECT_EQ(panel->errorView()->message(), screen->viewModel().state().failureText);

  db().execute("ALTER TABLE expenses_away RENAME TO expenses");
  panel->errorView()->actionButton()->click();
  // The retry reads asynchronously, so the row is waited for before the error view is checked.
  ASSERT_TRUE(test::runUntil([&] { return panel->model()->rowCount() == 1; }));
  EXPECT_FALSE(panel->errorView()->isVisible());
  EXPECT_TRUE(screen->viewModel().state().failureText.isEmpty());
}

// A stored row of the wrong kind fails no more than itself: the others show and count, and it is
// listed (named as unreadable, with no amount) so that it can be deleted; a click offers only that.
TEST_F(DesktopExpenseWrapperTest, AMalformedRowIsListedForDeletionAndCountsInNoFigure) {
  save(thisMonth("a", 1.5, 1));
  save(thisMonth("b", 2.75, 2));
  // Never saved itself: it only lends its date, which puts the row inserted below into the shown
  // month.
  const Expense shape = thisMonth("synced", 0, 3);
  // Written with plain SQL because Expense holds its amount as a number and could not carry the
  // text 'abc'.
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('synced', 'abc', 'food', ?)",
               {shape.date});
  const qint64 bad = db().queryFirst("SELECT id FROM expenses WHERE store = 'synced'")->value("id").integer().value();
  auto screen = open();
  ExpenseResultPanel* panel = screen->resultPanel();
  ExpenseTableModel* model = panel->model();
  // All three rows are listed, but the count label below says 2: the unreadable row is shown
  // without being counted.
  ASSERT_EQ(model->rowCount(), 3);
  EXPECT_EQ(panel->countLabel()->text(), "2건");
  // The total is 1.5 + 2.75 = 4.25, made whole as 4. Cutting each amount first would give 3,
  // rounding each would give 5.
  EXPECT_EQ(panel->totalLabel()->text(), container().read(currencyFormatterProvider).format(4));  // 1.5 + 2.75
  // The row is searched for by its flag, so the test does not depend on where sorting puts an
  // expense without a readable amount.
  int row = -1;
  for (int i = 0; i < model->rowCount(); ++i)
    if (model->expenseAt(i).isUnreadable) row = i;
  ASSERT_GE(row, 0);
  EXPECT_EQ(model->expenseAt(row).id, bad);
  EXPECT_TRUE(model->storeText(row).contains("synced"));
  EXPECT_EQ(model->amountText(row), "—");

  // A click on a readable row would open it. Here it asks once for confirmation, which the fixture
  // answers with yes, and the row leaves the table.
  emit panel->tableView()->rowClicked(row);
  ASSERT_TRUE(test::runUntil([&] { return model->rowCount() == 2; }));
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(confirmations.size(), 1u);
  // The deleted row stays in the database with deleted_at set, so the check looks for the mark and
  // not for a missing row.
  EXPECT_EQ(db().queryFirst("SELECT deleted_at IS NOT NULL AS gone FROM expenses WHERE id = ?", {bad})->value("gone"),
            SqlValue(qint64(1)));
}

// Nothing is saved before open(), so the load succeeds with no rows. The empty state then takes
// the table's place, and both actions that need rows are off.
TEST_F(DesktopExpenseWrapperTest, WithoutResultsTheButtonsAreOffAndTheEmptyStateShows) {
  auto screen = open();
  ExpenseResultPanel* panel = screen->resultPanel();
  EXPECT_FALSE(panel->selectButton()->isEnabled());
  EXPECT_FALSE(panel->exportButton()->isEnabled());
  EXPECT_TRUE(panel->emptyState()->isVisible());
  EXPECT_FALSE(panel->tableView()->isVisible());

  EXPECT_EQ(panel->emptyState()->titleLabel()->text(), "검색 결과가 없습니다");
}

// At the width the smallest window leaves the tab, the amount column holds the widest amount of
// each currency whole; the store and memo give way and show their whole text in a tooltip.
TEST_F(DesktopExpenseWrapperTest, AmountsAreNeverCutAndCutTextsShowWholeInTheirTooltip) {
  // The fraction matters for dollars, whose cents make the text longer; won and yen show whole
  // amounts.
  Expense wide = thisMonth("Grand Department Store Main Branch, Third Floor", 123456789012.9, 1);
  wide.memo = "a memo far too long for its column in the smallest window there is";
  save(wide);
  save(thisMonth("Cafe", 1000, 2));
  auto screen = open();
  screen->resize(870, 640);
  // Lets the layout settle after the resize, as the column widths read below depend on it.
  test::nextTurn();
  ExpenseResultPanel* panel = screen->resultPanel();
  ExpenseTableView* view = panel->tableView();
  ExpenseTableModel* model = panel->model();
  const QFontMetrics amountFont(expenseTableAmountFont());
  for (const CurrencyConfig& currency :
       {CurrencyConfig(KrwConfig()), CurrencyConfig(JpyConfig()), CurrencyConfig(UsdConfig())}) {
    panel->setFormatter(CurrencyFormatter(currency));
    // Select mode is measured as well because its box column takes width from the others.
    for (const bool selecting : {false, true}) {
      view->setSelectMode(selecting);
      int columnsWidth = 0;
      for (int column = 0; column < ExpenseTableModel::kColumnCount; ++column) {
        if (!view->isColumnHidden(column)) columnsWidth += view->columnWidth(column);
      }
      // The visible columns together must fit the viewport, so a wide amount column may not push
      // the others out of sight.
      EXPECT_LE(columnsWidth, view->viewport()->width()) << currency.code().toStdString();
      for (int row = 0; row < model->rowCount(); ++row) {
        // The cell keeps its padding on both sides, so the text has the column's width less twice
        // the padding.
        EXPECT_LE(amountFont.horizontalAdvance(model->amountText(row)),
                  view->columnWidth(ExpenseTableModel::kAmount) - 2 * kExpenseTableCellPadding)
            << model->amountText(row).toStdString();
      }
    }
  }
  // The loop ends with select mode on; the cut texts are checked in the normal layout.
  view->setSelectMode(false);

  // There are just two rows, so 1 - wideRow below is the row of the short expense.
  const int wideRow = model->expenseAt(0).store == wide.store ? 0 : 1;
  auto* delegate = qobject_cast<ExpenseTableDelegate*>(view->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  // Gives the whole text when the cell is too narrow for it and an empty string when it fits,
  // which is why the short store name and the wide amount both expect "".
  const auto cut = [&](int row, int column) {
    const QModelIndex index = model->index(row, column);
    return delegate->cutText(view->visualRect(index), index);
  };
  EXPECT_EQ(cut(wideRow, ExpenseTableModel::kStore), wide.store);
  EXPECT_EQ(cut(wideRow, ExpenseTableModel::kMemo), *wide.memo);
  EXPECT_EQ(cut(1 - wideRow, ExpenseTableModel::kStore), "");
  EXPECT_EQ(cut(wideRow, ExpenseTableModel::kAmount), "");

  const QRect storeCell = view->visualRect(model->index(wideRow, ExpenseTableModel::kStore));
  // Sent to the viewport, where item views handle tooltip events. The event carries the position
  // twice, in the viewport's coordinates to find the cell and in global ones to place the tooltip.
  QHelpEvent help(QEvent::ToolTip, storeCell.center(), view->viewport()->mapToGlobal(storeCell.center()));
  QApplication::sendEvent(view->viewport(), &help);
  EXPECT_TRUE(QToolTip::text().contains(wide.store)) << QToolTip::text().toStdString();
  // The tooltip is shared by the whole application, so it is hidden to keep it out of later tests.
  QToolTip::hideText();
}

TEST_F(DesktopExpenseWrapperTest, TypingFiltersTheRowsAndTheClearButtonEmptiesTheField) {
  save(thisMonth("Mart", 1000, 1));
  save(thisMonth("Cafe", 2000, 2));
  auto screen = open();
  QLineEdit* field = screen->filterPanel()->searchField();
  EXPECT_FALSE(screen->filterPanel()->clearSearchAction()->isVisible());
  // Capitals find "Mart", so the search ignores case. The row count is read without waiting
  // because filtering follows each key at once.
  QTest::keyClicks(field, "MAR");
  EXPECT_EQ(screen->resultPanel()->model()->rowCount(), 1);
  EXPECT_TRUE(screen->filterPanel()->clearSearchAction()->isVisible());
  screen->filterPanel()->clearSearchAction()->trigger();
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(screen->resultPanel()->model()->rowCount(), 2);
  EXPECT_FALSE(screen->filterPanel()->clearSearchAction()->isVisible());

  QTest::keyClicks(field, "caf");
  QTest::keyClick(field, Qt::Key_Escape);  // the keyboard's clear button
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(screen->resultPanel()->model()->rowCount(), 2);
}

// A category box ticked by a screen reader's Toggle filters the table as a click does, and the
// box shows what the table filters by.
TEST_F(DesktopExpenseWrapperTest, ACategoryBoxToggledByAReaderFiltersTheRows) {
  save(thisMonth("Mart", 1000, 1));
  save(thisMonth("Bean Cafe", 2000, 2, "cafe"));
  auto screen = open();
  QCheckBox* cafe = nullptr;
  for (QCheckBox* box : screen->filterPanel()->categoryBoxes()) {
    // The boxes are matched by their shown name, looked up from the category service, so the test
    // holds in whichever language is active.
    if (box->text() == categoryService().getNameSync("cafe")) cafe = box;
  }
  ASSERT_NE(cafe, nullptr);
  ASSERT_TRUE(test::toggleAsReader(cafe));
  // A toggle may start a new load, so the state is read only after it has ended.
  test::runUntil([&] { return !screen->viewModel().state().isLoading; });
  EXPECT_EQ(screen->viewModel().state().selectedCategoryIds, QStringList{"cafe"});
  EXPECT_TRUE(cafe->isChecked());
  EXPECT_EQ(screen->resultPanel()->model()->rowCount(), 1);

  // The second toggle must leave the filter empty, which means no restriction by category and
  // brings both rows back.
  ASSERT_TRUE(test::toggleAsReader(cafe));
  test::runUntil([&] { return !screen->viewModel().state().isLoading; });
  EXPECT_TRUE(screen->viewModel().state().selectedCategoryIds.isEmpty());
  EXPECT_FALSE(cafe->isChecked());
  EXPECT_EQ(screen->resultPanel()->model()->rowCount(), 2);
}

// Follows one selection through a search, a select-all and a delete in which one row fails.
TEST_F(DesktopExpenseWrapperTest, BulkDeleteCountsOnlyShownRowsAndReportsFailures) {
  const qint64 a = save(thisMonth("apple", 1000, 1));
  const qint64 b = save(thisMonth("banana", 1000, 2));
  const qint64 c = save(thisMonth("cherry", 1000, 3));
  auto screen = open();
  ExpenseResultPanel* panel = screen->resultPanel();
  panel->selectButton()->click();
  for (int row = 0; row < 3; ++row) emit panel->tableView()->rowClicked(row);  // clicks toggle in select mode
  EXPECT_EQ(panel->deleteSelectedButton()->text(), "3건 삭제");
  EXPECT_TRUE(panel->tableView()->header()->allSelected());

  // The filter drops apple and cherry from the selection. The header still counts as fully
  // selected, because it compares with the shown rows: one of one.
  QTest::keyClicks(screen->filterPanel()->searchField(), "an");  // banana only
  EXPECT_EQ(panel->deleteSelectedButton()->text(), "1건 삭제");
  EXPECT_TRUE(panel->tableView()->header()->allSelected());
  screen->filterPanel()->clearSearchAction()->trigger();
  EXPECT_EQ(panel->deleteSelectedButton()->text(), "1건 삭제");  // hidden rows were let go

  // With one of three rows selected, the header's box selects the rest rather than clearing the
  // selection.
  emit panel->tableView()->header()->selectAllClicked();
  EXPECT_EQ(panel->deleteSelectedButton()->text(), "3건 삭제");
  // Done after selecting, straight through the repository, so the screen still holds three ids.
  // The confirmation therefore speaks of 3, and the outcome is 2 deleted and 1 failed.
  ASSERT_TRUE(repository()->remove(b).isSuccess());  // gone behind the table's back: its delete fails
  test::runUntilFinished([&] { return screen->deleteSelectedExpenses(); });
  ASSERT_EQ(confirmations.size(), 1u);
  EXPECT_EQ(confirmations[0].message, "선택한 3건의 지출을 삭제하시겠습니까?");
  EXPECT_EQ(confirmations[0].confirmText, "3건 삭제");
  ASSERT_NE(MessageBar::current(screen.get()), nullptr);
  EXPECT_EQ(MessageBar::current(screen.get())->text(), "2건 삭제, 1건 실패");
  // Select mode ends although one delete failed, and the normal buttons return.
  EXPECT_FALSE(screen->viewModel().state().isSelectMode);
  EXPECT_TRUE(panel->exportButton()->isVisible());
  EXPECT_FALSE(repository()->getById(a).data().has_value());
  EXPECT_FALSE(repository()->getById(c).data().has_value());
  // The data version has moved, which is how a change made here can be noticed elsewhere.
  EXPECT_GT(container().read(expenseDataVersionProvider), 0);
}

TEST_F(DesktopExpenseWrapperTest, RowActionsOpenOrDeleteAfterConfirmation) {
  const qint64 id = save(thisMonth("apple", 1000, 1));
  auto screen = open();
  ExpenseTableView* view = screen->resultPanel()->tableView();
  // The signal is emitted directly, so this checks what the screen does with a click, not how the
  // table detects one.
  emit view->rowClicked(0);
  EXPECT_EQ(opened, QStringList{"/expense/" + QString::number(id)});

  // A dismissed dialog counts as a no: the expense must still be there afterwards.
  confirmAnswer = std::nullopt;  // dismissed
  test::runUntilFinished([&] { return screen->confirmDeleteExpense(id); });
  EXPECT_TRUE(repository()->getById(id).data().has_value());
  confirmAnswer = true;
  test::runUntilFinished([&] { return screen->confirmDeleteExpense(id); });
  EXPECT_FALSE(repository()->getById(id).data().has_value());
  // Read without waiting, since the awaited delete ends only after the table has dropped the row.
  EXPECT_EQ(screen->resultPanel()->model()->rowCount(), 0);
}

// The row menu stays open while a new search can reorder or empty the table: its actions act on
// the expense it was opened for, never on whatever row now has its index.
TEST_F(DesktopExpenseWrapperTest, TheRowMenuActsOnItsExpenseAfterTheResultsChange) {
  save(thisMonth("banana", 1000, 2));
  const qint64 apple = save(thisMonth("apple", 1000, 1));
  auto screen = open();
  ExpenseTableView* view = screen->resultPanel()->tableView();
  const ExpenseTableModel* model = screen->resultPanel()->model();
  // Found by id, so the test does not rely on the sort order.
  int appleRow = -1;
  for (int row = 0; row < model->rowCount(); ++row) {
    if (model->expenseAt(row).id == apple) appleRow = row;
  }
  ASSERT_GE(appleRow, 0);
  view->setCurrentIndex(model->index(appleRow, ExpenseTableModel::kStore));
  // A menu opened from the keyboard has no pointer position to go by; both points are empty, so
  // the current index set above has to name the row.
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
  QApplication::sendEvent(view->viewport(), &menuKey);
  auto* menu = view->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);

  QTest::keyClicks(screen->filterPanel()->searchField(), "ban");  // apple's row now holds banana
  // The first action opens the expense. The location must carry apple's id even though the search
  // now hides apple.
  menu->actions()[0]->trigger();
  EXPECT_EQ(opened, QStringList{"/expense/" + QString::number(apple)});

  // The keys are added to the "ban" already in the field, so the search becomes "banzzz" and
  // matches nothing.
  QTest::keyClicks(screen->filterPanel()->searchField(), "zzz");  // no rows at all
  ASSERT_EQ(model->rowCount(), 0);
  confirmAnswer = true;
  menu->actions()[1]->trigger();
  // The delete runs on after trigger() returns, so its effect is waited for in the repository.
  EXPECT_TRUE(test::runUntil([&] { return !repository()->getById(apple).data().has_value(); }));
}

TEST_F(DesktopExpenseWrapperTest, TabFollowsTheLayoutAndSelectModeWorksFromTheKeyboard) {
  save(thisMonth("apple", 1000, 1));
  save(thisMonth("banana", 1000, 2));
  auto screen = open();
  ExpenseFilterPanel* filters = screen->filterPanel();
  ExpenseResultPanel* panel = screen->resultPanel();
  ASSERT_FALSE(filters->categoryBoxes().isEmpty());  // loaded after the panels were built
  QList<QWidget*> chain;
  // The focus chain is a ring, so the walk stops at the first widget it meets again; the limit of
  // 200 bounds it in case the ring is larger.
  for (QWidget* w = filters->searchField(); chain.size() < 200; w = w->nextInFocusChain()) {
    if (chain.contains(w)) break;
    chain << w;
  }
  // Compares positions in the chain rather than exact neighbours, so widgets in between do not
  // disturb the test.
  const auto at = [&](QWidget* w) { return chain.indexOf(w); };
  EXPECT_LT(at(filters->sortRow(SortOption::store)), at(filters->clearCategoriesButton()));
  EXPECT_LT(at(filters->clearCategoriesButton()), at(filters->categoryBoxes().first()));
  EXPECT_LT(at(filters->categoryBoxes().first()), at(filters->categoryBoxes().last()));
  EXPECT_LT(at(filters->categoryBoxes().last()), at(panel->selectButton()));
  EXPECT_LT(at(panel->selectButton()), at(panel->tableView()));

  // The first click chooses the amount, largest first; the second turns the order round. The row
  // that is no longer chosen must lose its description.
  filters->sortRow(SortOption::amount)->click();
  filters->sortRow(SortOption::amount)->click();
  EXPECT_EQ(filters->sortRow(SortOption::amount)->accessibleDescription(), "Ascending");
  EXPECT_EQ(filters->sortRow(SortOption::date)->accessibleDescription(), "");

  ExpenseTableView* view = panel->tableView();
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);  // outside select mode: the view's own
  EXPECT_TRUE(screen->viewModel().state().selectedIds.isEmpty());
  panel->selectButton()->click();
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(screen->viewModel().state().selectedIds.size(), 2);
  // With both rows already selected, the same shortcut clears the selection.
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(screen->viewModel().state().selectedIds.isEmpty());
  // Down moves the current row and leaves the selection alone; Space then selects that row, so
  // exactly one id is expected.
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_EQ(screen->viewModel().state().selectedIds.size(), 1);
  // Escape leaves select mode and lets the selection go with it.
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(screen->viewModel().state().isSelectMode);
  EXPECT_TRUE(screen->viewModel().state().selectedIds.isEmpty());
}

// In select mode a row's box, reached by a reader through the table, is named after its row and
// its Toggle selects the row as Space does, then lets it go.
TEST_F(DesktopExpenseWrapperTest, ARowBoxToggledByAReaderSelectsItsRow) {
  save(thisMonth("apple", 1000, 1));
  const qint64 banana = save(thisMonth("banana", 2000, 2));
  auto screen = open();
  ExpenseResultPanel* panel = screen->resultPanel();
  panel->selectButton()->click();
  ExpenseTableView* view = panel->tableView();
  int row = 0;
  // If the id is not found, the loop ends at the row count and the assertion below stops the test
  // before an invalid row is used.
  while (row < view->model()->rowCount() && view->model()->index(row, 0).data(ExpenseTableModel::kIdRole) != banana) {
    ++row;
  }
  ASSERT_LT(row, view->model()->rowCount());
  QAccessibleInterface* box = test::cellAsReader(view, row, ExpenseTableModel::kSelect);
  ASSERT_NE(box, nullptr);
  {
    // Held in a block of its own so that the language is restored before the toggles below.
    const test::ScopedAppLanguage language;
    for (const auto& [locale, name] : {std::pair{"ko", "선택, banana, "}, std::pair{"ja", "選択, banana, "},
                                       std::pair{"en", "Select, banana, "}}) {
      AppLocalizations::setActive(QLocale(QString::fromLatin1(locale)));
      // Only the start is compared, as more of the row's text follows the store's name.
      EXPECT_TRUE(box->text(QAccessible::Name).startsWith(QString::fromUtf8(name)))
          << box->text(QAccessible::Name).toStdString();
    }
  }
  EXPECT_FALSE(box->state().checked);

  ASSERT_TRUE(test::toggleAsReader(box));
  EXPECT_EQ(screen->viewModel().state().selectedIds, QList<qint64>{banana});
  // Asked for again after the selection changed, since a cell's interface need not outlive a
  // change in the table.
  box = test::cellAsReader(view, row, ExpenseTableModel::kSelect);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->state().checked);
  ASSERT_TRUE(test::toggleAsReader(box));
  EXPECT_TRUE(screen->viewModel().state().selectedIds.isEmpty());
  // A third toggle shows that the box still works after a full round of selecting and letting go.
  ASSERT_TRUE(test::toggleAsReader(test::cellAsReader(view, row, ExpenseTableModel::kSelect)));
  EXPECT_EQ(screen->viewModel().state().selectedIds, QList<qint64>{banana});
}

TEST_F(DesktopExpenseWrapperTest, CustomRangeFromThePickerOrNothingWhenCancelled) {
  auto screen = open();
  std::optional<DateRangeRequest> asked;
  DateRangeAnswer answer;
  // Stands in for the dialog: it keeps the request and returns whatever answer holds at that
  // moment. An empty answer is a cancelled dialog, so the first click is cancelled and a later one
  // gets the range set below.
  screen->setPickRange([&](QWidget*, DateRangeRequest request) -> QCoro::Task<DateRangeAnswer> {
    asked = request;
    co_return answer;
  });
  screen->filterPanel()->chip(PeriodFilter::custom)->click();
  test::runUntil([&] { return asked.has_value(); });
  ASSERT_TRUE(asked);
  const QDate today = QDate::currentDate();
  EXPECT_EQ(asked->firstDate, QDate(2020, 1, 1));
  EXPECT_EQ(asked->lastDate, QDate(today.year(), today.month(), today.daysInMonth()));
  // Without an earlier custom range the picker proposes the last 30 days up to today.
  EXPECT_EQ(asked->initialStart, today.addDays(-30));
  EXPECT_EQ(asked->initialEnd, today);
  EXPECT_EQ(screen->viewModel().state().periodFilter, PeriodFilter::thisMonth);  // cancelled
  EXPECT_FALSE(screen->filterPanel()->customRangeLabel()->isVisible());
  // The click alone must not move the check mark: after a cancel it is back on the period still in
  // force.
  EXPECT_TRUE(screen->filterPanel()->chip(PeriodFilter::thisMonth)->isChecked());
  EXPECT_FALSE(screen->filterPanel()->chip(PeriodFilter::custom)->isChecked());

  answer = std::make_pair(QDate(2025, 5, 2), QDate(2025, 6, 9));
  screen->filterPanel()->chip(PeriodFilter::custom)->click();
  test::runUntil([&] { return screen->viewModel().state().periodFilter == PeriodFilter::custom; });
  EXPECT_EQ(screen->filterPanel()->customRangeLabel()->text(), "5/2 ~ 6/9");
  EXPECT_TRUE(screen->filterPanel()->customRangeLabel()->isVisible());
  screen->filterPanel()->chip(PeriodFilter::custom)->click();  // reopens on the chosen range
  // asked still holds the request of the click before, so the wait is for its new start and not
  // merely for a value.
  test::runUntil([&] { return asked->initialStart == QDate(2025, 5, 2); });
  EXPECT_EQ(asked->initialEnd, QDate(2025, 6, 9));
}

TEST_F(DesktopExpenseWrapperTest, ExportWritesTheShownRowsReadBackPerLanguage) {
  Expense lunch = thisMonth("식당", 12345.9, 2);
  lunch.memo = "점심";
  save(lunch);
  // Its category does not exist, so it is filtered and exported under the name for other expenses.
  save(thisMonth("orphan", 100, 1, "no-such-category"));
  // Its category is not ticked below, so it must be missing from the workbook.
  save(thisMonth("hidden", 5, 3, "cafe"));
  auto dialogs = std::make_shared<test::FakeFileDialogs>();
  container().read(platformServicesProvider)->registerService<FileDialogService>(dialogs);
  const struct {
    const char* language;
    QString sheet;
    QString dateHeader;
    QString other;
    QString saved;
  } cases[] = {
      {"ko", "지출내역", "날짜", "기타", "2건의 지출 내역이 저장되었습니다."},
      {"ja", "支出一覧", "日付", "その他", "2件の支出履歴を保存しました。"},
      {"en", "Expenses", "Date", "Other", "2 expense records saved."},
  };
  test::ScopedAppLanguage keepLanguage;
  for (const auto& c : cases) {
    AppLocalizations::setActive(QLocale(c.language));
    auto screen = open();
    // Shown: the two rows of the ticked categories, smallest amount first.
    screen->viewModel().resetFilters();  // the container keeps the table's view model between screens
    screen->viewModel().toggleCategory("food");
    // The expense of a missing category is one of 기타.
    screen->viewModel().toggleCategory(Category::kOtherId);
    // Choosing the amount twice sorts it ascending, which puts 100 (orphan) in sheet row 1 and
    // 12345.9 (lunch) in row 2, below the header in row 0.
    screen->viewModel().chooseSort(SortOption::amount);
    screen->viewModel().chooseSort(SortOption::amount);
    ASSERT_EQ(screen->resultPanel()->model()->rowCount(), 2);

    const QString path = support_.filePath(QStringLiteral("export_%1.xlsx").arg(c.language));
    // The fake dialog returns this path as the user's choice; each language has its own file.
    dialogs->savePath = path;
    test::runUntilFinished([&] { return screen->exportToExcel(); });
    EXPECT_FALSE(screen->viewModel().state().isExporting);
    ASSERT_NE(MessageBar::current(screen.get()), nullptr);
    EXPECT_EQ(MessageBar::current(screen.get())->text(), c.saved);
    EXPECT_EQ(dialogs->saveTitles.last(), QString(c.language) == "en" ? "Save Excel file" : "엑셀 파일 저장");
    EXPECT_TRUE(dialogs->suggestedNames.last().startsWith("brumelo_export_"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The written file is read back with the workbook reader. Its columns are date, amount,
    // category, store and memo, counted from 0.
    const workbook::Workbook book = workbook::readWorkbook(bytes);
    ASSERT_EQ(book.sheets.size(), 1u);
    const workbook::Sheet& sheet = book.sheets[0];
    EXPECT_EQ(sheet.name, c.sheet);
    EXPECT_EQ(sheet.row(0)->value(0)->text, c.dateHeader);
    ASSERT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.row(1)->value(3)->text, "orphan");
    EXPECT_EQ(sheet.row(1)->value(2)->text, c.other);
    EXPECT_EQ(sheet.row(2)->value(1)->kind, workbook::CellValue::Kind::Number);
    // The display currency decides: dollars keep their cents, won and yen stay whole.
    const bool dollars = container().read(currencyConfigProvider).kind() == CurrencyKind::usd;
    // Whole currencies cut the fraction instead of rounding: 12345.9 becomes 12345, not 12346.
    EXPECT_EQ(sheet.row(2)->value(1)->number, dollars ? 12345.9 : 12345);
    EXPECT_EQ(sheet.row(2)->value(4)->text, "점심");
    // The date is written as text, not as a number that a spreadsheet would have to format.
    EXPECT_EQ(sheet.row(2)->value(0)->kind, workbook::CellValue::Kind::Text);

    // Styles and column widths are checked in the package's XML parts, apart from the cell values
    // read above.
    workbook::ZipPackage package(bytes, {});
    const QString styles = QString::fromUtf8(package.read("xl/styles.xml"));
    EXPECT_TRUE(styles.contains("4472C4")) << "header fill";
    EXPECT_TRUE(styles.contains("<b/>")) << "bold header";
    const QString sheetXml = QString::fromUtf8(package.read("xl/worksheets/sheet1.xml"));
    for (const char* width : {"18", "12", "20", "25"}) {
      // The closing quote is left out on purpose of the match, so a width such as 18.7 passes for
      // 18.
      EXPECT_TRUE(sheetXml.contains(QString("width=\"%1").arg(width))) << width;
    }
  }
}

TEST_F(DesktopExpenseWrapperTest, ExportCancelledWritesNothingAndAnEncoderFailureIsReported) {
  test::ScopedAppLanguage keepLanguage;
  AppLocalizations::setActive(QLocale("ko"));
  save(thisMonth("식당", 1000, 1));
  auto dialogs = std::make_shared<test::FakeFileDialogs>();
  container().read(platformServicesProvider)->registerService<FileDialogService>(dialogs);
  auto screen = open();
  test::runUntilFinished([&] { return screen->exportToExcel(); });  // cancelled: no path
  EXPECT_EQ(MessageBar::current(screen.get()), nullptr);
  EXPECT_FALSE(screen->viewModel().state().isExporting);
  // The whole folder is searched, so a file written under the suggested name would be noticed too.
  EXPECT_TRUE(QDir(support_.filePath(".")).entryList({"*.xlsx"}).isEmpty());

  // An encoder without a result stands for a failed encoding. A path is chosen this time, so the
  // failure can only come from there.
  screen->setEncode([](const ExpenseExportSheet&) { return std::optional<QByteArray>(); });
  dialogs->savePath = support_.filePath("never.xlsx");
  test::runUntilFinished([&] { return screen->exportToExcel(); });
  ASSERT_NE(MessageBar::current(screen.get()), nullptr);
  EXPECT_EQ(MessageBar::current(screen.get())->text(), "내보내기 실패: 파일 생성 실패");
  // Nothing may be left at the chosen path, not even an empty file.
  EXPECT_FALSE(QFile::exists(support_.filePath("never.xlsx")));
  EXPECT_TRUE(screen->resultPanel()->exportButton()->isEnabled());
}

// The cases cover a start before the first day, an end after the last day, and a start after the
// end. In the last one, the 25th to the 10th, the start is pulled back and both become the 10th.
TEST(DateRangePickerDialogTest, InitialRangeIsClampedIntoTheSelectableDays) {
  const struct {
    QDate start, end, expectedStart, expectedEnd;
  } cases[] = {
      {{2019, 5, 1}, {2020, 1, 5}, {2020, 1, 1}, {2020, 1, 5}},
      {{2026, 3, 20}, {2026, 5, 1}, {2026, 3, 20}, {2026, 3, 31}},
      {{2026, 3, 25}, {2026, 3, 10}, {2026, 3, 10}, {2026, 3, 10}},
  };
  for (const auto& c : cases) {
    const auto range = DateRangePickerDialog::clampedRange({{2020, 1, 1}, {2026, 3, 31}, c.start, c.end, QLocale()});
    EXPECT_EQ(range.first, c.expectedStart);
    EXPECT_EQ(range.second, c.expectedEnd);
  }
}

TEST(DateRangePickerDialogTest, EnterInTheCalendarsMovesOnThenConfirmsAndEscCancels) {
  QWidget window;
  window.resize(960, 640);
  test::showActive(&window);
  const DateRangeRequest request{
      {2020, 1, 1}, {2026, 3, 31}, {2026, 3, 2}, {2026, 3, 9}, QLocale(QStringLiteral("en"))};
  // A QCalendarWidget keeps its days in an inner item view, which is where the keys arrive when a
  // user types in the calendar.
  const auto grid = [](QCalendarWidget* calendar) { return calendar->findChild<QAbstractItemView*>(); };

  auto* dialog = new DateRangePickerDialog(request, &window);
  dialog->show();
  ASSERT_NE(grid(dialog->startCalendar()), nullptr);
  EXPECT_EQ(dialog->parentWidget(), &window);  // inside the window, not a window of its own
  QTest::keyClick(grid(dialog->startCalendar()), Qt::Key_Return);
  EXPECT_TRUE(dialog->isVisible());
  // Enter in the first calendar keeps the dialog open and moves the focus into the second.
  EXPECT_TRUE(dialog->endCalendar()->isAncestorOf(dialog->focusWidget()));
  QTest::keyClick(grid(dialog->endCalendar()), Qt::Key_Return);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(dialog->confirmed());
  EXPECT_EQ(dialog->range(), std::make_pair(QDate(2026, 3, 2), QDate(2026, 3, 9)));
  // Deletes the closed dialog now; otherwise the findChild calls below could return it instead of
  // the one that pick() opens.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Awaited as the expense table awaits it: Esc and Cancel answer nothing, OK the range.
  const std::function<void(DateRangePickerDialog*)> answers[] = {
      [](DateRangePickerDialog* d) { QTest::keyClick(d->startCalendar(), Qt::Key_Escape); },
      [](DateRangePickerDialog* d) { d->findChild<QPushButton*>("cancelButton")->click(); },
      [](DateRangePickerDialog* d) { d->findChild<QPushButton*>("confirmButton")->click(); },
  };
  for (std::size_t i = 0; i < std::size(answers); ++i) {
    // The outer optional stays empty until pick() has returned; the inner one is its answer, empty
    // when cancelled. It is shared because the coroutine writes it after this statement has ended.
    auto answer = std::make_shared<std::optional<DateRangeAnswer>>();
    // Everything is passed as parameters, which the coroutine copies into its frame. Captures
    // would live in the temporary lambda and be gone when the coroutine resumes.
    runGuarded([](QWidget* context, DateRangeRequest r,
                  std::shared_ptr<std::optional<DateRangeAnswer>> into) -> QCoro::Task<> {
      *into = co_await DateRangePickerDialog::pick(context, r);
    }(&window, request, answer));
    DateRangePickerDialog* shown = nullptr;
    // The search is repeated until the dialog is both created and visible, and leaves it in shown.
    ASSERT_TRUE(
        test::runUntil([&] { return (shown = window.findChild<DateRangePickerDialog*>()) && shown->isVisible(); }));
    answers[i](shown);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(test::runUntil([&] { return answer->has_value(); })) << i;
    // Only the last of the three answers confirms, and it returns the initial range unchanged.
    const DateRangeAnswer expected =
        i == 2 ? DateRangeAnswer(std::make_pair(QDate(2026, 3, 2), QDate(2026, 3, 9))) : std::nullopt;
    EXPECT_EQ(**answer, expected) << i;
    // The dialog must be gone before the next round, which again looks for the window's only
    // picker.
    ASSERT_TRUE(test::runUntil([&] { return window.findChild<DateRangePickerDialog*>() == nullptr; })) << i;
  }
}

// Walked with the keyboard as a new user would: the filters, then the table and its actions, every
// stop shown, named, showing the focus and in reading order; the search field's icon is named.
TEST_F(DesktopExpenseWrapperTest, TheKeyboardReachesEveryControlInReadingOrder) {
  AppTheme::apply(AppTheme::lightTheme());
  save(thisMonth("카페", 4500, 3));
  save(thisMonth("마트", 32000, 5));
  auto screen = open();
  // Keyboard focus needs an active window, so the screen is activated before the walk.
  test::showActive(screen.get());
  const test::TabWalk walk = test::walkTabChain(screen.get());
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
  // Without a minimum number of stops, a walk that reached nothing would have no faults and pass.
  EXPECT_GE(walk.stops.size(), 3);
  // This includes the button a QLineEdit makes for its action. Hidden ones are passed over, such
  // as the clear button of an empty search field.
  for (QToolButton* icon : screen->findChildren<QToolButton*>()) {
    if (icon->isVisible()) {
      EXPECT_FALSE(test::accessibleNameOf(icon).isEmpty()) << icon->objectName().toStdString();
    }
  }
}

}  // namespace
}  // namespace brumelo
