/*
 * Tests a yearly chart widget end to end against an in-memory data source: a year is read, drawn
 * as twelve month columns, and then driven by mouse, keyboard, theme switch or reload. The chart
 * owns its source and starts a read as soon as it is built, so a test sets the source up first and
 * keeps a plain pointer or reference when it needs to look inside later. Reads are either answered
 * at once or held until the test releases them. Amounts are derived from the year, which lets an
 * assertion tell whose answer is on show.
 */
#include "features/statistics/presentation/yearly_expense_bar_chart.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCoroSignal>
#include <QStackedBarSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/currency/currency_config.h"
#include "features/statistics/presentation/stats_links.h"
#include "features/statistics/presentation/stats_palette.h"
#include "features/statistics/presentation/yearly_bars_view.h"
#include "features/statistics/presentation/yearly_chart_source.h"
#include "support/event_loop.h"
#include "support/look_checks.h"
#include "support/tab_chain.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/bottom_sheet.h"

namespace brumelo {
namespace {

// Twelve months are filled in, with spending in two: March gets the given total and June half of
// it, so the year comes to one and a half times the argument. For 202500 that is 202500 in March,
// 101250 in June and 303750 for the year. The other months stay at zero without items.
YearlyCategoryExpenseEntity yearWith(qint64 marchTotal) {
  YearlyCategoryExpenseEntity entity;
  for (int month = 1; month <= 12; ++month) entity.months.push_back({month, 0, {}});
  // Indexes count from 0 while the month field counts from 1, so index 2 is March; the touched
  // month in the tests below is an index too.
  entity.months[2].total = marchTotal;
  // The name carries an ampersand and a hash because both can have a special meaning, in button
  // text or markup and in a link, and must come through as typed.
  entity.months[2].items = {{QStringLiteral("A & B#C"), marchTotal, 1.0, QColor(0xFF6366F1)}};
  entity.months[5].total = marchTotal / 2;
  entity.months[5].items = {{QStringLiteral("A & B#C"), marchTotal / 2, 1.0, QColor(0xFF6366F1)}};
  entity.yearTotal = marchTotal + marchTotal / 2;
  entity.legend = {{QStringLiteral("A & B#C"), QColor(0xFF6366F1)}};
  return entity;
}

// Answers each year's read when the test says so, in any order; the amount is the year.
class GatedYearSource : public YearlyChartSource {
 public:
  // One read in progress. It is shared between the list the test looks at and the suspended
  // coroutine, so the timer outlives whichever lets go first.
  struct Call {
    int year = 0;
    std::shared_ptr<QTimer> gate = std::make_shared<QTimer>();
  };
  // Has to be cleared before the source is handed to a chart, since the chart's constructor
  // already reads a year.
  bool gated = true;
  std::vector<std::shared_ptr<Call>> calls;
  QStringList opened;

  QCoro::Task<Result<YearlyCategoryExpenseEntity>> yearlyExpense(int year) override {
    auto call = std::make_shared<Call>();
    call->year = year;
    // Single shot matters: the timer turns inactive once it fires, which is what the helper that
    // answers a call waits for.
    call->gate->setSingleShot(true);
    // Recorded before the wait, so a test can count and pick out reads that have not been answered
    // yet.
    calls.push_back(call);
    if (gated) co_await qCoro(call->gate.get(), &QTimer::timeout);
    co_return Result<YearlyCategoryExpenseEntity>::success(yearWith(year * 100));
  }
  Result<std::optional<ExpenseDateRange>> expenseDateRange() override {
    return Result<std::optional<ExpenseDateRange>>::success(std::nullopt);
  }
  QDate today() const override { return todayDate; }
  QDate todayDate{2026, 7, 15};
  CurrencyFormatter formatter() const override { return CurrencyFormatter(KrwConfig()); }
  void open(const QString& location) override { opened << location; }
  // Both callbacks are dropped, so this source never announces new data; a test that wants a
  // second read asks the chart for it.
  void follow(std::function<void()>, std::function<void()>) override {}

