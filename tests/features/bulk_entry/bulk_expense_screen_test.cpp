// The bulk entry page over a ledger: paste through the clipboard seam, imports that replace or
// keep the grid, the save's closing, and renders of its states in each language and theme.
#include "features/bulk_entry/presentation/desktop_bulk_expense_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>

#include "data/data_providers.h"
#include "features/bulk_entry/domain/bulk_expense_table.h"
#include "features/bulk_entry/domain/bulk_expense_workbook.h"
#include "features/data_transfer/fake_file_dialogs.h"
#include "features/expense/data/expense_repository_provider.h"
#include "support/event_loop.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"
#include "core/async.h"
#include "widgets/message_bar.h"

namespace brumelo {
namespace {

// Builds the page over the fixture's ledger with its outside contacts replaced: file dialogs,
// clipboard, clock and the closing callback. Tests set the members below and read the effects from
// them, so they must outlive the screen. A screen made inside a test is gone before the fixture
// is.
class BulkExpenseScreenTest : public test::LedgerTest {
 protected:
  std::unique_ptr<DesktopBulkExpenseScreen> makeScreen() {
    BulkEntryDependencies dependencies;
    dependencies.expenses = container().read(expenseRepositoryProvider);
    dependencies.database = container().read(expenseDatabaseProvider);
    dependencies.categories = container().read(categoryServiceProvider);
    dependencies.fileDialogs = dialogs;
    // The year of this clock completes dates without one, so the tests count on 2026.
    dependencies.clock = [] { return QDateTime(QDate(2026, 4, 20), QTime(9, 30, 5)); };
    dependencies.clipboardText = [this] { return clipboard; };
    dependencies.onDataChanged = [this] { ++dataChanges; };
    // The page does not close itself here. Its callback only records the result, which lets a test
    // look at the grid after a successful save.
    auto screen =
        std::make_unique<DesktopBulkExpenseScreen>(std::move(dependencies), [this](bool saved) { closedWith = saved; });
    screen->resize(960, 640);
    // Shown at once, because a child such as the error strip counts as visible only when its
    // window is.
    screen->show();
    return screen;
  }

  // Writes bytes under the temporary folder and returns the path. The file is closed, and so
  // flushed, as the function ends, before an import opens it.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // Text of the message bar now on the screen, or an empty string when there is none, so that
  // tests can compare without a null check.
  static QString message(QWidget* screen) {
    MessageBar* bar = MessageBar::current(screen);
    return bar ? bar->text() : QString();
  }

  // Runs one page action to its end. A task can only be moved, so it is put behind a shared
  // pointer: the lambda then stays copyable, and the task lives as long as the lambda that awaits
  // it.
  static void run(QCoro::Task<> task) {
    auto shared = std::make_shared<QCoro::Task<>>(std::move(task));
    test::runUntilFinished([shared]() -> QCoro::Task<> { co_await std::move(*shared); });
  }

