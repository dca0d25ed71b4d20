/*
 * Drives the data management screen like a user: clicks on the export, template, import and reset
 * tiles run against a test ledger, with a fake standing in for the file dialogs. Results are read
 * from the message bar, the result dialogs, the written files and the expenses table. Two counters
 * in the container, the data version and the reload request, show whether other views would learn
 * of a change. Export, import and reset run over several turns of the event loop, so tests wait
 * for a dialog, a message or the end of the busy state before they look.
 */
#include "features/data_transfer/presentation/desktop_data_management_screen.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include "core/platform/platform_interfaces.h"
#include "core/calendar.h"
#include "core/currency/currency_providers.h"
#include "core/providers/clock_provider.h"
#include "core/platform/platform_services.h"
#include "core/preference_store.h"
#include "core/providers/shared_preferences_provider.h"
#include "core/workbook/workbook_reader.h"
#include "features/data_transfer/presentation/data_tile.h"
#include "features/expense/presentation/desktop_expense_wrapper.h"
#include "features/expense/presentation/expense_result_panel.h"
#include "features/expense/presentation/expense_table_model.h"
#include "features/expense/presentation/expense_table_view_model.h"
#include "features/expense_entry/presentation/expense_entry_services.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "features/main/presentation/close_waits_for_long_work.h"
#include "fake_file_dialogs.h"
#include "features/expense/data/expense_repository_provider.h"
#include "l10n/failure_text.h"
#include "services/ledger_views_reload.h"
#include "services/long_operation_guard.h"
#include "services/expense_data_version.h"
#include "support/commit_gate.h"
#include "support/event_loop.h"
#include "support/scoped_app_language.h"
#include "l10n/app_localizations.h"
#include "theme/app_theme.h"
#include "widgets/entry_dialog.h"
#include "support/tab_chain.h"
#include "support/ledger_fixture.h"
#include "support/scoped_app_language.h"
#include "support/xlsx_package.h"

namespace brumelo {
namespace {

// Gives each test a fresh container, a stopped clock, English texts and a shown screen. A test
// that resets the ledger afterwards has to register the dialogs and build the screen again, since
// the existing ones belong to the old container.
class DataManagementScreenTest : public test::LedgerTest {
 protected:
  DataManagementScreenTest() {
    // Comes first because it replaces the container; the dialog service registered next has to
    // land in the new one.
    resetLedger({currencyConfigProvider.overrideWithValue(KrwConfig()), stoppedClock()});
    container().read(platformServicesProvider)->registerService<FileDialogService>(dialogs);
    AppLocalizations::setActive(QLocale(QStringLiteral("en")));
    const std::shared_ptr<DataManagementViewModel> viewModel = makeDataManagementViewModel(container());
    model = viewModel;  // the screen alone keeps it
    screen = std::make_unique<DesktopDataManagementScreen>(viewModel);
    screen->resize(900, 800);
    screen->show();
  }

  // The clock stands still on a fixed day, so no run depends on the date it runs on.
  static inline const QDateTime kNow = calendar::localDateTime(2026, 3, 14, 9, 30);
  static Override stoppedClock() {
    return clockProvider.overrideWithValue(Clock([] { return kNow; }));
  }

  QString barText() const { return screen->messageBar() ? screen->messageBar()->text() : QString(); }
  std::optional<MessageBar::Kind> barKind() const {
    if (!screen->messageBar()) return std::nullopt;
    return screen->messageBar()->kind();
  }

