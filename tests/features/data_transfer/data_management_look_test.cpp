// Renders the data management screen offscreen in each language and theme: idle, busy, an import
// result with seven row errors, and both reset confirmations; checks that no text is empty or
// cut. With BRUMELO_SCREENSHOT_DIR set, the renders are saved there as PNG files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProgressBar>

#include "core/calendar.h"
#include "core/currency/currency_providers.h"
#include "core/providers/clock_provider.h"
#include "core/platform/platform_services.h"
#include "features/data_transfer/presentation/data_tile.h"
#include "features/data_transfer/presentation/desktop_data_management_screen.h"
#include "features/expense/data/expense_repository_provider.h"
#include "fake_file_dialogs.h"
#include "support/event_loop.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "support/xlsx_package.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

// Only a safety net: each wait ends with the event it waits for. An import under the sanitizers on
// a loaded machine may take many seconds.
constexpr std::chrono::minutes kCap{5};

class DataManagementLookTest : public test::LedgerTest, public ::testing::WithParamInterface<test::LookCase> {
 protected:
  ~DataManagementLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }

  // `widget` is checked; the screenshot shows the whole screen, with a dialog over it.
  void check(QWidget* widget, const QString& state) {
    ASSERT_TRUE(widget);
    test::nextTurn();
    EXPECT_EQ(test::emptyOrCut(widget).join(" | ").toStdString(), "") << state.toStdString();
    const QImage image = widget->window()->grab().toImage();
    EXPECT_FALSE(image.isNull());
    const QString directory = qEnvironmentVariable("BRUMELO_SCREENSHOT_DIR");
    if (directory.isEmpty()) return;
    QDir().mkpath(directory);
    image.save(QDir(directory).filePath(
        QStringLiteral("data_%1_%2_%3.png").arg(GetParam().language, GetParam().dark ? "dark" : "light", state)));
  }

  // The shown dialog of that name, once it is there.
  static QDialog* shownDialog(QWidget* screen, const char* name) {
    QDialog* shown = nullptr;
    test::waitUntil([&] {
      for (QDialog* dialog : screen->findChildren<QDialog*>(QLatin1String(name))) {
        if (dialog->isVisible()) shown = dialog;
      }
      return shown != nullptr;
    }, kCap);
    return shown;
  }

  test::ScopedAppLanguage language_;
};

TEST_P(DataManagementLookTest, EveryStateRendersWithItsTexts) {
  AppTheme::apply(GetParam().dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  AppLocalizations::setActive(QLocale(GetParam().language));
  // The clock stands still on a fixed day, so every render shows the same dates.
  resetLedger({currencyConfigProvider.overrideWithValue(KrwConfig()),
               clockProvider.overrideWithValue(Clock([] { return calendar::localDateTime(2026, 3, 14, 9, 30); }))});
  auto dialogs = std::make_shared<test::FakeFileDialogs>();
  container().read(platformServicesProvider)->registerService<FileDialogService>(dialogs);
  db().execute(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON expenses WHEN NEW.store = 'REFUSED' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  // Two rows saved, seven refused by the ledger.
  QString rows;
  for (int i = 0; i < 9; ++i) {
    rows += QStringLiteral(
                "<row><c t=\"inlineStr\"><is><t>2025-01-15</t></is></c><c><v>100</v></c><c/>"
                "<c t=\"inlineStr\"><is><t>%1</t></is></c></row>")
                .arg(i < 2 ? QStringLiteral("Lunch") : QStringLiteral("REFUSED"));
  }
  const QString path = support_.filePath(QStringLiteral("in.xlsx"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      test::xlsxPackage(test::XlsxParts{.sheets = {{QStringLiteral("S"), rows}}, .sharedStrings = {}, .styles = {}}));
  file.close();

  DesktopDataManagementScreen screen(makeDataManagementViewModel(container()));
  screen.resize(1000, 860);
  screen.show();
  check(&screen, QStringLiteral("idle"));
  screen.resize(1440, 900);
  check(&screen, QStringLiteral("idle_large"));
  screen.resize(1000, 860);

  // A long import: the status shows the rows saved so far. Its rows take many of the import's
  // chunks of the event loop's time (each of 15 ms), so the progress is shown between them.
  QString many;
  for (int i = 0; i < 2000; ++i) {
    many += QStringLiteral("<row><c t=\"inlineStr\"><is><t>2025-01-15</t></is></c><c><v>%1</v></c></row>").arg(i + 1);
  }
  const QString longPath = support_.filePath(QStringLiteral("long.xlsx"));
  QFile longFile(longPath);
  ASSERT_TRUE(longFile.open(QIODevice::WriteOnly));
  longFile.write(
      test::xlsxPackage(test::XlsxParts{.sheets = {{QStringLiteral("S"), many}}, .sharedStrings = {}, .styles = {}}));
  longFile.close();
  dialogs->pickedFiles = {longPath};
  screen.importTile()->click();
  ASSERT_TRUE(test::waitUntil([&] { return screen.importProgress()->isVisible(); }, kCap));
  screen.showProgress(1200, 20000);
  EXPECT_EQ(test::emptyOrCut(&screen).join(" | ").toStdString(), "") << "importing";
  if (const QString directory = qEnvironmentVariable("BRUMELO_SCREENSHOT_DIR"); !directory.isEmpty()) {
    screen.grab().toImage().save(QDir(directory).filePath(
        QStringLiteral("data_%1_%2_importing.png").arg(GetParam().language, GetParam().dark ? "dark" : "light")));
  }
  QDialog* longResult = shownDialog(&screen, "importResultDialog");
  ASSERT_TRUE(longResult);
  longResult->findChild<QAbstractButton*>()->click();
  test::nextTurn();

  dialogs->pickedFiles = {path};
  screen.importTile()->click();
  QDialog* result = shownDialog(&screen, "importResultDialog");
  check(result, QStringLiteral("import_result"));
  result->findChild<QAbstractButton*>()->click();
  test::nextTurn();

  dialogs->gate.close();
  screen.exportTile()->click();
  ASSERT_TRUE(screen.isBusy());
  check(&screen, QStringLiteral("busy"));
  dialogs->gate.release();  // cancelled: back to idle
  ASSERT_TRUE(test::waitUntil([&] { return !screen.isBusy(); }, kCap));

  // While the PC syncs, the first question also says the phone's records come back.
  pushService().setSessionActive(true);
  screen.resetTile()->click();
  QDialog* first = shownDialog(&screen, "resetFirstDialog");
  check(first, QStringLiteral("reset_first_syncing"));
  first->close();
  test::nextTurn();
  pushService().setSessionActive(false);

  screen.resetTile()->click();
  first = shownDialog(&screen, "resetFirstDialog");
  check(first, QStringLiteral("reset_first"));
  first->findChild<QAbstractButton*>(QStringLiteral("resetContinue"))->click();
  QDialog* second = shownDialog(&screen, "resetSecondDialog");
  check(second, QStringLiteral("reset_second"));
  second->findChild<QAbstractButton*>(QStringLiteral("resetDelete"))->click();
  ASSERT_TRUE(test::waitUntil([&] { return screen.messageBar() != nullptr; }, kCap));
  check(&screen, QStringLiteral("reset_done"));
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, DataManagementLookTest, test::allLookCases());

}  // namespace
}  // namespace brumelo