  std::shared_ptr<test::FakeFileDialogs> dialogs = std::make_shared<test::FakeFileDialogs>();
  // Empty means that the clipboard holds no text, which is the state before a test sets it.
  std::optional<QString> clipboard;
  // Stays empty until the page asks to close, and then holds the value it passed. An empty value
  // therefore means that the page is still open, which is not the same as false.
  std::optional<bool> closedWith;
  int dataChanges = 0;
  QTemporaryDir folder;
};

TEST_F(BulkExpenseScreenTest, PasteReadsTheClipboardOrSaysItIsEmpty) {
  auto screen = makeScreen();
  run(screen->pasteFromClipboard());
  EXPECT_EQ(message(screen.get()), QStringLiteral("클립보드에 데이터가 없습니다"));
  clipboard = QStringLiteral("2025-04-12\t1000\n2025-04-13\t2000");
  run(screen->pasteFromClipboard());
  EXPECT_EQ(message(screen.get()), QStringLiteral("2건의 데이터를 1행부터 붙여넣었습니다"));
  // Row indices start at 0 while the message counts rows from 1, so this is the second pasted
  // line.
  EXPECT_EQ(screen->table().rowState(1), BulkExpenseTable::RowState::valid);
  // The hint names this platform's paste key.
  const QString hint = screen->findChild<QLabel*>(QStringLiteral("bulkInfoText"))->text();
  EXPECT_TRUE(hint.contains(QStringLiteral("붙여넣기(Ctrl+V)"))) << hint.toStdString();
  EXPECT_FALSE(hint.contains(QStringLiteral("Cmd")));
}

TEST_F(BulkExpenseScreenTest, AnImportReplacesTypedRowsAndABadFileKeepsThem) {
  auto screen = makeScreen();
  screen->table().setData(screen->table().index(0, BulkExpenseTable::storeColumn), QStringLiteral("typed"),
                          Qt::EditRole);
  // The extension is right and the content is not, so the import gets past the choice of file and
  // fails on reading it.
  dialogs->pickedFiles = {writeFile(QStringLiteral("bad.xlsx"), QByteArray("not a workbook"))};
  run(screen->importFromFile());
  // The grid may be replaced only after a file has been read successfully. Clearing it earlier
  // would lose the typed row here.
  EXPECT_EQ(screen->table().row(0).store, QStringLiteral("typed"));
  auto* strip = screen->findChild<QWidget*>(QStringLiteral("errorStrip"));
  EXPECT_TRUE(strip->isVisible());

  const std::vector<Category> categories = categoryService().getCategories();
  // The page's own template serves as the good file: it holds two sample rows, the first of them
  // under the first category in the list.
  dialogs->pickedFiles = {writeFile(QStringLiteral("template.xlsx"), *bulkTemplateWorkbook(categories))};
  run(screen->importFromFile());
  EXPECT_EQ(message(screen.get()), QStringLiteral("2건의 데이터를 가져왔습니다"));
  EXPECT_EQ(screen->table().rowCount(), 5);
  EXPECT_EQ(screen->table().row(0).categoryId, categories[0].id);
  // The sample rows take the place of the typed one and the rest of the grid is filled up with
  // empty rows. The error from the bad file goes away with the successful import.
  EXPECT_TRUE(screen->table().row(2).isEmpty());
  EXPECT_FALSE(strip->isVisible());
}

TEST_F(BulkExpenseScreenTest, ASaveWithoutFailuresClosesWithTrueAndAFailedOneKeepsOnlyFailedRows) {
  auto screen = makeScreen();
  // An untouched grid has no valid row, so the save ends with a message and leaves the page open.
  run(screen->saveAll());
  EXPECT_EQ(message(screen.get()), QStringLiteral("저장할 유효한 데이터가 없습니다"));
  // Columns are split by tabs in the order date, amount, category, store. The two tabs in a row
  // leave the category blank.
  clipboard = QStringLiteral("2025-04-12\t1000\t\t점심\n2025-04-13\t2000");
  run(screen->pasteFromClipboard());
  run(screen->saveAll());
  EXPECT_EQ(message(screen.get()), QStringLiteral("2건 저장 완료"));
  // Passing true tells the opener that something was saved.
  EXPECT_EQ(closedWith, true);
  EXPECT_EQ(dataChanges, 1);
  EXPECT_EQ(container().read(expenseRepositoryProvider)->getAll().data().size(), 2u);
}

TEST_F(BulkExpenseScreenTest, AFailedRowStaysAndASecondSaveStoresOnlyIt) {
  // The ledger refuses one store name until the test lets it through.
  db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON expenses WHEN NEW.store = '거절' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  auto screen = makeScreen();
  clipboard = QStringLiteral("2025-04-12\t1000\t\t점심\n2025-04-13\t2000\t\t거절\n2025-04-14\t3000\t\t저녁");
  run(screen->pasteFromClipboard());
  run(screen->saveAll());
  EXPECT_EQ(message(screen.get()), QStringLiteral("2건 저장 완료, 1건 실패"));
  EXPECT_FALSE(closedWith);
  // The stored first and third rows are removed and the refused one moves up to the top, with
  // empty rows after it.
  EXPECT_EQ(screen->table().row(0).store, QStringLiteral("거절"));
  EXPECT_TRUE(screen->table().row(1).isEmpty());

  db().execute(QStringLiteral("DROP TRIGGER refuse"));
  run(screen->saveAll());
  EXPECT_EQ(message(screen.get()), QStringLiteral("1건 저장 완료"));
  EXPECT_EQ(closedWith, true);
  // Three expenses in all. Had the first save left its stored rows in the grid, the second would
  // have written them twice.
  EXPECT_EQ(container().read(expenseRepositoryProvider)->getAll().data().size(), 3u);
}

TEST_F(BulkExpenseScreenTest, RowsThatWereNotSavedKeepThePageOpen) {
  auto screen = makeScreen();
  // 02-29 has no day in the year of the save (2026): the row is not valid, so not sent.
  clipboard = QStringLiteral("2025-04-12\t1000\n2025-13-01\t2000\n02-29\t3000");
  run(screen->pasteFromClipboard());
  EXPECT_EQ(screen->table().rowState(2), BulkExpenseTable::RowState::invalid);
  run(screen->saveAll());
  // Only the first row is sent. The other two were never tried, so the message calls them not
  // saved and does not count them as failures.
  EXPECT_EQ(message(screen.get()), QStringLiteral("1건 저장 완료, 저장되지 않은 2건은 표에 남아 있습니다"));
  EXPECT_FALSE(closedWith);
  // The rows left over keep their order and their text as typed, ready to be corrected.
  EXPECT_EQ(screen->table().row(0).date, QStringLiteral("2025-13-01"));
  EXPECT_EQ(screen->table().row(1).date, QStringLiteral("02-29"));
}

TEST_F(BulkExpenseScreenTest, TabWalksTheCellsAndDeleteMarksInOrderThenLeavesTheGrid) {
  AppTheme::apply(AppTheme::lightTheme());  // the rings the walk compares are the theme's
  auto screen = makeScreen();
  // One filled row is enough to show both kinds: it has a delete mark, the four empty rows below
  // have none.
  clipboard = QStringLiteral("2025-04-12\t1000\t\t점심");
  run(screen->pasteFromClipboard());
  // Tab moves the focus only in an active window, so the screen has to be brought forward before
  // the walk.
  test::showActive(screen.get());
  const test::TabWalk walk = test::walkTabChain(screen.get());
  EXPECT_THAT(walk.faults, ::testing::IsEmpty());
  // The cross follows the interface language; the page's own texts are Korean.
  QStringList expected = {QStringLiteral("Close"), QStringLiteral("템플릿"), QStringLiteral("파일 가져오기"),
                          QStringLiteral("붙여넣기"), QStringLiteral("저장")};
  for (int row = 1; row <= 5; ++row) {
    for (const char* column : {"날짜", "금액", "카테고리", "사용처", "메모"}) {
      expected << QStringLiteral("%1행 %2").arg(row).arg(QString::fromUtf8(column));
    }
    // Only the filled first row has a delete mark; the grid speaks for its current cell.
    if (row == 1) expected << QStringLiteral("지출 입력 표");
  }
  expected << QStringLiteral("5행 추가") << QStringLiteral("20행 추가");
  EXPECT_EQ(walk.names(), expected);
}

TEST_F(BulkExpenseScreenTest, TheKeyboardDeletesARowOnItsDeleteMark) {
  auto screen = makeScreen();
  clipboard = QStringLiteral("2025-04-12\t1000\n2025-04-13\t2000\n2025-04-14\t3000");
  run(screen->pasteFromClipboard());
  test::showActive(screen.get());
  BulkExpenseTable& table = screen->table();
  const QModelIndex mark = table.index(0, BulkExpenseTable::deleteColumn);
  EXPECT_EQ(mark.data(Qt::AccessibleTextRole).toString(), QStringLiteral("1행 삭제"));
  // The fifth row is empty and has nothing to delete, so its cell in that column offers no text to
  // a screen reader.
  EXPECT_FALSE(table.index(4, BulkExpenseTable::deleteColumn).data(Qt::AccessibleTextRole).isValid());
  screen->grid()->setFocus();
  screen->grid()->setCurrentIndex(mark);
  // A key that types on a cell deletes nothing; Delete on the mark removes the row and stays on
  // the mark of the row that moved up, so a second press removes that one.
  QTest::keyClick(screen->grid(), Qt::Key_A);
  EXPECT_EQ(table.row(0).date, QStringLiteral("2025-04-12"));
  QTest::keyClick(screen->grid(), Qt::Key_Delete);
  EXPECT_EQ(table.row(0).date, QStringLiteral("2025-04-13"));
  EXPECT_EQ(screen->grid()->currentIndex(), table.index(0, BulkExpenseTable::deleteColumn));
  // Space works on the mark like Delete. No index is set again before this press, so it also
  // depends on the current cell having stayed on the mark.
  QTest::keyClick(screen->grid(), Qt::Key_Space);
  EXPECT_EQ(table.row(0).date, QStringLiteral("2025-04-14"));
  EXPECT_EQ(table.rowCount(), 4);
}

// Repeats the rendering for every combination of language and theme, using the screen fixture as
// it is.
class BulkExpenseLookTest : public BulkExpenseScreenTest, public ::testing::WithParamInterface<test::LookCase> {
 protected:
  // The theme is applied before a test builds its screen, so the page is created with the right
  // colours from the start.
  BulkExpenseLookTest() { AppTheme::apply(GetParam().dark ? AppTheme::darkTheme() : AppTheme::lightTheme()); }
  // The theme is shared by the whole process, so the light one is put back for the tests that
  // follow.
  ~BulkExpenseLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }

  // Lets the event loop turn once so that a resize or a new state is laid out, then fails with the
  // names of texts that are empty or cut off. The picture's name holds the look, the state and the
  // size, which keeps the cases from overwriting each other.
  void check(QWidget* screen, const QString& state) {
    test::nextTurn();
    EXPECT_EQ(test::emptyOrCut(screen).join(" | ").toStdString(), "") << state.toStdString();
    test::saveScreenshot(screen->window(), QStringLiteral("bulk_%1_%2_%3x%4")
                                               .arg(test::lookCaseName(GetParam()), state)
                                               .arg(screen->width())
                                               .arg(screen->height()));
  }
  test::ScopedAppLanguage language_;
};

TEST_P(BulkExpenseLookTest, EveryStateRenders) {
  AppLocalizations::setActive(QLocale(GetParam().language));
  auto screen = makeScreen();
  // Once narrow and once wide, since a text that fits at 1600 may be cut at 960.
  for (const QSize size : {QSize(960, 640), QSize(1600, 1000)}) {
    screen->resize(size);
    check(screen.get(), QStringLiteral("empty"));
  }
  // Two of these rows can be saved: the first and the one with a date lacking its year. The middle
  // one has month 13 and a fractional amount and remains for the later states.
  clipboard = QStringLiteral("2025-04-12\t12,000원\t%1\t점심\tmemo\n2025-13-01\t3.5\t\t버스\n04-12\t1000")
                  .arg(categoryService().getCategories().front().name);
  run(screen->pasteFromClipboard());
  dialogs->pickedFiles = {writeFile(QStringLiteral("bad.xlsx"), QByteArray("junk"))};
  // The bad file leaves the pasted rows alone and adds the error strip, so both can be seen in one
  // picture.
  run(screen->importFromFile());
  for (const QSize size : {QSize(960, 640), QSize(1600, 1000)}) {
    screen->resize(size);
    check(screen.get(), QStringLiteral("rows_error"));
  }
  screen->resize(960, 640);
  // The valid rows are saved; the page stays with the rest and says how many.
  run(screen->saveAll());
  check(screen.get(), QStringLiteral("unsaved_rows_stay"));
  EXPECT_FALSE(closedWith);
  QTableView* grid = screen->grid();
  grid->setFocus();
  // Moving to a category cell opens its list in place, and the editor has to be looked for
  // afterwards as a child of the grid.
  grid->setCurrentIndex(screen->table().index(1, BulkExpenseTable::categoryColumn));
  test::nextTurn();
  if (auto* combo = grid->findChild<QComboBox*>()) {
    combo->showPopup();
    test::nextTurn();
    test::saveScreenshot(screen.get(), QStringLiteral("bulk_%1_combo").arg(test::lookCaseName(GetParam())));
    combo->hidePopup();
  } else {
    // Recorded without ending the test, so the importing and saving states are still rendered.
    ADD_FAILURE() << "no category list opened";
  }
  grid->setCurrentIndex({});
  // The ring shows from the picked file until the worker has read it.
  dialogs->pickedFiles = {writeFile(QStringLiteral("template.xlsx"), *bulkTemplateWorkbook({}))};
  // Starts the import without waiting for it. Run to its end, it would be over before the picture
  // could be taken.
  runGuarded(screen->importFromFile());
  test::saveScreenshot(screen.get(), QStringLiteral("bulk_%1_importing").arg(test::lookCaseName(GetParam())));
  // The import must be finished before the next paste, or its result could replace the rows pasted
  // in the meantime.
  ASSERT_TRUE(test::waitUntil([&] { return !message(screen.get()).isEmpty() && screen->table().rowCount() == 5; }));
  // More rows than one chunk takes, so the page is caught between chunks with its progress label.
  QStringList lines;
  for (int i = 0; i < 250; ++i) lines << QStringLiteral("2025-04-12\t1000\t\t가게");
  clipboard = lines.join(QLatin1Char('\n'));
  run(screen->pasteFromClipboard());
  // Again left running, so that control comes back here while the save is under way and its button
  // shows the progress label.
  runGuarded(screen->saveAll());
  EXPECT_TRUE(
      screen->findChild<QPushButton*>(QStringLiteral("saveButton"))->text().endsWith(QStringLiteral("건 저장 중...")));
  test::saveScreenshot(screen.get(), QStringLiteral("bulk_%1_saving").arg(test::lookCaseName(GetParam())));
  // All 250 rows are valid, so the save ends by closing. Waiting for that also keeps the screen
  // alive until the save has stopped using it.
  ASSERT_TRUE(test::waitUntil([&] { return closedWith.has_value(); }));
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, BulkExpenseLookTest, test::allLookCases(), test::LookCaseNamer{});

}  // namespace
}  // namespace brumelo
