// The weekly summary screen with the mouse: a bar's tooltip on hover, the day sheet on a click
// only, one sheet at a time, and the week header's moves.
#include "features/statistics/presentation/desktop_weekly_summary_screen.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <gtest/gtest.h>

#include "core/async.h"
#include "features/statistics/presentation/weekly_bar_chart.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "support/tab_chain.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "weekly_screen_fixture.h"
#include "widgets/click_card.h"
#include "widgets/error_view.h"

namespace brumelo {
namespace {

using calendar::localDateTime;
using test::nextTurn;
using test::runUntil;

class WeeklySummaryScreenTest : public ::testing::Test {
 protected:
  test::ScopedAppLanguage language;
  bool korean = (AppLocalizations::setActive(QLocale(QStringLiteral("ko"))), true);
  test::WeeklyScreenHarness app{localDateTime(2026, 3, 12, 15)};  // a Thursday

  WeeklyBarChart* chart() const { return app.screen->barChart(); }
  QWidget* viewport() const { return chart()->chartView()->viewport(); }
  int openSheets() const { return static_cast<int>(app.window.findChildren<BottomSheet*>().size()); }
  bool loaded() const { return std::holds_alternative<WeeklySummaryLoaded>(app.model->state()); }
  QString weekLabel() const { return app.screen->weekHeader()->findChild<QLabel*>("weekLabel")->text(); }
};

TEST_F(WeeklySummaryScreenTest, HoverShowsTheTooltipAndOnlyAClickOpensTheDaySheet) {
  ASSERT_TRUE(runUntil([&] { return loaded() && chart(); }));
  // Thursday (index 3), the largest day, in the middle of its bar.
  const QPoint bar = chart()->barCentre(3);
  QTest::mouseMove(viewport(), bar - QPoint(0, 5));
  QTest::mouseMove(viewport(), bar);
  ASSERT_TRUE(runUntil([&] { return chart()->hoveredIndex() == 3; }));
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("1,234,567원\n4건"));
  nextTurn();
  EXPECT_EQ(app.source->dayReads, 0);
  EXPECT_EQ(openSheets(), 0);

  QTest::mouseClick(viewport(), Qt::LeftButton, {}, chart()->barCentre(3));
  ASSERT_TRUE(runUntil([&] { return app.screen->isSheetOpen(); }));
  EXPECT_EQ(app.source->dayReads, 1);
  EXPECT_EQ(openSheets(), 1);
  auto* summary = app.screen->openSheet()->findChild<QLabel*>("daySheetSummary");
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->text(), QStringLiteral("2건 · 123,456원"));  // the excluded one is listed, not summed
  EXPECT_EQ(std::get<WeeklySummaryLoaded>(app.model->state()).selectedDayIndex, 3);

  // A state published while the sheet is open opens no second one.
  runGuarded(app.model->onIntent(TapDailyBar{3, localDateTime(2026, 3, 12)}));
  runUntil([&] { return app.source->dayReads == 2; });
  nextTurn();
  EXPECT_EQ(openSheets(), 1);

