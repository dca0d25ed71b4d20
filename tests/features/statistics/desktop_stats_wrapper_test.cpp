// The statistics tab over a ledger: reads only for a new (year, month, refresh counter), follows
// data changes made while it is hidden, and renders in each language and theme (PNG files in
// BRUMELO_SCREENSHOT_DIR when set).
#include "features/statistics/presentation/desktop_stats_wrapper.h"

#include <QDir>
#include <gtest/gtest.h>

#include "core/providers/shared_preferences_provider.h"
#include "features/dashboard/dashboard_ledger_test.h"
#include "features/main/presentation/stats_tab_wiring.h"
#include "features/statistics/presentation/budget_insights_panel.h"
#include "features/statistics/presentation/daily_spending_heatmap.h"
#include "features/statistics/presentation/kpi_tile_row.h"
#include "features/statistics/presentation/stats_tab_model.h"
#include "features/statistics/presentation/yearly_bars_view.h"
#include "features/statistics/presentation/yearly_expense_bar_chart.h"
#include "services/expense_data_version.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

// Counts the reads the panels start.
class CountingTabModel : public StatsTabModel {
 public:
  using StatsTabModel::StatsTabModel;
  int reviews = 0;
  int trends = 0;
  QCoro::Task<Result<MonthlyReviewEntity>> monthlyReview(int year, int month) override {
    ++reviews;
    return StatsTabModel::monthlyReview(year, month);
  }
  QCoro::Task<Result<MonthlyTrendEntity>> monthlyTrend(int year, int month) override {
    ++trends;
    return StatsTabModel::monthlyTrend(year, month);
  }
};

class StatsTabTest : public test::DashboardLedgerTest {
 protected:
  std::unique_ptr<DesktopStatsWrapper> makeTab(std::shared_ptr<StatsTabModel> model, QStringList* opened = nullptr) {
    auto tab =
        std::make_unique<DesktopStatsWrapper>(std::move(model), StatsNavigation{[opened](const QString& location) {
                                                if (opened) opened->append(location);
                                              }});
    tab->resize(1200, 900);
    tab->show();
    test::runUntil([&] { return !tab->kpiRow()->shownTiles().isEmpty(); });
    return tab;
  }
};

TEST_F(StatsTabTest, ReadsOnlyForANewMonthOrCounterAndCatchesUpOnDataChangedWhileHidden) {
  resetLedger({sharedPreferencesProvider.overrideWithValue(preferences)});
  setBudget(500000);
  spendNow(12000);
  auto model = std::make_shared<CountingTabModel>(container(), clock, categoriesWithBudgetFollower(container()));
  auto tab = makeTab(model);
  // Tiles (this month and the one before), category analysis and insights; three trend panels.
  EXPECT_EQ(model->reviews, 4);
  EXPECT_EQ(model->trends, 3);
  ASSERT_EQ(tab->kpiRow()->shownTiles().size(), 6);
  EXPECT_EQ(tab->kpiRow()->shownTiles()[1].second, model->formatter().state().format(12000));

  tab->selectMonth(2026, 3);  // the same triple: nothing is read again
  EXPECT_EQ(model->reviews, 4);
  EXPECT_EQ(model->trends, 3);

  tab->hide();
  spendNow(3000);
  notifyExpenseDataChanged(container());
  EXPECT_EQ(model->refreshCounter().state(), 1);
  EXPECT_EQ(model->trends, 3);  // hidden: the panels wait
  tab->show();
  test::nextTurn();
  EXPECT_EQ(model->trends, 6);
  EXPECT_EQ(tab->kpiRow()->shownTiles()[1].second, model->formatter().state().format(15000));
  ASSERT_NE(tab->budgetInsights(), nullptr);

  // A past month: the budget row goes, the next button comes back, the yearly chart keeps its year.
  tab->selectMonth(2026, 2);
  EXPECT_EQ(tab->budgetInsights(), nullptr);
  tab->selectMonth(2025, 12);
  EXPECT_EQ(tab->yearlyChart()->year(), 2025);
}

// Every Tab stop of the tab is a shown, named control that shows the focus, in reading order; the
// yearly chart's bars are one of them.
TEST_F(StatsTabTest, TabReachesEveryControlInReadingOrderAndTheYearlyBars) {
  AppTheme::apply(AppTheme::lightTheme());  // the theme's style draws the buttons' focus
  resetLedger({sharedPreferencesProvider.overrideWithValue(preferences)});
  setBudget(500000);
  spendNow(12000);
  auto tab = makeTab(makeStatsTabModel(container(), categoriesWithBudgetFollower(container())));
  test::showActive(tab.get());
  ASSERT_TRUE(test::runUntil([&] { return tab->yearlyChart()->barsView() != nullptr; }));
  const test::TabWalk walk = test::walkTabChain(tab.get());
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
  EXPECT_TRUE(walk.stops.contains(QPointer<QWidget>(tab->yearlyChart()->barsView())))
      << walk.names().join(" | ").toStdString();
}

