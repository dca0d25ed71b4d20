// The statistics tab's figures against the ledger: a month without a budget, a stored row of the
// wrong kind, the budget table following data changes, and where the charts' clicks lead.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/providers/shared_preferences_provider.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/domain/no_budget_texts.h"
#include "features/dashboard/dashboard_ledger_test.h"
#include "features/main/presentation/stats_tab_wiring.h"
#include "features/statistics/presentation/budget_insights_panel.h"
#include "features/statistics/presentation/category_analysis_panel.h"
#include "features/statistics/presentation/category_budget_comparison_panel.h"
#include "features/statistics/presentation/daily_spending_heatmap.h"
#include "features/statistics/presentation/daily_trend_line_chart.h"
#include "features/statistics/presentation/desktop_stats_wrapper.h"
#include "features/statistics/presentation/kpi_tile_row.h"
#include "features/statistics/presentation/stats_links.h"
#include "features/statistics/presentation/stats_tab_model.h"
#include "services/category_service.h"
#include "services/expense_data_version.h"
#include "support/look_checks.h"
#include "widgets/click_card.h"
#include "widgets/plain_tool_tip.h"
#include "widgets/unreadable_rows_note.h"

namespace brumelo {
namespace {

// Counts the trend reads the panels start.
class TrendCountingModel : public StatsTabModel {
 public:
  using StatsTabModel::StatsTabModel;
  int trends = 0;
  QCoro::Task<Result<MonthlyTrendEntity>> monthlyTrend(int year, int month) override {
    ++trends;
    return StatsTabModel::monthlyTrend(year, month);
  }
};

class StatsFiguresTest : public test::DashboardLedgerTest {
 protected:
  StatsFiguresTest() {
    preferences->setString("selected_currency", "KRW");
    resetLedger({sharedPreferencesProvider.overrideWithValue(preferences)});
  }
  std::unique_ptr<DesktopStatsWrapper> makeTab(std::shared_ptr<StatsTabModel> model = nullptr) {
    if (!model) model = makeStatsTabModel(container(), categoriesWithBudgetFollower(container()));
    auto tab = std::make_unique<DesktopStatsWrapper>(
        std::move(model), StatsNavigation{[this](const QString& location) { opened << location; }});
    tab->resize(1400, 2600);
    tab->show();
    test::runUntil([&] { return !tab->kpiRow()->shownTiles().isEmpty(); });
    return tab;
  }
  QString won(qint64 amount) const { return CurrencyFormatter(KrwConfig()).format(amount); }