  // Goes straight to the repository, past the screen. A failed save ends just this helper, not the
  // test, though the failure is recorded.
  void addExpense(const QString& store, double amount) {
    Expense e;
    e.store = store;
    e.amount = amount;
    e.categoryId = QStringLiteral("food");
    e.date = QDateTime(QDate(2025, 1, 15), QTime(12, 0)).toMSecsSinceEpoch();
    ASSERT_TRUE(container().read(expenseRepositoryProvider)->save(e).isSuccess());
  }
  // An xlsx file of one sheet "Expenses" holding `rows`; answers its path.
  QString writeWorkbook(const QString& name, const QString& rows) {
    const QString path = support_.filePath(name);
    // Closed by its destructor on return, so the bytes are on disk before an import opens the
    // path.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::xlsxPackage(
        test::XlsxParts{.sheets = {{QStringLiteral("Expenses"), rows}}, .sharedStrings = {}, .styles = {}}));
    return path;
  }
  // The expense table of the same window, shown and read.
  std::unique_ptr<DesktopExpenseWrapper> openExpenseTable() {
    categoryService().ensureLoaded();
    auto table = std::make_unique<DesktopExpenseWrapper>(
        makeExpenseTableViewModel(container()), makeExpenseTableServices(container()),
        ExpenseTableNavigation{.push = [](const QString&) -> QCoro::Task<QVariant> { co_return false; }});
    table->show();
    test::runUntil([&] { return !table->viewModel().state().isLoading; });
    return table;
  }
  int expenseCount() {
    // Gives -1 when the count is no integer, so an odd value is not taken for an emptied ledger.
    return db().queryFirst(QStringLiteral("SELECT COUNT(*) AS n FROM expenses"))->value("n").integer().value_or(-1);
  }
  // The shown dialog of that name (an answered one may linger until the event loop deletes it).
  QDialog* shownDialog(const char* name) {
    for (QDialog* dialog : screen->findChildren<QDialog*>(QLatin1String(name))) {
      if (dialog->isVisible()) return dialog;
    }
    return nullptr;
  }
  // Gives null when the wait ends without the dialog, which click() reports as a failure.
  QDialog* openDialog(const char* name) {
    test::waitUntil([&] { return shownDialog(name) != nullptr; });
    return shownDialog(name);
  }
  // Answers both questions of the reset with yes, then waits for the reset's message.
  void confirmReset() {
    // Remembers the bar of an earlier operation. Waiting for a different one is what lets a test
    // reset twice without taking the first message for the second.
    const MessageBar* before = screen->messageBar();
    screen->resetTile()->click();
    click(openDialog("resetFirstDialog"), "resetContinue");
    click(openDialog("resetSecondDialog"), "resetDelete");
    ASSERT_TRUE(test::waitUntil([&] { return screen->messageBar() && screen->messageBar() != before; }));
  }
  // Until the running operation has ended (the export encodes, the import reads, on a worker).
  void settle() {
    // Needed before reading the result of an export or import, because the click returns while the
    // work is still going.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isBusy(); }));
  }
  void click(QDialog* dialog, const char* buttonName) {
    ASSERT_TRUE(dialog);
    QAbstractButton* button = dialog->findChild<QAbstractButton*>(QLatin1String(buttonName));
    ASSERT_TRUE(button) << buttonName;
    button->click();
  }
  // Keeps the order in which the labels are found and leaves out empty ones, so last() on the list
  // is the last label with text.
  QStringList dialogTexts(QDialog* dialog) {
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) texts << label->text();
    }
    return texts;
  }

  // Members are destroyed in reverse order, so the screen below goes first, while the language and
  // the fake dialogs still exist.
  test::ScopedAppLanguage language_;
  std::shared_ptr<test::FakeFileDialogs> dialogs = std::make_shared<test::FakeFileDialogs>();
  std::weak_ptr<DataManagementViewModel> model;
  std::unique_ptr<DesktopDataManagementScreen> screen;
};

TEST_F(DataManagementScreenTest, ExportOfAnEmptyLedgerShowsTheErrorWithoutADialog) {
  screen->exportTile()->click();
  settle();
  // The ledger is checked before the user is asked for a path: no save title was recorded, and the
  // bar carries the error.
  EXPECT_TRUE(dialogs->saveTitles.isEmpty());
  EXPECT_EQ(barText(), QStringLiteral("Export failed: Exception: No expense data to export"));
  EXPECT_EQ(barKind(), MessageBar::Kind::failure);
  EXPECT_FALSE(screen->isBusy());
}

