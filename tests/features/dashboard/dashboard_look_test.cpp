// Renders the dashboard tab offscreen with data, without a budget and without expenses, on both
// sides of the 800 switch, in each language and theme, and checks that nothing is empty or cut.
// With BRUMELO_SCREENSHOT_DIR set, the renders are saved there as PNG files to look at.
#include <QDir>
#include <gtest/gtest.h>

#include "core/providers/shared_preferences_provider.h"
#include "dashboard_ledger_test.h"
#include "features/dashboard/presentation/dashboard_top_row.h"
#include "features/dashboard/presentation/dashboard_tab_model.h"
#include "features/dashboard/presentation/desktop_dashboard_wrapper.h"
#include "features/statistics/presentation/yearly_chart_source.h"
#include "features/statistics/presentation/yearly_expense_bar_chart.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

// The order matters: the value is used as an index into kLedgerNames when a render is saved.
enum class Ledger { withData, noBudget, noExpenses };

struct DashboardLookCase {
  QString language;
  bool dark;
  // The width of the top row itself, not of the window; the test sizes the window to reach it.
  int topRowWidth;
  Ledger ledger;
};

class DashboardLookTest : public test::DashboardLedgerTest, public ::testing::WithParamInterface<DashboardLookCase> {
 protected:
  // The theme is shared by the whole process, so a dark case must not leave it to the next test.
  ~DashboardLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }

  // Call it after resetLedger, since it writes through the container's repositories. A failed
  // ASSERT leaves this function only, not the test that called it.
  void fill(Ledger ledger) {
    if (ledger != Ledger::noBudget) {
      ASSERT_TRUE(container()
                      .read(budgetRepositoryProvider)
                      ->save({std::nullopt, 600000, 0, 0, std::nullopt, std::nullopt})
                      .isSuccess());
    }
    // This case ends with a budget alone; the no-budget case goes on to get expenses.
    if (ledger == Ledger::noExpenses) return;
    // Without a budget the ledger also holds a row stored with the wrong kinds: the tab names it.
    if (ledger == Ledger::noBudget)
      db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('synced', 'abc', 'food', ?)",
                   {now.toMSecsSinceEpoch()});
    const std::vector<Category> categories = categoryService().getCategories();
    // The amounts add up to 93,900, so with seven categories the shares run from about 48 % down
    // to 0.3 %, which gives the panels both long and tiny figures to fit.
    const double amounts[] = {45000, 23000, 12500, 8000, 4200, 900, 300};
    for (std::size_t i = 0; i < categories.size() && i < std::size(amounts); ++i) {
      Expense e;
      e.store = "store";
      e.amount = amounts[i];
      e.categoryId = categories[i].id;
      // Dated now, the expenses count for today's figures as well as the month's.
      e.date = now.toMSecsSinceEpoch();
      ASSERT_TRUE(container().read(expenseRepositoryProvider)->save(e).isSuccess());
    }
  }
};

TEST_P(DashboardLookTest, RendersWithNothingCut) {
  const DashboardLookCase& c = GetParam();
  test::ScopedAppLanguage keepLanguage;
  // Language, theme and currency are set before the tab is built, so its first texts and colours
  // already use them.
  AppLocalizations::setActive(QLocale(c.language));
  AppTheme::apply(c.dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  preferences->setString("selected_currency", c.language == "ja" ? "JPY" : (c.language == "en" ? "USD" : "KRW"));
  resetLedger({sharedPreferencesProvider.overrideWithValue(preferences)});
  fill(c.ledger);

  DesktopDashboardWrapper tab(makeDashboardTabModel(container()), [this](int year, QWidget* parent) -> QWidget* {
    return new YearlyExpenseBarChart(makeYearlyChartSource(container(), {}), year, parent);
  });
  tab.resize(1000, 1000);
  tab.show();
  test::nextTurn();
  // What the window needs beyond the row. If a 1000 wide tab had a 950 wide row, a row of 800
  // would need a window of 850.
  const int around = tab.width() - tab.topRow()->width();
  tab.resize(c.topRowWidth + around, 1000);
  ASSERT_TRUE(test::runUntil([&] { return tab.topRow()->width() == c.topRowWidth; }));
  // Either label shows that the budget card has its result, with or without a budget. The spinner
  // must be gone too, or a panel still loading would be checked in place of its content.
  ASSERT_TRUE(test::runUntil([&] {
    return (tab.findChild<QWidget*>("remainingAmount") || tab.findChild<QWidget*>("noBudgetText")) &&
           !tab.findChild<QWidget*>("panelSpinner");
  }));
  test::nextTurn();
  EXPECT_EQ(tab.topRow()->isSideBySide(), c.topRowWidth >= DashboardTopRow::kSideBySideFrom);
  // The faults are joined into one string so that a failure prints them, not just their number.
  EXPECT_EQ(test::emptyOrCut(&tab).join(" | ").toStdString(), "");

  const QString directory = qEnvironmentVariable("BRUMELO_SCREENSHOT_DIR");
  if (!directory.isEmpty()) {
    static const char* kLedgerNames[] = {"data", "nobudget", "noexpenses"};
    QDir().mkpath(directory);
    // The three strings fill the first three places in one call and the width the last: the first
    // case gives dashboard_data_ko_light_800.png.
    tab.grab().save(QDir(directory).filePath(
        QStringLiteral("dashboard_%1_%2_%3_%4.png")
            .arg(kLedgerNames[static_cast<int>(c.ledger)], c.language, c.dark ? "dark" : "light")
            .arg(c.topRowWidth)));
  }
}

// A selection, not the full product of 72. Each ledger is drawn at 799 and 800, on both sides of
// the switch, and each language appears in both themes; 600 and 1100 add a narrow and a wide row
// for two of the ledgers.
INSTANTIATE_TEST_SUITE_P(LedgersLanguagesThemesAndWidths, DashboardLookTest,
                         ::testing::Values(DashboardLookCase{"ko", false, 800, Ledger::withData},
                                           DashboardLookCase{"ko", true, 799, Ledger::withData},
                                           DashboardLookCase{"ja", true, 800, Ledger::noBudget},
                                           DashboardLookCase{"en", false, 799, Ledger::noBudget},
                                           DashboardLookCase{"en", true, 800, Ledger::noExpenses},
                                           DashboardLookCase{"ja", false, 799, Ledger::noExpenses},
                                           DashboardLookCase{"ja", false, 1100, Ledger::withData},
                                           DashboardLookCase{"en", true, 600, Ledger::withData},
                                           DashboardLookCase{"ko", false, 1100, Ledger::noBudget},
                                           DashboardLookCase{"ko", true, 600, Ledger::noBudget}));

}  // namespace
}  // namespace brumelo