  QStringList opened;
};

TEST_F(StatsFiguresTest, WithoutABudgetNoFigureReadsAsOverspendingAndTheInsightsOfferToSetOne) {
  spendNow(185850);
  auto tab = makeTab();
  const auto tiles = tab->kpiRow()->shownTiles();
  ASSERT_EQ(tiles.size(), 6);
  const QString none = kNoBudgetShortText(tab.get());
  EXPECT_EQ(tiles[0], (std::pair<QString, QString>{"총 예산", none}));
  EXPECT_EQ(tiles[1].second, won(185850));
  EXPECT_EQ(tiles[2], (std::pair<QString, QString>{"남은 금액", none}));  // never "초과"
  EXPECT_EQ(tiles[3], (std::pair<QString, QString>{"사용률", none}));     // never "0.0%"
  ASSERT_NE(tab->budgetInsights(), nullptr);
  ASSERT_TRUE(test::runUntil([&] { return !tab->budgetInsights()->verdictText().isEmpty(); }));
  EXPECT_EQ(tab->budgetInsights()->verdictText(), kNoBudgetSetText(tab.get()));
  // The shown button: a replaced panel content stays, hidden, until its deletion runs.
  const auto setButton = [&]() -> QPushButton* {
    for (QPushButton* button : tab->budgetInsights()->findChildren<QPushButton*>("setBudgetButton"))
      if (button->isVisibleTo(tab.get())) return button;
    return nullptr;
  };
  ASSERT_TRUE(setButton());
  setButton()->click();
  EXPECT_EQ(opened, QStringList{kBudgetSettingsLocation});
  test::saveScreenshot(tab.get(), QStringLiteral("stats_tab_no_budget"));

  // A budget saved as the settings screen saves it: its commit alone moves the tab.
  ASSERT_TRUE(container()
                  .read(budgetRepositoryProvider)
                  ->save({std::nullopt, 100000, 0, 0, std::nullopt, std::nullopt})
                  .isSuccess());
  EXPECT_TRUE(test::runUntil([&] { return tab->budgetInsights()->verdictText().contains("초과했어요"); }));
  EXPECT_EQ(setButton(), nullptr);
  EXPECT_EQ(tab->kpiRow()->shownTiles()[0].second, won(100000));
}

TEST_F(StatsFiguresTest, AMalformedRowIsLeftOutOfTheFiguresAndTheTabSaysSo) {
  setBudget(500000);
  spendNow(12000);
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('synced', 'abc', 'food', ?)",
               {now.toMSecsSinceEpoch()});
  auto tab = makeTab();
  EXPECT_EQ(tab->kpiRow()->shownTiles()[1].second, won(12000));
  ASSERT_TRUE(test::runUntil([&] { return tab->unreadableNote()->isVisibleTo(tab.get()); }));
  EXPECT_EQ(tab->unreadableNote()->count(), 1);
  tab->selectMonth(2026, 2);  // a month without one
  EXPECT_TRUE(test::runUntil([&] { return !tab->unreadableNote()->isVisibleTo(tab.get()); }));
}

// The budget table follows the data version as the panels beside it do, while the tab is shown.
TEST_F(StatsFiguresTest, TheBudgetTableShowsEachCategoryBudgetAndFollowsNewSpending) {
  setBudget(500000);
  categoryService().updateCategoryBudget("food", 10000);
  categoryService().updateCategoryBudget("cafe", 20000);
  spendNow(3000);
  test::Spending cafe;
  cafe.category = "cafe";
  spendNow(30000, cafe);
  auto tab = makeTab();
  CategoryBudgetComparisonPanel* table = tab->budgetComparison();
  ASSERT_NE(table, nullptr);
  const auto figures = [&](const char* name) {
    QStringList texts;
    for (QLabel* label : table->findChildren<QLabel*>(name)) texts << label->text();
    return texts;
  };
  ASSERT_TRUE(test::runUntil([&] { return figures("usedAmount").size() == 2; }));
  EXPECT_TRUE(figures("usedAmount").contains(won(3000)));
  EXPECT_TRUE(figures("usedAmount").contains(won(30000)));
  EXPECT_TRUE(figures("usageRate").contains("30%"));
  EXPECT_TRUE(figures("usageRate").contains("150%"));
  test::saveScreenshot(tab.get(), QStringLiteral("stats_tab_budget_table"));

  spendNow(2000);
  notifyExpenseDataChanged(container());
  EXPECT_TRUE(test::runUntil([&] { return figures("usedAmount").contains(won(5000)); }));
  EXPECT_TRUE(figures("usageRate").contains("50%"));
}

// The line chart's click opens the day's search, its tip names the day's amount, and the daily and
// running modes redraw the stored read without reading again.
TEST_F(StatsFiguresTest, TheLineChartsTipClickAndModesAndTheHeatmapsClick) {
  spend(4000, calendar::localDateTime(2026, 3, 3, 12));
  spend(6000, calendar::localDateTime(2026, 3, 5, 12));
  auto model = std::make_shared<TrendCountingModel>(container(), clock, categoriesWithBudgetFollower(container()));
  auto tab = makeTab(model);
  DailyTrendLineChart* chart = tab->trendChart();
  // A drawn view has its points where they are drawn once it is shown and its chart laid out.
  const auto laidOut = [&] {
    return test::runUntil([&] {
      TrendLineView* view = chart->view();
      return view && view->isVisible() && !view->chart()->plotArea().isEmpty() &&
             view->chart()->size().toSize() == view->viewport()->size();
    });
  };
  ASSERT_TRUE(laidOut());
  const int reads = model->trends;
  // The pointer's move sent to the view itself: the test's cursor may already stand at the point.
  const auto tipAt = [&](int day) {
    QWidget* viewport = chart->view()->viewport();
    const QPoint at = chart->view()->pointOf(day).toPoint();
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    return chart->view()->tipText();
  };
  const QString daily = tipAt(5);
  EXPECT_TRUE(daily.startsWith("5일: " + won(6000))) << daily.toStdString();

  QPushButton* running = nullptr;
  for (QPushButton* chip : chart->findChildren<QPushButton*>())
    if (chip->text() == "누적") running = chip;
  ASSERT_TRUE(running);
  running->click();
  EXPECT_TRUE(chart->cumulative());
  ASSERT_TRUE(laidOut());
  const QString cumulative = tipAt(5);
  EXPECT_TRUE(cumulative.startsWith("5일: " + won(10000))) << cumulative.toStdString();
  EXPECT_EQ(model->trends, reads);  // redrawn from the stored read

  QTest::mouseClick(chart->view()->viewport(), Qt::LeftButton, {}, chart->view()->pointOf(3).toPoint());
  EXPECT_EQ(opened.value(0), daySearchLocation(2026, 3, 3));

  HeatmapGrid* grid = tab->heatmap()->grid();
  ASSERT_TRUE(grid);
  // Weeks start on Monday and 1 March 2026 is a Sunday: the 5th is the Thursday of the second row.
  const QPoint fifth = grid->cellRect(1, 3).center().toPoint();
  ASSERT_EQ(grid->dayAt(fifth), 5);
  QTest::mouseClick(grid, Qt::LeftButton, {}, fifth);
  EXPECT_EQ(opened.value(1), daySearchLocation(2026, 3, 5));
}

// A category row opens that category's month; the remainder row opens the whole month.
TEST_F(StatsFiguresTest, TheDonutRowsLeadToTheirSearches) {
  const std::vector<Category> categories = categoryService().getCategories();
  ASSERT_GE(categories.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    test::Spending how;
    how.category = categories[static_cast<std::size_t>(i)].id;
    spendNow(10000 * (5 - i), how);
  }
  auto tab = makeTab();
  CategoryAnalysisPanel* panel = tab->categoryPanel();
  ASSERT_TRUE(test::runUntil([&] { return panel->findChildren<ClickCard*>("categoryRow").size() == 4; }));
  const QList<ClickCard*> rows = panel->findChildren<ClickCard*>("categoryRow");
  ASSERT_EQ(rows.size(), 4);
  rows[0]->click();
  EXPECT_EQ(opened.value(0), categoryMonthSearchLocation(categories[0].name, 2026, 3));
  ClickCard* rest = panel->findChild<ClickCard*>("groupRow");
  ASSERT_TRUE(rest);
  EXPECT_TRUE(plainToolTipOf(rest).contains(categories[4].name));
  // A reader hears the rows' descriptions as plain text, never as the markup that shows them.
  for (ClickCard* row : panel->findChildren<ClickCard*>()) {
    const QString description = QAccessible::queryAccessibleInterface(row)->text(QAccessible::Description);
    EXPECT_FALSE(description.contains(QLatin1Char('<'))) << description.toStdString();
  }
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(rest)->text(QAccessible::Description).contains(categories[4].name));
  rest->click();
  EXPECT_EQ(opened.value(1), monthSearchLocation(2026, 3));
}

}  // namespace
}  // namespace brumelo