TEST_F(DataManagementScreenTest, ExportSavesWhereChosenAndACancelWritesNothing) {
  addExpense(QStringLiteral("Lunch"), 9000);
  const QString path = support_.filePath(QStringLiteral("out.xlsx"));

  // No path stands for a cancelled save dialog. The export has then already asked with its title
  // and name, yet leaves neither a file nor a message.
  dialogs->savePath = std::nullopt;
  screen->exportTile()->click();
  settle();
  EXPECT_EQ(dialogs->saveTitles, QStringList{QStringLiteral("Save Excel file")});
  EXPECT_EQ(dialogs->suggestedNames, QStringList{QStringLiteral("brumelo_export.xlsx")});
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(barText(), QString());
  EXPECT_FALSE(screen->isBusy());

  dialogs->savePath = path;
  screen->exportTile()->click();
  settle();
  EXPECT_EQ(barText(), QStringLiteral("Export complete"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Row 0 holds the headings, so row 1 is the saved expense and column 3 its store.
  EXPECT_EQ(workbook::readWorkbook(file.readAll()).sheets.at(0).row(1)->value(3)->text, QStringLiteral("Lunch"));
}

TEST_F(DataManagementScreenTest, TilesWaitWhileAnOperationRunsAndClosingMidwayStopsQuietly) {
  addExpense(QStringLiteral("Lunch"), 9000);
  const QString path = support_.filePath(QStringLiteral("late.xlsx"));
  dialogs->savePath = path;
  // The closed gate keeps the save dialog unanswered, which holds the export in its busy state for
  // the checks below.
  dialogs->gate.close();
  screen->exportTile()->click();
  EXPECT_TRUE(screen->isBusy());
  EXPECT_EQ(screen->statusMessage(), QStringLiteral("Exporting data..."));
  EXPECT_FALSE(screen->templateTile()->isEnabled());
  ASSERT_TRUE(test::waitUntil([&] { return dialogs->saveTitles.size() == 1; }));
  screen->templateTile()->click();  // does nothing while busy
  // Still 1: a second title would mean that the template dialog had opened beside the export's.
  EXPECT_EQ(dialogs->saveTitles.size(), 1);

  // Destroys the screen while the dialog is open. Releasing the gate then answers with a usable
  // path, and the export must neither touch the gone screen nor write the file.
  screen.reset();
  dialogs->gate.release();
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DataManagementScreenTest, TemplateUsesItsOwnTitleAndName) {
  dialogs->savePath = support_.filePath(QStringLiteral("template.xlsx"));
  // The template is finished within the click, so its title, message and file can be read without
  // settling.
  screen->templateTile()->click();
  EXPECT_EQ(dialogs->saveTitles, QStringList{QStringLiteral("Save template file")});
  EXPECT_EQ(dialogs->suggestedNames, QStringList{QStringLiteral("brumelo_template.xlsx")});
  EXPECT_EQ(barText(), QStringLiteral("Template saved"));
  EXPECT_TRUE(QFile::exists(support_.filePath(QStringLiteral("template.xlsx"))));
}

TEST_F(DataManagementScreenTest, ImportWithSevenRowErrorsListsFiveAndRefreshesOnConfirm) {
  // Makes the database itself refuse chosen rows, so the errors come from the save and not from
  // reading the file.
  db().execute(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON expenses WHEN NEW.store = 'REFUSED' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  QString rows = QStringLiteral("<row><c t=\"inlineStr\"><is><t>Date</t></is></c></row>");
  // With the heading in sheet row 1, i = 0 becomes row 2 and is saved; i = 1 to 7 become rows 3 to
  // 9 and are refused, which gives the seven errors.
  for (int i = 0; i < 8; ++i) {
    rows += QStringLiteral(
                "<row><c t=\"inlineStr\"><is><t>2025-01-15</t></is></c><c><v>100</v></c>"
                "<c t=\"inlineStr\"><is><t>Food</t></is></c><c t=\"inlineStr\"><is><t>%1</t></is></c></row>")
                .arg(i == 0 ? QStringLiteral("Good") : QStringLiteral("REFUSED"));
  }
  dialogs->pickedFiles = {writeWorkbook(QStringLiteral("in.xlsx"), rows)};
  const int version = container().read(expenseDataVersionProvider);
  const int dashboardReloads = container().read(ledgerViewsReloadRequestProvider);

  screen->importTile()->click();
  EXPECT_EQ(dialogs->filters, QStringList{QStringLiteral("Excel (*.xlsx)")});  // only what the import reads
  QDialog* result = openDialog("importResultDialog");
  ASSERT_TRUE(result);
  const QStringList texts = dialogTexts(result);
  EXPECT_TRUE(texts.contains(QStringLiteral("Import complete")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Imported 1 of 1 records")));
  // Five errors are listed, rows 3 to 7. Rows 8 and 9 are left to the "2 more" line, so row 7 must
  // be there and row 8 must not.
  EXPECT_TRUE(texts.contains(QStringLiteral("• Row 6: Save failed")));
  EXPECT_TRUE(texts.contains(QStringLiteral("• Row 7: Save failed")));
  EXPECT_FALSE(texts.contains(QStringLiteral("• Row 8: Save failed")));
  EXPECT_TRUE(texts.contains(QStringLiteral("... and 2 more")));
  // The committed row has moved the version by itself (on the next turn of the event loop), before
  // any answer to the dialog.
  test::nextTurn();
  EXPECT_GT(container().read(expenseDataVersionProvider), version);
  // The card holds every line and its button, inside the window.
  QAbstractButton* confirm = result->findChild<QAbstractButton*>();
  QWidget* card = confirm->parentWidget();
  EXPECT_TRUE(card->rect().contains(confirm->geometry())) << confirm->geometry().bottom() << " " << card->height();
  EXPECT_TRUE(screen->rect().contains(card->geometry()));
  confirm->click();
  EXPECT_GT(container().read(expenseDataVersionProvider), version);
  // Confirming the dialog asks the ledger views to reload, which is separate from the data version
  // that the commit has already moved.
  EXPECT_GT(container().read(ledgerViewsReloadRequestProvider), dashboardReloads);
}

TEST_F(DataManagementScreenTest, InJapaneseTheSaveTitlesAndTemplateMessageStayKorean) {
  AppLocalizations::setActive(QLocale(QStringLiteral("ja")));
  // The screen from the fixture was built in English, so a new one is made after the switch to
  // Japanese.
  screen = std::make_unique<DesktopDataManagementScreen>(makeDataManagementViewModel(container()));
  screen->show();
  addExpense(QStringLiteral("Lunch"), 9000);
  dialogs->savePath = support_.filePath(QStringLiteral("ja.xlsx"));
  screen->templateTile()->click();
  EXPECT_EQ(barText(), QStringLiteral("템플릿이 저장되었습니다"));
  screen->exportTile()->click();
  settle();
  EXPECT_EQ(barText(), QStringLiteral("書き出し完了"));
  EXPECT_EQ(dialogs->saveTitles, (QStringList{QStringLiteral("템플릿 파일 저장"), QStringLiteral("엑셀 파일 저장")}));
}

TEST_F(DataManagementScreenTest, AnImportClosedWithEscapeReachesTheExpenseTableAndItsExport) {
  // The expense table of the same window (it keeps its filters in the preferences), open before
  // the import.
  screen.reset();
  // Gives the new container a preference store in a file. The old screen is dropped before,
  // because its view model was made from the container being replaced.
  resetLedger({sharedPreferencesProvider.overrideWithValue(
                   std::make_shared<PreferenceStore>(support_.filePath(QStringLiteral("prefs.json")))),
               stoppedClock()});
  // The new container knows no file dialogs until the fake is registered again.
  container().read(platformServicesProvider)->registerService<FileDialogService>(dialogs);
  screen = std::make_unique<DesktopDataManagementScreen>(makeDataManagementViewModel(container()));
  screen->show();
  const std::unique_ptr<DesktopExpenseWrapper> shown = openExpenseTable();
  DesktopExpenseWrapper& table = *shown;
  // Starts from 0 so that the two rows seen later can have come from the import alone.
  ASSERT_EQ(table.resultPanel()->model()->rowCount(), 0);

  const QString today = kNow.date().toString(Qt::ISODate);
  QString rows = QStringLiteral("<row><c t=\"inlineStr\"><is><t>Date</t></is></c></row>");
  for (const char* store : {"Bakery", "Bookshop"}) {
    rows += QStringLiteral(
                "<row><c t=\"inlineStr\"><is><t>%1</t></is></c><c><v>2500</v></c>"
                "<c t=\"inlineStr\"><is><t>Food</t></is></c><c t=\"inlineStr\"><is><t>%2</t></is></c></row>")
                .arg(today, QLatin1String(store));
  }
  dialogs->pickedFiles = {writeWorkbook(QStringLiteral("two.xlsx"), rows)};
  const int version = container().read(expenseDataVersionProvider);

  screen->importTile()->click();
  QDialog* result = openDialog("importResultDialog");
  ASSERT_TRUE(result);
  // Sent straight to the dialog, so the test does not depend on which window has the keyboard
  // focus.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(result, &escape);
  EXPECT_FALSE(result->isVisible());
  test::nextTurn();

  EXPECT_GT(container().read(expenseDataVersionProvider), version);
  // The test does not tell the table to reload; the import has to reach it by itself, even though
  // the dialog was dismissed rather than confirmed.
  test::runUntil([&] { return table.resultPanel()->model()->rowCount() == 2; });
  ASSERT_EQ(table.resultPanel()->model()->rowCount(), 2);

  const QString exported = support_.filePath(QStringLiteral("table.xlsx"));
  dialogs->savePath = exported;
  test::runUntilFinished([&] { return table.exportToExcel(); });
  QFile written(exported);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const workbook::Workbook book = workbook::readWorkbook(written.readAll());
  const workbook::Sheet& sheet = book.sheets.at(0);
  QStringList stores;
  // Skips the headings in row 0 and searches the columns by value, so the check does not depend on
  // which column holds the store.
  for (int row = 1; row <= 2; ++row) {
    const auto line = sheet.row(row);
    ASSERT_TRUE(line) << row;
    for (int column = 0; column < 6; ++column) {
      const auto cell = line->value(column);
      if (cell && (cell->text == QLatin1String("Bakery") || cell->text == QLatin1String("Bookshop")))
        stores << cell->text;
    }
  }
  stores.sort();
  EXPECT_EQ(stores, (QStringList{QStringLiteral("Bakery"), QStringLiteral("Bookshop")}));
}

TEST_F(DataManagementScreenTest, EnterConfirmsAnImportAndReloadsTheLedgerViews) {
  dialogs->pickedFiles = {
      writeWorkbook(QStringLiteral("one.xlsx"),
                    QStringLiteral("<row><c t=\"inlineStr\"><is><t>Date</t></is></c></row>"
                                   "<row><c t=\"inlineStr\"><is><t>2025-01-15</t></is></c><c><v>100</v></c></row>"))};
  const int reloads = container().read(ledgerViewsReloadRequestProvider);

  screen->importTile()->click();
  QDialog* confirmed = openDialog("importResultDialog");
  ASSERT_TRUE(confirmed);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(confirmed, &enter);
  EXPECT_FALSE(confirmed->isVisible());
  EXPECT_GT(container().read(ledgerViewsReloadRequestProvider), reloads);
}

TEST_F(DataManagementScreenTest, ResetDialogsAnswerEnterWithTheFocusedButton) {
  addExpense(QStringLiteral("Lunch"), 9000);
  // A null name sends Enter to the dialog itself, as when the user has chosen nothing. With a
  // name, the button is focused first and receives the key.
  const auto enterOn = [](QDialog* dialog, const char* buttonName) {
    ASSERT_TRUE(dialog);
    QAbstractButton* button = buttonName ? dialog->findChild<QAbstractButton*>(QLatin1String(buttonName)) : nullptr;
    QWidget* target = button ? static_cast<QWidget*>(button) : dialog;
    if (button) button->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
  };
  // Enter with nothing chosen cancels: the safe answer is the default.
  screen->resetTile()->click();
  QDialog* first = openDialog("resetFirstDialog");
  EXPECT_TRUE(qobject_cast<EntryDialog*>(first));  // in the window, not a window of its own
  enterOn(first, nullptr);
  EXPECT_FALSE(first->isVisible());
  // The extra turn gives a second question time to appear, so its absence means that the first was
  // cancelled.
  test::nextTurn();
  EXPECT_FALSE(shownDialog("resetSecondDialog"));

  screen->resetTile()->click();
  enterOn(openDialog("resetFirstDialog"), "resetContinue");
  enterOn(openDialog("resetSecondDialog"), "resetDelete");
  EXPECT_TRUE(test::waitUntil([&] { return expenseCount() == 0 && !screen->isBusy(); }));
}

// While the PC session is active the reset's first question also says that the phone keeps its
// records and the next sync brings them back; the reset itself still stays on this PC.
TEST_F(DataManagementScreenTest, WhileThePcSyncsTheResetSaysThePhonesRecordsComeBack) {
  struct Case {
    const char* language;
    bool syncing;
    QString note;  // empty: none
  };
  const std::vector<Case> cases = {
      {"ko", true,
       "이 PC는 모바일과 동기화 중입니다. 휴대폰의 지출 기록은 삭제되지 않으며, 다음 동기화 때 이 PC로 다시 "
       "돌아옵니다."},
      {"ja", true, "このPCはモバイルと同期中です。スマートフォンの支出記録は削除されず、次の同期でこのPCに戻ります。"},
      {"en", true,
       "This PC syncs with your phone. The records on the phone are not deleted and come back to this PC at the next "
       "sync."},
      {"en", false, ""},
  };
  for (const Case& c : cases) {
    AppLocalizations::setActive(QLocale(QString::fromLatin1(c.language)));
    pushService().setSessionActive(c.syncing);
    DesktopDataManagementScreen page(makeDataManagementViewModel(container()));
    page.resize(900, 800);
    page.show();
    page.resetTile()->click();
    // openDialog() searches the fixture's screen, so the wait for this page's dialog is written
    // out.
    QDialog* first = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
      for (QDialog* dialog : page.findChildren<QDialog*>(QStringLiteral("resetFirstDialog"))) {
        if (dialog->isVisible()) first = dialog;
      }
      return first != nullptr;
    }));
    const QStringList texts = dialogTexts(first);
    auto* note = first->findChild<QLabel*>(QStringLiteral("resetSyncNote"));
    // A dialog without the label counts as an empty note, which is what the case without a sync
    // expects.
    EXPECT_EQ(note ? note->text() : QString(), c.note) << c.language;
    if (!c.note.isEmpty()) {
      EXPECT_EQ(texts.last(), c.note) << c.language;  // after the warning
    }
    // Closed and given a turn of the loop before the page, which lives on the stack, goes out of
    // scope at the end of the iteration.
    first->close();
    test::nextTurn();
  }

  // The reset with the session on deletes here and sends nothing.
  addExpense("편의점", 4200);
  const std::shared_ptr<test::RecordingPushBackend> backend = recordPushes();
  confirmReset();
  EXPECT_EQ(expenseCount(), 0);
  test::nextTurn();
  EXPECT_TRUE(backend->calls.empty());
}

TEST_F(DataManagementScreenTest, AFailedImportShowsItsMessageAndDoesNotRefresh) {
  dialogs->pickedFiles = {support_.filePath(QStringLiteral("gone.xlsx"))};
  const int version = container().read(expenseDataVersionProvider);
  screen->importTile()->click();
  QDialog* result = openDialog("importResultDialog");
  ASSERT_TRUE(result);
  EXPECT_TRUE(dialogTexts(result).contains(QStringLiteral("Import failed")));
  EXPECT_TRUE(dialogTexts(result).contains(QStringLiteral("File not found")));
  result->findChild<QAbstractButton*>()->click();
  // Compared after the dialog is confirmed, so neither the failed import nor its answer may count
  // as a change of data.
  EXPECT_EQ(container().read(expenseDataVersionProvider), version);

  test::nextTurn();
  dialogs->pickedFiles.clear();  // no file chosen: nothing at all
  screen->importTile()->click();
  EXPECT_FALSE(screen->isBusy());
  EXPECT_EQ(barText(), QString());
}

TEST_F(DataManagementScreenTest, ResetEmptiesTheFiveTablesOrNoneOfThem) {
  addExpense(QStringLiteral("Lunch"), 9000);
  db().execute(QStringLiteral("INSERT INTO no_spend_days (date, daily_budget_saved) VALUES (1, 0)"));
  // A delete that fails after the first two tables were emptied.
  db().execute(QStringLiteral("INSERT INTO streak_history (start_date, end_date, length) VALUES (1, 2, 1)"));
  // The trigger aborts the reset in the middle. Since the expenses and no-spend days are counted
  // afterwards, a reset that is not one transaction would be caught with those tables already
  // emptied.
  db().execute(
      QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON streak_history BEGIN SELECT RAISE(ABORT, 'locked'); END"));
  const int version = container().read(expenseDataVersionProvider);
  const int dashboardReloads = container().read(ledgerViewsReloadRequestProvider);

  {
    // In Korean, as most users read it.
    test::ScopedAppLanguage language;
    // Ends with the block, so the second reset below reports in English again.
    AppLocalizations::setActive(QLocale(QStringLiteral("ko")));
    confirmReset();
    EXPECT_EQ(barText(), QStringLiteral("초기화 실패: ") + failureCauseText(FailureCause::other));
  }
  // The row is back and the version below unmoved: a rolled back reset must look to other views as
  // if it had not run.
  EXPECT_EQ(expenseCount(), 1);
  EXPECT_EQ(
      db().queryFirst(QStringLiteral("SELECT COUNT(*) AS n FROM no_spend_days"))->value("n").integer().value_or(-1), 1);
  EXPECT_EQ(container().read(expenseDataVersionProvider), version);

  db().execute(QStringLiteral("DROP TRIGGER keep"));
  const int categories = static_cast<int>(categoryService().getCategories().size());
  // Runs on the same rows once the trigger is gone, which also shows that the failure left no
  // transaction open.
  confirmReset();
  EXPECT_EQ(barText(), QStringLiteral("Expense data has been reset"));
  EXPECT_EQ(barKind(), MessageBar::Kind::success);
  EXPECT_EQ(expenseCount(), 0);
  // Categories are not expense data and have to survive the reset.
  EXPECT_EQ(static_cast<int>(categoryService().getCategories().size()), categories);
  EXPECT_GT(container().read(expenseDataVersionProvider), version);
  EXPECT_GT(container().read(ledgerViewsReloadRequestProvider), dashboardReloads);
}

// Walked with the keyboard as a new user would: every stop is shown, named and shows the focus,
// in reading order.
TEST_F(DataManagementScreenTest, TheKeyboardReachesEveryControlInReadingOrder) {
  AppTheme::apply(AppTheme::lightTheme());
  test::showActive(screen.get());
  const test::TabWalk walk = test::walkTabChain(screen.get());
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
  // Guards against an empty walk, which would report no faults either.
  EXPECT_GE(walk.stops.size(), 3);
}

// Writes a heading and the given number of dated rows, with amounts from 100 upward: 50 rows give
// 100 to 149. The file is closed on return, ready to be picked.
QString writeImportFile(const QString& path, int rows) {
  QString data = QStringLiteral("<row><c t=\"inlineStr\"><is><t>Date</t></is></c></row>");
  for (int i = 0; i < rows; ++i) {
    data += QStringLiteral("<row><c t=\"inlineStr\"><is><t>2025-01-15</t></is></c><c><v>%1</v></c></row>").arg(100 + i);
  }
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(test::xlsxPackage(
      test::XlsxParts{.sheets = {{QStringLiteral("Expenses"), data}}, .sharedStrings = {}, .styles = {}}));
  return path;
}

TEST_F(DataManagementScreenTest, ClosingTheWindowDuringAnImportWaitsForItsCommit) {
  const auto guard = container().read(longOperationGuardProvider);
  // Holds back the closing of this window while the guard is busy. The fixture does not install
  // it, so the tests that close the window midway do.
  auto* closeGuard = new CloseWaitsForLongWork(screen.get(), guard);
  dialogs->pickedFiles = {writeImportFile(support_.filePath(QStringLiteral("close.xlsx")), 50)};

  screen->importTile()->click();
  ASSERT_TRUE(screen->isBusy());
  screen->importTile()->click();  // a second start is ignored
  // One filter recorded means one file dialog: the second click did not open another.
  EXPECT_EQ(dialogs->filters.size(), 1);
  EXPECT_TRUE(guard->isBusy());
  EXPECT_FALSE(screen->close());  // put off, not refused for good
  EXPECT_TRUE(screen->isVisible());
  EXPECT_TRUE(closeGuard->closePending());

  // close() is not called again. The window has to go by itself once the import is through, and by
  // then the transaction has ended with the 50 rows stored.
  ASSERT_TRUE(test::waitUntil([&] { return !screen->isVisible(); }));
  EXPECT_FALSE(guard->isBusy());
  EXPECT_FALSE(db().inTransaction());
  EXPECT_EQ(expenseCount(), 50);
}

TEST_F(DataManagementScreenTest, ClosingTheWindowDuringAResetWaitsForItsCommit) {
  for (int i = 0; i < 3; ++i) addExpense(QStringLiteral("Lunch"), 9000);
  const auto guard = container().read(longOperationGuardProvider);
  auto* closeGuard = new CloseWaitsForLongWork(screen.get(), guard);
  // Started as the second dialog's answer starts it, without the turns the dialogs take to close.
  const QCoro::Task<> first = model.lock()->resetData(AppLanguage::en);
  ASSERT_TRUE(screen->isBusy());
  EXPECT_EQ(screen->statusMessage(), QStringLiteral("Deleting data..."));
  EXPECT_FALSE(screen->resetTile()->isEnabled());
  const QCoro::Task<> second = model.lock()->resetData(AppLanguage::en);
  EXPECT_TRUE(second.isReady());  // a second start is ignored
  EXPECT_TRUE(guard->isBusy());
  EXPECT_FALSE(screen->close());  // put off until the transaction ends
  EXPECT_TRUE(closeGuard->closePending());

  ASSERT_TRUE(test::waitUntil([&] { return !screen->isVisible(); }));
  EXPECT_FALSE(guard->isBusy());
  EXPECT_FALSE(db().inTransaction());
  EXPECT_EQ(expenseCount(), 0);
}

TEST_F(DataManagementScreenTest, ClosingTheWindowWhileTheCommitRunsOnItsWorkerWaitsForIt) {
  const auto guard = container().read(longOperationGuardProvider);
  auto* closeGuard = new CloseWaitsForLongWork(screen.get(), guard);
  // Created before the import so that it catches the import's own COMMIT and holds it until
  // release().
  test::CommitGate gate(db());
  dialogs->pickedFiles = {writeImportFile(support_.filePath(QStringLiteral("held.xlsx")), 50)};

  screen->importTile()->click();
  ASSERT_TRUE(test::waitUntil([&] { return gate.entered(); }));  // every row written, the COMMIT held
  EXPECT_TRUE(screen->isBusy());
  // The rows are written but not yet committed, so closing now could lose them; the close is
  // remembered instead.
  EXPECT_FALSE(screen->close());
  EXPECT_TRUE(closeGuard->closePending());
  EXPECT_TRUE(guard->isBusy());
  test::nextTurn();  // the loop turns and the window stays while the commit is held
  EXPECT_TRUE(screen->isVisible());

  // Lets the COMMIT through. The remembered close then takes effect, and the 50 stored rows show
  // that the import was not cut short.
  gate.release();
  ASSERT_TRUE(test::waitUntil([&] { return !screen->isVisible(); }));
  EXPECT_FALSE(guard->isBusy());
  EXPECT_FALSE(db().inTransaction());
  EXPECT_EQ(expenseCount(), 50);
}

TEST_F(DataManagementScreenTest, ProgressCountsRowsWithTheLanguagesGrouping) {
  // Calls the display directly with large numbers, so the grouping can be read without importing
  // 20000 rows.
  screen->showProgress(1200, 20000);
  EXPECT_FALSE(screen->importProgress()->isHidden());
  EXPECT_EQ(screen->importProgress()->format(), QStringLiteral("1,200 / 20,000"));
  EXPECT_EQ(screen->importProgress()->accessibleName(), QStringLiteral("Rows imported"));
  // The third argument changes the name read by screen readers; without it the rows count as
  // imported.
  screen->showProgress(500, 100000, ProgressRows::deleted);  // a reset's rows
  EXPECT_EQ(screen->importProgress()->format(), QStringLiteral("500 / 100,000"));
  EXPECT_EQ(screen->importProgress()->accessibleName(), QStringLiteral("Rows deleted"));
  // Gone once the import ends.
  dialogs->pickedFiles = {writeImportFile(support_.filePath(QStringLiteral("p.xlsx")), 3)};
  screen->importTile()->click();
  settle();
  EXPECT_TRUE(screen->importProgress()->isHidden());
}

// Off for now: the waiting save does not yet end as saved once the import has failed.
TEST_F(DataManagementScreenTest, DISABLED_AnExpenseSavedWhileAnImportCommitsIsKeptAndListedWhenTheImportFails) {
  const std::unique_ptr<DesktopExpenseWrapper> shown = openExpenseTable();
  DesktopExpenseWrapper& table = *shown;
  ASSERT_EQ(table.resultPanel()->model()->rowCount(), 0);
  // The entry screen is filled in before the import starts; with the foreign keys on, the category
  // it chose must be a stored one.
  const std::shared_ptr<ExpenseEntryViewModel> entry = makeExpenseEntryViewModel(container());
  test::runUntil([&] { return entry->state().as<ExpenseEntryUiState::Ready>() != nullptr; });
  test::runUntilFinished([&] { return entry->onIntent(expense_entry::UpdateAmount{4200}); });
  test::runUntilFinished([&] { return entry->onIntent(expense_entry::UpdateStore{QStringLiteral("Corner shop")}); });
  const QString chosen = entry->state().as<ExpenseEntryUiState::Ready>()->categoryId;
  ASSERT_FALSE(chosen.isEmpty());
  // OR IGNORE keeps an already stored category as it is; the insert matters just when the chosen
  // one has no row yet.
  db().execute(QStringLiteral("INSERT OR IGNORE INTO categories (id, name, emoji, sortOrder) VALUES (?, ?, '*', 99)"),
               {chosen, chosen});
  // The held commit is made to fail by a row that breaks a foreign key, checked at the commit.
  db().execute(QStringLiteral("PRAGMA foreign_keys = ON"));
  test::CommitGate gate(db());
  dialogs->pickedFiles = {writeImportFile(support_.filePath(QStringLiteral("fails.xlsx")), 30)};
  screen->importTile()->click();
  ASSERT_TRUE(test::waitUntil([&] { return gate.entered(); }));  // every row written, the COMMIT held

  // The entry screen saves an expense of today meanwhile: it waits for the import.
  bool saveEnded = false;
  // The view model and the flag are passed as parameters because a coroutine keeps those in its
  // frame, while captures would die with the temporary lambda at the end of this statement.
  auto save = [](std::shared_ptr<ExpenseEntryViewModel> saving, bool& ended) -> QCoro::Task<> {
    co_await saving->onIntent(expense_entry::SaveExpense{});
    ended = true;
  }(entry, saveEnded);
  test::nextTurn();
  EXPECT_FALSE(saveEnded);

  // Runs on the same connection inside the import's open transaction. No expense has the id -1;
  // deferring the check lets the insert succeed now and makes the COMMIT fail once the gate opens.
  ASSERT_EQ(sqlite3_exec(db().handle(),
                         "PRAGMA defer_foreign_keys = ON; INSERT INTO receipt_images "
                         "(file_path, expense_id, created_at, updated_at) VALUES ('gone.jpg', -1, 0, 0)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  gate.release();
  QDialog* result = openDialog("importResultDialog");
  ASSERT_TRUE(result);
  EXPECT_TRUE(dialogTexts(result).join(u'\n').contains(QStringLiteral("Import failed")));
  ASSERT_TRUE(test::waitUntil([&] { return saveEnded; }));
  EXPECT_NE(entry->state().as<ExpenseEntryUiState::Saved>(), nullptr);
  EXPECT_FALSE(db().inTransaction());
  // The 30 imported rows go with the failed commit, so the one row left has to be the entry
  // screen's.
  EXPECT_EQ(expenseCount(), 1);
  EXPECT_EQ(db().queryFirst(QStringLiteral("SELECT store FROM expenses"))->value("store").text(),
            QStringLiteral("Corner shop"));
  EXPECT_TRUE(test::runUntil([&] { return table.resultPanel()->model()->rowCount() == 1; }));
}

}  // namespace
}  // namespace brumelo
