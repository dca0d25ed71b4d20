// Renders the weekly summary and the category screens offscreen in each language and theme, in won
// and in dollars, at the window's smallest size and a large one, and checks that nothing that
// should carry text is empty or cut. With BRUMELO_SCREENSHOT_DIR set, the renders are saved there.
#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <QtCharts/QChartView>
#include <gtest/gtest.h>

#include "core/async.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/statistics/presentation/category_daily_chart.h"
#include "features/statistics/presentation/desktop_category_analysis_screen.h"
#include "features/statistics/presentation/desktop_category_detail_screen.h"
#include "features/statistics/presentation/weekly_bar_chart.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "weekly_screen_fixture.h"

namespace brumelo {
namespace {

using calendar::localDateTime;
using test::emptyOrCut;
using test::LookCase;
using test::nextTurn;
using test::runUntil;
using test::saveScreenshot;

// The weekly, analysis and detail checks run at both sizes.
const std::vector<QSize> kSizes{BrumeloDesktopApp::kMinimumSize, QSize(1600, 1000)};

QString sizeName(const QSize& size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// The entity is taken by value, so the coroutine owns its data and moves it into the result.
// Nothing is awaited, so the screen's load needs no other work to finish.
QCoro::Task<Result<CategoryAnalysisEntity>> readyAnalysis(CategoryAnalysisEntity entity) {
  co_return Result<CategoryAnalysisEntity>::success(std::move(entity));
}

QCoro::Task<Result<std::vector<DailyAmount>>> readyDays(std::vector<DailyAmount> days) {
  co_return Result<std::vector<DailyAmount>>::success(std::move(days));
}

// The figures agree with each other: the four amounts add up to the total of 2000000 and the
// shares to 1. The second item is over its budget, 500000 of 400000 giving a usage of 1.25, and
// the last has no budget at all and a name long enough to test cutting.
CategoryAnalysisEntity sampleAnalysis() {
  const auto entry = [](QString name, QString icon, qint64 amount, double share, std::optional<qint64> budget = {},
                        std::optional<double> usage = {}) {
    CategoryAnalysisItem item;
    // Assigned from right to left: the name is moved into categoryName, then copied from there
    // into categoryId, so both hold the same text.
    item.categoryId = item.categoryName = std::move(name);
    item.emoji = std::move(icon);
    item.amount = amount;
    item.percentage = share;
    item.budgetAmount = budget;
    item.budgetUsageRate = usage;
    return item;
  };
  return {localDateTime(2026, 3, 1),
          localDateTime(2026, 3, 31, 23, 59, 59),
          2000000,
          {entry("식비", "restaurant", 1234567, 0.617, 1500000, 0.82),
           entry("쇼핑", "shopping_bag", 500000, 0.25, 400000, 1.25),
           entry("교통", "directions_bus", 180000, 0.09, 300000, 0.6),
           entry("Very long category name for a card", "local_cafe", 85433, 0.043)}};
}

class StatsScreensLookTest : public test::ThemedLookTest<> {
 protected:
  // The test parameter's language is set here, after the language member is constructed and before
  // a test body builds its widgets, so their texts are created in that language.
  StatsScreensLookTest() { AppLocalizations::setActive(QLocale(GetParam().language)); }

  // The screenshot name joins what is shown, the language and theme case, and the size, as in
  // "stats_analysis_<case>_1600x1000". Anything else that varies inside a test, such as the
  // currency or the number of days, has to be part of the first argument, or two shots would share
  // one name.
  QString shot(const QString& what, const QSize& size) const {
    return QStringLiteral("stats_%1_%2_%3").arg(what, test::lookCaseName(GetParam()), sizeName(size));
  }
  // Gives the event loop a turn before looking at the widgets. The text check is an EXPECT, so a
  // failure still reaches the screenshot, which then shows what was cut.
  void check(QWidget* root, const QString& name) {
    nextTurn();
    EXPECT_EQ(emptyOrCut(root).join(" | ").toStdString(), "") << name.toStdString();
    saveScreenshot(root, name);
  }

  // Hidden at once, not after the tooltip's fade, so it is not part of the next check.
  static void hideTooltip() {
    QToolTip::hideText();
    // Qt's tooltip label is a private class, so it is found by its class name among the top-level
    // widgets.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->inherits("QTipLabel")) top->hide();
  }

  test::ScopedAppLanguage language;
};

TEST_P(StatsScreensLookTest, WeeklySummaryWithAHoveredBarAndTheDaySheet) {
  for (const QSize& size : kSizes) {
    for (const bool dollars : {false, true}) {
      // A fresh harness for each size and currency, so no hover or open sheet carries over. The
      // clock stands on Thursday 12 March 2026, which is bar 3 when Monday is bar 0. That day has
      // the largest amount, and its even date makes the source return two expenses for the sheet.
      test::WeeklyScreenHarness app(localDateTime(2026, 3, 12, 15), dollars ? CurrencyConfig(UsdConfig()) : KrwConfig(),
                                    size);
      ASSERT_TRUE(runUntil([&] { return app.screen->barChart() != nullptr; }));
      const QString currency = dollars ? "usd" : "krw";
      WeeklyBarChart* chart = app.screen->barChart();
      QTest::mouseMove(chart->chartView()->viewport(), chart->barCentre(3));
      runUntil([&] { return chart->hoveredIndex() == 3; });
      // Passes when no tooltip is showing; one that is showing must have at least two lines.
      EXPECT_TRUE(!QToolTip::isVisible() || QToolTip::text().contains(QLatin1Char('\n')));
      // The tooltip is a window of its own: the shot shows the hovered page under it.
      hideTooltip();
      check(&app.window, shot("weekly_hover_" + currency, size));
      QTest::mouseClick(chart->chartView()->viewport(), Qt::LeftButton, {}, chart->barCentre(3));
      ASSERT_TRUE(runUntil([&] { return app.screen->isSheetOpen(); }));
      check(&app.window, shot("weekly_sheet_" + currency, size));
    }
  }
  // A week without spending and without change, and a past week.
  test::WeeklyScreenHarness empty(localDateTime(2026, 3, 12, 15));
  // The source looks at these fields when a summary is read, so they are set before the intent
  // that moves to another week.
  empty.source->withCategories = false;
  empty.source->changePercentage = -8.3;
  runGuarded(empty.model->onIntent(NavigateToPreviousWeek{}));
  ASSERT_TRUE(runUntil([&] { return std::holds_alternative<WeeklySummaryLoaded>(empty.model->state()); }));
  check(&empty.window, shot("weekly_past_empty", QSize(1200, 800)));
}

TEST_P(StatsScreensLookTest, CategoryAnalysisAndDetail) {
  for (const QSize& size : kSizes) {
    // Declared before the screens that take it as parent. They are stack objects in inner scopes,
    // so each is destroyed and leaves the window first, and the window never deletes them itself.
    QWidget window;
    window.resize(size);
    window.show();
    {
      DesktopCategoryAnalysisScreen analysis([](statistics::PeriodFilter) { return readyAnalysis(sampleAnalysis()); },
                                             CurrencyFormatter(KrwConfig()),
                                             {.pop = [] {}, .push = [](const QString&) {}}, &window);
      analysis.resize(size);
      analysis.show();
      ASSERT_TRUE(runUntil([&] { return !analysis.isLoading(); }));
      check(&window, shot("analysis", size));
    }
    for (const int count : {7, 31}) {
      std::vector<DailyAmount> days;
      // Every third day has spending, starting with the first: 1000000 for i = 0, 0 for 1 and 2,
      // then 1037035 for i = 3. The chart is thus drawn with tall values and empty days side by
      // side.
      for (int i = 0; i < count; ++i)
        days.push_back({calendar::startOfDay(QDate(2026, 3, 1).addDays(i)), i % 3 == 0 ? 1000000 + i * 12345 : 0});
      DesktopCategoryDetailScreen detail(
          {QStringLiteral("식비"), QStringLiteral("restaurant")},
          [days](statistics::PeriodFilter) { return readyDays(days); }, CurrencyFormatter(UsdConfig()), [] {}, &window);
      detail.resize(size);
      detail.show();
      ASSERT_TRUE(runUntil([&] { return !detail.isLoading(); }));
      CategoryDailyChart* chart = detail.chart();
      ASSERT_TRUE(chart);
      QTest::mouseMove(chart->chartView()->viewport(), chart->dayPosition(3));
      nextTurn();
      hideTooltip();
      check(&window, shot(QStringLiteral("detail_%1days").arg(count), size));
    }
  }
}

// Three languages, each in both themes. The case name is used for the test's name here and for the
// screenshots in shot(), so a failing case can be matched to its images.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, StatsScreensLookTest,
                         ::testing::Values(LookCase{"ko", false}, LookCase{"ja", false}, LookCase{"en", false},
                                           LookCase{"ko", true}, LookCase{"ja", true}, LookCase{"en", true}),
                         [](const auto& param) { return test::lookCaseName(param.param).toStdString(); });

}  // namespace
}  // namespace brumelo
