#include "features/statistics/domain/yearly_bar_model.h"

#include <gtest/gtest.h>

#include "features/statistics/domain/category_palette.h"

namespace brumelo {
namespace {

const QColor kStub(1, 2, 3);

// Twelve months; `spending` gives some of them items (largest first).
YearlyCategoryExpenseEntity year(const std::vector<std::pair<int, std::vector<CategoryExpenseItem>>>& spending,
                                 std::vector<CategoryLegendItem> legend) {
  YearlyCategoryExpenseEntity entity;
  for (int month = 1; month <= 12; ++month) entity.months.push_back({month, 0, {}});
  for (const auto& [month, items] : spending) {
    MonthlyExpenseData& data = entity.months[month - 1];
    data.items = items;
    for (const auto& item : items) data.total += item.amount;
    entity.yearTotal += data.total;
  }
  entity.legend = std::move(legend);
  return entity;
}

CategoryExpenseItem item(const QString& name, qint64 amount, const QColor& color) { return {name, amount, 0, color}; }

TEST(YearlyBarModelTest, MaximumLeavesRoomAboveTheLargestMonth) {
  const struct {
    qint64 largest;
    qint64 maximum;
  } cases[] = {{250000, 300000}, {0, 100000}, {1, 2}, {7, 9}};
  for (const auto& c : cases) {
    const auto entity = c.largest == 0 ? year({}, {}) : year({{3, {item("a", c.largest, Qt::red)}}}, {});
    EXPECT_EQ(yearlyChartMaximum(entity), c.maximum) << c.largest;
  }
}

TEST(YearlyBarModelTest, StacksTheTopFourThenOneGreyRestAndStubsAnEmptyMonth) {
  const std::vector<CategoryLegendItem> legend{{"a", Qt::red},  {"b", Qt::green},   {"c", Qt::blue},
                                               {"d", Qt::cyan}, {"e", Qt::magenta}, {"f", Qt::yellow}};
  const auto entity = year({{1,
                             {item("a", 500, Qt::red), item("e", 400, Qt::magenta), item("b", 300, Qt::green),
                              item("f", 200, Qt::yellow), item("d", 100, Qt::cyan)}},
                            {2, {item("e", 70, Qt::magenta), item("f", 30, Qt::yellow)}}},
                           legend);
  const auto bars = yearlyBars(entity, kStub);
  ASSERT_EQ(bars.size(), 12u);

  const std::vector<BarSegment> january{
      {0, 500, Qt::red}, {500, 800, Qt::green}, {800, 900, Qt::cyan}, {900, 1500, otherCategoryColor}};
  EXPECT_EQ(bars[0].segments, january);
  EXPECT_EQ(bars[0].total, 1500);
  // Only categories outside the top four: one grey segment of their sum.
  EXPECT_EQ(bars[1].segments, (std::vector<BarSegment>{{0, 100, otherCategoryColor}}));
  EXPECT_EQ(bars[2].segments, (std::vector<BarSegment>{{0, 0.1, kStub}}));
  EXPECT_EQ(bars[2].month, 3);

  // The chart's rows: each top category's amounts, then the grey rest; a month's rows sum to its total.
  const auto sets = yearlyBarSets(entity);
  ASSERT_EQ(sets.size(), 5u);
  EXPECT_EQ(sets[1].name, "b");
  EXPECT_EQ(sets[1].values[0], 300);
  EXPECT_EQ(sets[2].values[0], 0);
  EXPECT_EQ(sets[4].color, otherCategoryColor);
  EXPECT_EQ(sets[4].values[0], 600);
  EXPECT_EQ(sets[4].values[1], 100);
}

TEST(YearlyBarModelTest, BarTopLineNeedsTwoMonthsAndLabelsSitAboveTheBars) {
  EXPECT_TRUE(barTopPoints(year({{5, {item("a", 1000, Qt::red)}}}, {}), 1200).empty());

  const auto two = year({{1, {item("a", 600, Qt::red)}}, {12, {item("a", 1200, Qt::red)}}}, {});
  const std::vector<QPointF> points{{36, 78}, {828, 0}};
  EXPECT_EQ(barTopPoints(two, 1200), points);

  EXPECT_DOUBLE_EQ(amountLabelTop(600, 1200), 78 + 22 - 18);
  EXPECT_DOUBLE_EQ(amountLabelTop(1200, 1200), 4);
}

TEST(YearlyBarModelTest, CentredScrollKeepsWithinTheScrollRange) {
  // July in a 400-wide view over the 864-wide area (furthest scroll 464).
  EXPECT_EQ(centredScroll(7, 400, 464), 6 * 72 + 36 - 200);
  EXPECT_EQ(centredScroll(1, 400, 464), 0);
  EXPECT_EQ(centredScroll(12, 400, 464), 464);
  EXPECT_EQ(centredScroll(7, 1000, 0), 0);
}

}  // namespace
}  // namespace brumelo