  // Closed by a click outside it: no intent is sent, the day stays picked, and the same bar
  // opens the sheet again.
  QTest::mouseClick(app.screen->openSheet(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(runUntil([&] { return !app.screen->isSheetOpen() && openSheets() == 0; }));
  EXPECT_TRUE(std::get<WeeklySummaryLoaded>(app.model->state()).showDailyBottomSheet);
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, chart()->barCentre(3));
  ASSERT_TRUE(runUntil([&] { return app.screen->isSheetOpen(); }));
  EXPECT_EQ(openSheets(), 1);

  // Its close button closes it and clears the pick.
  QTest::mouseClick(app.screen->openSheet()->findChild<QPushButton*>("daySheetClose"), Qt::LeftButton);
  ASSERT_TRUE(runUntil([&] { return !std::get<WeeklySummaryLoaded>(app.model->state()).showDailyBottomSheet; }));
  ASSERT_TRUE(runUntil([&] { return openSheets() == 0; }));

  // A day's label picks it too: Wednesday has no expenses, a no-spend day.
  QTest::mouseClick(chart()->dayButton(2), Qt::LeftButton);
  ASSERT_TRUE(runUntil([&] { return app.screen->isSheetOpen(); }));
  EXPECT_TRUE(app.screen->openSheet()->findChild<QWidget*>("noSpendDay"));
}

TEST_F(WeeklySummaryScreenTest, TheHeaderMovesBetweenWeeks) {
  ASSERT_TRUE(runUntil([&] { return loaded() && chart(); }));
  EXPECT_EQ(weekLabel(), QStringLiteral("이번 주"));
  EXPECT_FALSE(app.screen->nextButton()->isEnabled());

  QTest::mouseClick(app.screen->previousButton(), Qt::LeftButton);
  ASSERT_TRUE(runUntil([&] { return loaded() && weekLabel() == QStringLiteral("지난 주"); }));
  EXPECT_TRUE(app.screen->nextButton()->isEnabled());
  for (int i = 0; i < 4; ++i) {
    QTest::mouseClick(app.screen->previousButton(), Qt::LeftButton);
    runUntil([&] { return loaded(); });
  }
  ASSERT_TRUE(runUntil([&] { return weekLabel() == QStringLiteral("5주 전"); }));

  QTest::mouseClick(app.screen->weekHeader(), Qt::LeftButton);
  ASSERT_TRUE(runUntil([&] { return loaded() && weekLabel() == QStringLiteral("이번 주"); }));
  EXPECT_EQ(app.model->weekStart(), localDateTime(2026, 3, 9));
}

TEST_F(WeeklySummaryScreenTest, RetryReloadsTheWeekThatFailed) {
  ASSERT_TRUE(runUntil([&] { return loaded() && chart(); }));
  app.source->failSummary = true;
  QTest::mouseClick(app.screen->previousButton(), Qt::LeftButton);
  ASSERT_TRUE(runUntil([&] { return std::holds_alternative<WeeklySummaryError>(app.model->state()); }));
  EXPECT_TRUE(app.screen->errorView()->isVisible());
  EXPECT_FALSE(app.screen->errorView()->message().isEmpty());
  app.source->failSummary = false;
  QTest::mouseClick(app.screen->errorView()->actionButton(), Qt::LeftButton);
  ASSERT_TRUE(runUntil([&] { return loaded(); }));
  EXPECT_EQ(app.model->weekStart(), localDateTime(2026, 3, 2));
}

TEST_F(WeeklySummaryScreenTest, AThemeSwitchRedrawsTheChartInTheNewColours) {
  AppTheme::apply(AppTheme::lightTheme());
  ASSERT_TRUE(runUntil([&] { return loaded() && chart(); }));
  const auto amounts = [&] { return chart()->chart()->axes(Qt::Vertical).constFirst()->labelsColor(); };
  EXPECT_EQ(amounts(), AppColors::light().textSecondary());
  AppTheme::apply(AppTheme::darkTheme());
  nextTurn();
  EXPECT_EQ(amounts(), AppColors::dark().textSecondary());
  AppTheme::apply(AppTheme::lightTheme());
}

// Tab walks the header, then the days under the bars, which pick a day from the keyboard; Esc
// leaves the page.
TEST_F(WeeklySummaryScreenTest, TabFollowsTheLayoutAndEscLeaves) {
  ASSERT_TRUE(runUntil([&] { return loaded() && chart(); }));
  test::showActive(&app.window);
  const test::TabWalk walk = test::walkTabChain(app.screen);
  EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join(" | ").toStdString();
  ASSERT_GE(walk.stops.size(), 10);
  EXPECT_EQ(walk.stops[1], app.screen->previousButton());
  EXPECT_EQ(walk.stops[2], app.screen->weekHeader());
  EXPECT_EQ(walk.stops[3], chart()->dayButton(0));  // the next week's button is off on this week

  // A day's label with the focus shows its bar's tooltip, and Enter opens its sheet.
  chart()->dayButton(3)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(chart()->hoveredIndex(), 3);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("1,234,567원\n4건"));
  test::saveScreenshot(&app.window, QStringLiteral("weekly_day_keyboard"));
  QTest::keyClick(chart()->dayButton(3), Qt::Key_Return);
  ASSERT_TRUE(runUntil([&] { return app.screen->isSheetOpen(); }));
  EXPECT_EQ(std::get<WeeklySummaryLoaded>(app.model->state()).selectedDayIndex, 3);

  app.screen->openSheet()->dismiss();
  ASSERT_TRUE(runUntil([&] { return !app.screen->isSheetOpen(); }));
  QTest::keyClick(app.screen->previousButton(), Qt::Key_Escape);
  EXPECT_EQ(app.pops, 1);
}

}  // namespace
}  // namespace brumelo