// The heatmap's cells stop growing at their largest size: the grid then stands in the middle of its
// card, at the window's narrowest and at a wide one.
TEST_F(StatsTabTest, TheHeatmapGridIsCentredInItsCard) {
  resetLedger({sharedPreferencesProvider.overrideWithValue(preferences)});
  spendNow(12000);
  auto tab = makeTab(makeStatsTabModel(container(), categoriesWithBudgetFollower(container())));
  for (const int width : {960, 1600}) {
    tab->resize(width, 2400);
    test::nextTurn();
    ASSERT_TRUE(test::runUntil([&] { return tab->heatmap()->grid() != nullptr; }));
    HeatmapGrid* grid = tab->heatmap()->grid();
    const double weekLabels = 28 + 4;  // the "W1" column and its gap before Monday
    const double before = grid->cellRect(0, 0).left() - weekLabels;
    const double after = grid->width() - grid->cellRect(0, 6).right();
    EXPECT_GT(before, 8) << width;
    EXPECT_NEAR(before, after, 1.0) << width;
  }
}

struct TabLook {
  QString language;
  bool dark;
  int width;
  int height;
  bool pastMonth;
  bool noBudget;  // and a stored row of the wrong kinds
};

class StatsTabLookTest : public StatsTabTest, public ::testing::WithParamInterface<TabLook> {
 protected:
  ~StatsTabLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }
};

TEST_P(StatsTabLookTest, Renders) {
  const TabLook& c = GetParam();
  test::ScopedAppLanguage keepLanguage;
  AppLocalizations::setActive(QLocale(c.language));
  AppTheme::apply(c.dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  preferences->setString("selected_currency", c.language == "en" ? "USD" : "KRW");
  resetLedger({sharedPreferencesProvider.overrideWithValue(preferences)});
  if (c.noBudget) {
    db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('synced', 'abc', 'food', ?)",
                 {now.toMSecsSinceEpoch()});
  } else {
    setBudget(400000);
  }
  const std::vector<Category> categories = categoryService().getCategories();
  const double amounts[] = {1234567, 45000, 23000, 12500, 8000, 4200, 900};
  for (int day = 1; day <= 15; ++day) {
    const std::size_t which = static_cast<std::size_t>(day) % std::size(amounts);
    test::Spending how;
    how.category = categories[which % categories.size()].id;
    spend(amounts[which] / (day % 3 + 1), calendar::localDateTime(2026, 3, day, 12), how);
    spend(amounts[(which + 2) % std::size(amounts)] / 2, calendar::localDateTime(2026, 2, day, 12), how);
  }
  auto tab = makeTab(makeStatsTabModel(container(), categoriesWithBudgetFollower(container())));
  if (c.pastMonth) tab->selectMonth(2026, 2);
  tab->resize(c.width, c.height);
  test::nextTurn();
  EXPECT_EQ(test::emptyOrCut(tab.get()).join(" | ").toStdString(), "");
  const QString directory = qEnvironmentVariable("BRUMELO_SCREENSHOT_DIR");
  if (directory.isEmpty()) return;
  QDir().mkpath(directory);
  tab->grab().save(QDir(directory).filePath(QStringLiteral("stats_tab_%1_%2_%3%4%5.png")
                                                .arg(c.language, c.dark ? "dark" : "light")
                                                .arg(c.width)
                                                .arg(c.pastMonth ? "_past" : "", c.noBudget ? "_nobudget" : "")));
}

INSTANTIATE_TEST_SUITE_P(
    LanguagesThemesAndWidths, StatsTabLookTest,
    ::testing::Values(TabLook{"ko", false, 1600, 2400, false, false}, TabLook{"ko", true, 899, 3000, false, false},
                      TabLook{"ja", false, 900, 2600, true, false}, TabLook{"en", true, 960, 2600, false, false},
                      TabLook{"en", false, 1600, 2400, true, false}, TabLook{"ja", true, 1600, 2400, false, false},
                      TabLook{"ko", false, 1600, 2400, false, true}, TabLook{"en", true, 960, 2600, false, true},
                      TabLook{"ja", false, 899, 3000, false, true}));

}  // namespace
}  // namespace brumelo