  // Fires the gate through the event loop, waits until it has fired, then gives the loop one more
  // turn so that the resumed read can reach the chart before the caller checks it.
  static void answer(const std::shared_ptr<Call>& call) {
    call->gate->start(0);
    test::runUntil([&] { return !call->gate->isActive(); });
    test::nextTurn();
  }
};

// A chart of `year` answered at once, shown active in `window` at `width`.
YearlyExpenseBarChart* showChart(QWidget& window, int year, int width, QDate today = {2026, 7, 15}) {
  auto owned = std::make_unique<GatedYearSource>();
  owned->gated = false;
  owned->todayDate = today;
  window.resize(width, 500);
  // The window is the parent and deletes the chart, so the returned pointer is good for as long as
  // the window lives.
  auto* chart = new YearlyExpenseBarChart(std::move(owned), year, &window);
  chart->setGeometry(0, 0, width, 500);
  test::showActive(&window);
  test::nextTurn();
  return chart;
}

TEST(YearlyExpenseBarChartTest, AnOlderYearAnsweringLastIsDropped) {
  auto owned = std::make_unique<GatedYearSource>();
  GatedYearSource& source = *owned;
  YearlyExpenseBarChart chart(std::move(owned), 2026);
  chart.setYear(2025);
  chart.setYear(2024);
  // The constructor's read of 2026 comes first, then one for each change of year, none waiting for
  // the one before: index 0 is 2026, 1 is 2025, 2 is 2024.
  ASSERT_EQ(source.calls.size(), 3u);
  EXPECT_EQ(chart.shownEntity(), nullptr);  // loading

  GatedYearSource::answer(source.calls[2]);  // 2024, the newest, answers first
  ASSERT_NE(chart.shownEntity(), nullptr);
  // March holds 2024 × 100 and June half of that, so the total is 303600; the late answer for 2025
  // would show 303750 instead.
  EXPECT_EQ(chart.shownEntity()->yearTotal, 2024 * 150);
  GatedYearSource::answer(source.calls[1]);  // then 2025 and 2026 come late
  GatedYearSource::answer(source.calls[0]);
  ASSERT_NE(chart.shownEntity(), nullptr);
  EXPECT_EQ(chart.shownEntity()->yearTotal, 2024 * 150);
}

class YearlyChartMouseTest : public ::testing::Test {
 protected:
  YearlyChartMouseTest() {
    auto owned = std::make_unique<GatedYearSource>();
    owned->gated = false;
    // Taken before the move, as the chart owns the source from then on.
    source_ = owned.get();
    window_.resize(960, 640);
    chart_ = new YearlyExpenseBarChart(std::move(owned), 2025, &window_);
    chart_->setGeometry(0, 0, 960, 400);
    window_.show();
    test::nextTurn();
    // Read after a turn of the loop, once the answered year has had time to be drawn.
    bars_ = chart_->barsView();
  }

  // Twenty pixels below the top of the column, so that the pointer is on the bar and not on its
  // edge.
  QPoint marchBar() const { return (bars_->barTop(2) + QPointF(0, 20)).toPoint(); }

