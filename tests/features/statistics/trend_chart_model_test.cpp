/*
 * Checks the calculations behind the trend chart, the weekday pattern and the heatmap with plain
 * numbers and no widgets. Most inputs are built by days(), which turns a list of amounts into
 * consecutive days from the 1st, so a position in the list fixes the date and with it the weekday.
 * The expected values sit on or beside the limits where a rule changes, so a changed factor or
 * comparison shows up here.
 */
#include "features/statistics/domain/trend_chart_model.h"

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "features/statistics/domain/heatmap_model.h"

namespace brumelo {
namespace {

// The amount at index i belongs to day i + 1; zeros must be written out to keep later days in
// place.
std::vector<DailyTrendData> days(int year, int month, const std::vector<qint64>& amounts) {
  std::vector<DailyTrendData> list;
  for (std::size_t i = 0; i < amounts.size(); ++i)
    list.push_back({calendar::localDateTime(year, month, static_cast<int>(i) + 1), amounts[i]});
  return list;
}

TEST(TrendChartModelTest, CompactLabelsUseKoreanUnits) {
  // The unit is chosen before rounding: 26000 is 2.6 만 and becomes 3만, while 9500 is still under
  // 10000, so it stays in 천 and 9.5 rounds up to 10천.
  const std::pair<qint64, const char*> cases[] = {{26000, "3만"}, {2400, "2천"}, {999, "999"},  {0, "0"},
                                                  {10000, "1만"}, {1000, "1천"}, {9500, "10천"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(formatCompact(value), QString::fromUtf8(text)) << value;
}

TEST(TrendChartModelTest, SpotsAreDailyOrRunningAndTheAxisLeavesRoom) {
  const auto march = days(2026, 3, {100, 0, 300});
  EXPECT_EQ(trendSpots(march, false), (std::vector<QPointF>{{1, 100}, {2, 0}, {3, 300}}));
  const auto cumulative = trendSpots(march, true);
  EXPECT_EQ(cumulative, (std::vector<QPointF>{{1, 100}, {2, 100}, {3, 400}}));
  // The top is 1.15 times the largest value of both lines: the second line's 1000 beats the
  // running total of 400, giving 1150. With nothing but zeros it falls back to 100, so the axis
  // keeps a height.
  EXPECT_DOUBLE_EQ(trendAxisTop(cumulative, {{1, 1000}}), 1150);
  EXPECT_DOUBLE_EQ(trendAxisTop(trendSpots(days(2026, 3, {0, 0}), false), {}), 100);
  EXPECT_TRUE(trendSpots({}, true).empty());

  for (int day : {1, 5, 10, 30}) EXPECT_TRUE(trendLabelsDay(day)) << day;
  // Day 31 gets no label although day 30 does.
  for (int day : {2, 4, 31}) EXPECT_FALSE(trendLabelsDay(day)) << day;
  EXPECT_EQ(previousMonthNumber(1), 12);
}

TEST(TrendChartModelTest, GridLinesStandAtTheRoundValuesTheirLabelsName) {
  struct Case {
    // Several tops are a largest value times 1.15, as trendAxisTop gives them: 4600 comes from
    // 4000. The last one, 1.0e19, is beyond the range of qint64, yet its lines must still fit in
    // that type.
    double top;
    std::vector<qint64> lines;
  } const cases[] = {
      {60000 * 1.15, {20000, 40000, 60000}},  // labelled 2만, 4만, 6만
      {100, {25, 50, 75}},
      {1150, {500, 1000}},
      {11500, {5000, 10000}},
      {15000 * 1.15, {10000}},  // 5,000 steps would put a line at 15,000, which 만 cannot name
      {23000, {10000, 20000}},
      {4600, {2000, 4000}},
      {1.0e19, {2500000000000000000, 5000000000000000000, 7500000000000000000}},
  };
  for (const Case& c : cases) {
    const std::vector<qint64> lines = trendGridLines(c.top);
    EXPECT_EQ(lines, c.lines) << c.top;
    for (qint64 value : lines) {
      // The label read back gives the line's own value.
      const QString label = formatCompact(value);
      // A label without a unit, such as 25, is parsed whole. Otherwise the last character is
      // dropped and the number multiplied back: 2만 gives 2 × 10000.
      qint64 unit = 1;
      if (label.endsWith(QStringLiteral("만"))) unit = 10000;
      if (label.endsWith(QStringLiteral("천"))) unit = 1000;
      EXPECT_EQ(label.left(unit == 1 ? label.size() : label.size() - 1).toLongLong() * unit, value)
          << label.toStdString();
    }
  }
}

TEST(TrendChartModelTest, WeekdayPatternAveragesEveryDayAndPeaksOnTheFirstLargest) {
  // 1 March 2026 is a Sunday.
  const auto pattern = weekdayPattern(days(2026, 3, {700, 100, 300, 0, 0, 0, 0, 700, 500}));
  // Index 0 is Monday and 6 is Sunday.
  EXPECT_DOUBLE_EQ(pattern.averages[6], 700);  // two Sundays
  EXPECT_DOUBLE_EQ(pattern.averages[0], 300);  // Mondays 2 and 9: 100 and 500
  EXPECT_EQ(pattern.peak, 6);
  // The largest average times 1.2: 700 gives 840. Without spending the top is 100, and the peak
  // stays at index 0 because no later average is larger.
  EXPECT_DOUBLE_EQ(pattern.axisTop(), 840);

  const auto none = weekdayPattern(days(2026, 3, {0, 0, 0}));
  EXPECT_EQ(none.peak, 0);
  EXPECT_DOUBLE_EQ(none.largest, 0);
  EXPECT_DOUBLE_EQ(none.axisTop(), 100);
}

TEST(HeatmapModelTest, RowsAndCellsFollowTheWeekdayOfTheFirst) {
  // Rows follow from the empty cells before the 1st plus the days: March 2026 has 6 + 31 = 37
  // cells, which need 6 rows. A cell outside the month reads as day 0.
  const struct {
    int year;
    int month;
    int rows;
    int firstCellDay;  // the day in row 0, column 0
    int lastRowMonday;
  } cases[] = {
      {2026, 3, 6, 0, 30},  // Sunday the 1st, 31 days
      {2027, 2, 4, 1, 22},  // Monday the 1st, 28 days
      {2026, 6, 5, 1, 29},  // Monday the 1st, 30 days
  };
  for (const auto& c : cases) {
    const auto model = heatmapModel(c.year, c.month, {});
    EXPECT_EQ(model.rows, c.rows) << c.month;
    EXPECT_EQ(model.dayAt(0, 0), c.firstCellDay) << c.month;
    EXPECT_EQ(model.dayAt(c.rows - 1, 0), c.lastRowMonday) << c.month;
  }
  const auto march = heatmapModel(2026, 3, {});
  EXPECT_EQ(march.dayAt(0, 6), 1);
  EXPECT_EQ(march.dayAt(5, 1), 31);
  EXPECT_EQ(march.dayAt(5, 2), 0);
}

TEST(HeatmapModelTest, CellShadesTakeTheFirstRuleThatHolds) {
  // The limits are strict. With an average of 50, 76 is above 1.5 × 50 and hot, but 75 is not and
  // falls to the share of the largest: above 0.7 is full, above 0.4 is half, the rest faint. A
  // largest of 0 gives empty whatever the amount.
  const struct {
    qint64 amount;
    qint64 largest;
    double average;
    HeatShade shade;
  } cases[] = {
      {0, 100, 50, HeatShade::empty}, {76, 100, 50, HeatShade::hot},  {75, 100, 50, HeatShade::full},
      {5, 0, 0, HeatShade::empty},    {71, 100, 0, HeatShade::full},  {70, 100, 0, HeatShade::half},
      {41, 100, 0, HeatShade::half},  {40, 100, 0, HeatShade::faint}, {90, 100, 80, HeatShade::full},
  };
  for (const auto& c : cases)
    EXPECT_EQ(heatShade(c.amount, c.largest, c.average), c.shade) << c.amount << " " << c.largest << " " << c.average;

  // One spending day is both the largest and the average: full accent, number not emphasised.
  const auto single = heatmapModel(2026, 3, days(2026, 3, {0, 0, 5000}));
  // Zero days do not count in the average. If they did, it would be about 1667 and 5000 would be
  // hot.
  EXPECT_EQ(single.shadeOf(3), HeatShade::full);
  EXPECT_FALSE(single.emphasised(3));
  // A day above 1.5 × the average is red although another day is larger.
  const auto spread = heatmapModel(2026, 3, days(2026, 3, {100, 100, 100, 100, 500, 600}));
  // The average is 1500 / 6 = 250, so the limit is 375 and 500 passes it. Day 1 has 100 of 600,
  // about 0.17, and is faint.
  EXPECT_EQ(spread.shadeOf(5), HeatShade::hot);
  EXPECT_TRUE(spread.emphasised(5));
  EXPECT_EQ(spread.shadeOf(1), HeatShade::faint);
}

}  // namespace
}  // namespace brumelo