  QWidget window_;
  GatedYearSource* source_;
  YearlyExpenseBarChart* chart_;
  YearlyBarsView* bars_ = nullptr;
};

TEST_F(YearlyChartMouseTest, HoverShowsTheTipAndAClickOpensOneSheetWhoseRowOpensTheSearch) {
  ASSERT_NE(bars_, nullptr);
  int clicks = 0;
  // Counts the view's own signal, to show that hovering alone does not count as a click.
  QObject::connect(bars_, &YearlyBarsView::monthClicked, [&clicks](int) { ++clicks; });
  QTest::mouseMove(bars_->viewport(), marchBar());
  test::nextTurn();
  EXPECT_EQ(bars_->touchedMonth(), 2);
  EXPECT_EQ(bars_->tipText(), "Month 3\n202,500");
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(chart_->openSheet(), nullptr);
  test::saveScreenshot(&window_, QStringLiteral("yearly_chart_hover"));

  QTest::mouseClick(bars_->viewport(), Qt::LeftButton, {}, marchBar());
  test::nextTurn();
  EXPECT_EQ(clicks, 1);
  BottomSheet* sheet = chart_->openSheet();
  ASSERT_NE(sheet, nullptr);
  test::nextTurn();
  test::saveScreenshot(&window_, QStringLiteral("yearly_chart_sheet"));
  // The event is sent straight to the viewport, so it arrives even with a sheet open; the same
  // sheet must remain, not a second one.
  QTest::mouseClick(bars_->viewport(), Qt::LeftButton, {}, marchBar());  // a second click while it is open
  EXPECT_EQ(chart_->openSheet(), sheet);

  sheet->dismiss();
  test::nextTurn();
  QTest::mouseClick(bars_->viewport(), Qt::LeftButton, {}, marchBar());
  ASSERT_NE(chart_->openSheet(), nullptr);
  auto rows = chart_->openSheet()->findChildren<QAbstractButton*>(QStringLiteral("monthCategoryRow"));
  ASSERT_EQ(rows.size(), 1);
  // A reader hears the row's name once, and no markup of the tooltip that shows it as typed.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(rows[0]);
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("A & B#C"));
  EXPECT_EQ(face->text(QAccessible::Description), QString());
  rows[0]->click();
  test::nextTurn();
  // The link takes the month counted from 1, so the column touched as 2 is searched as 3.
  EXPECT_EQ(source_->opened, QStringList{categoryMonthSearchLocation(QStringLiteral("A & B#C"), 2025, 3)});
}

// From the keyboard: the arrows move the ring (and the scroll) month by month with the hover's
// tip, Enter and Space open the month's sheet.
TEST(YearlyChartKeyboardTest, ArrowsMoveTheRingAndEnterOrSpaceOpenTheMonth) {
  QWidget window;
  auto* chart = showChart(window, 2025, 500);
  YearlyBarsView* bars = chart->barsView();
  ASSERT_NE(bars, nullptr);
  EXPECT_FALSE(bars->accessibleName().isEmpty());
  // Drawn without focus, to be compared with the same view once the ring is on it.
  const QImage before = bars->grab().toImage();
  bars->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(bars->hasFocus());
  EXPECT_TRUE(bars->touchedMonth().has_value());  // a month in view takes the ring at once
  EXPECT_NE(bars->grab().toImage(), before);

  // Twelve presses are more than the eleven that lead from December to January, so the ring
  // reaches January from any start. They also show that it stops there: wrapping round would bring
  // it back to where it began.
  for (int i = 0; i < 12; ++i) QTest::keyClick(bars, Qt::Key_Left);
  EXPECT_EQ(bars->touchedMonth(), 0);
  EXPECT_EQ(bars->tipText(), "");  // January has no spending
  QTest::keyClick(bars, Qt::Key_Right);
  QTest::keyClick(bars, Qt::Key_Right);
  EXPECT_EQ(bars->touchedMonth(), 2);
  EXPECT_EQ(bars->tipText(), "Month 3\n202,500");
  EXPECT_EQ(bars->accessibleDescription(), "Month 3 202,500");
  test::saveScreenshot(&window, QStringLiteral("yearly_chart_keyboard"));

  QTest::keyClick(bars, Qt::Key_Return);
  ASSERT_NE(chart->openSheet(), nullptr);
  chart->openSheet()->dismiss();
  test::runUntil([&] { return chart->openSheet() == nullptr; });
  // Focus is set again by hand, so the Space check does not depend on where the closed sheet left
  // it.
  bars->setFocus(Qt::TabFocusReason);
  QTest::keyClick(bars, Qt::Key_Space);
  EXPECT_NE(chart->openSheet(), nullptr);
  chart->openSheet()->dismiss();
  test::runUntil([&] { return chart->openSheet() == nullptr; });

  // December is off screen at 500 wide: the chart scrolls to it.
  bars->setFocus(Qt::TabFocusReason);
  QScrollBar* scroll = chart->chartArea()->horizontalScrollBar();
  EXPECT_EQ(scroll->value(), 0);
  // From March nine presses reach December; the three left over must leave the ring there.
  for (int i = 0; i < 12; ++i) QTest::keyClick(bars, Qt::Key_Right);
  EXPECT_EQ(bars->touchedMonth(), 11);
  EXPECT_EQ(scroll->value(), scroll->maximum());
}

// The bars, their stub and the month names keep no colour of the theme they were first drawn in.
TEST(YearlyChartThemeTest, AThemeSwitchRedrawsTheBarsInTheNewColours) {
  // Applied before the chart is built, so that its first drawing is known to use the light
  // colours.
  AppTheme::apply(AppTheme::lightTheme());
  auto owned = std::make_unique<GatedYearSource>();
  owned->gated = false;
  QWidget window;
  window.resize(960, 500);
  auto* chart = new YearlyExpenseBarChart(std::move(owned), 2025, &window);
  chart->setGeometry(0, 0, 960, 500);
  window.show();
  test::nextTurn();
  // Both helpers fetch the view and its parts anew at each call, as a redraw may replace them. The
  // stub is the last bar set of the series.
  const auto stub = [&] { return chart->barsView()->bars()->barSets().constLast()->color(); };
  const auto monthNames = [&] { return chart->barsView()->chart()->axes(Qt::Horizontal).constFirst()->labelsColor(); };
  EXPECT_EQ(stub(), withOpacity(AppColors::light().textSecondary(), 0.3));
  const QColor lightNames = monthNames();

  AppTheme::apply(AppTheme::darkTheme());
  test::nextTurn();
  EXPECT_EQ(stub(), withOpacity(AppColors::dark().textSecondary(), 0.3));
  EXPECT_EQ(monthNames(), StatsPalette::of().textSecondary);
  EXPECT_NE(monthNames(), lightNames);
  // Switching back checks the other direction and leaves the light theme in place for the tests
  // that follow.
  AppTheme::apply(AppTheme::lightTheme());
  test::nextTurn();
  EXPECT_EQ(monthNames(), lightNames);
}

TEST(YearlyChartScrollTest, TheCurrentYearCentresThisMonthAndAnotherYearStartsAtJanuary) {
  // The source's today is in July 2026, so the first year is the current one and the second is
  // not.
  for (const int year : {2026, 2025}) {
    auto owned = std::make_unique<GatedYearSource>();
    owned->gated = false;
    QWidget window;
    window.resize(500, 500);
    auto* chart = new YearlyExpenseBarChart(std::move(owned), year, &window);
    chart->setGeometry(0, 0, 500, 500);
    window.show();
    test::nextTurn();
    test::nextTurn();
    QScrollBar* bar = chart->chartArea()->horizontalScrollBar();
    // July's column (6 × 72 + 36) in the middle of the visible width.
    const int expected = year == 2026 ? 6 * 72 + 36 - chart->chartArea()->viewport()->width() / 2 : 0;
    // The middle of July's column lies at 468; with a visible width of 500, for instance, the
    // scroll would stand at 468 - 250 = 218.
    EXPECT_EQ(bar->value(), expected) << year;
  }
}

// A reload (new data, a background sync) keeps another year's scroll position and the keyboard's
// month; the chart is drawn anew around them.
TEST(YearlyChartReloadTest, AReloadKeepsTheScrollPositionAndTheFocusedMonth) {
  QWidget window;
  auto* chart = showChart(window, 2025, 500);
  YearlyBarsView* bars = chart->barsView();
  ASSERT_NE(bars, nullptr);
  bars->setFocus(Qt::TabFocusReason);
  // Going to January first gives a known start, from which nine presses lead to October, index 9.
  for (int i = 0; i < 12; ++i) QTest::keyClick(bars, Qt::Key_Left);
  for (int i = 0; i < 9; ++i) QTest::keyClick(bars, Qt::Key_Right);
  ASSERT_EQ(bars->touchedMonth(), 9);
  QScrollBar* scroll = chart->chartArea()->horizontalScrollBar();
  const int scrolled = scroll->value();
  // Another year starts at 0, so a position kept over the reload can be told from a fresh start
  // only if it is above 0.
  ASSERT_GT(scrolled, 0);

  chart->reload();
  test::nextTurn();
  // The view is asked for again here, since the pointer taken before the reload may belong to the
  // old drawing.
  ASSERT_NE(chart->barsView(), nullptr);
  EXPECT_TRUE(chart->barsView()->hasFocus());
  EXPECT_EQ(chart->barsView()->touchedMonth(), 9);
  EXPECT_EQ(chart->chartArea()->horizontalScrollBar()->value(), scrolled);
  // One more press shows that the keyboard carries on from the kept month, not merely that its
  // number was restored.
  QTest::keyClick(chart->barsView(), Qt::Key_Right);
  EXPECT_EQ(chart->barsView()->touchedMonth(), 10);
}

// Focused with no month touched, the ring starts on the current month of the current year when it
// is in view, not on the column in the middle of the view.
TEST(YearlyChartReloadTest, TheRingStartsOnTheCurrentMonth) {
  QWidget window;
  auto* chart = showChart(window, 2026, 960, {2026, 11, 15});
  test::nextTurn();
  ASSERT_NE(chart->barsView(), nullptr);
  chart->barsView()->setFocus(Qt::TabFocusReason);
  // Twelve columns of 72 take 864 of the 960 pixels, so November is in view without scrolling. It
  // is index 10, well away from the middle columns, 5 and 6.
  EXPECT_EQ(chart->barsView()->touchedMonth(), 10);
}

}  // namespace
}  // namespace brumelo
