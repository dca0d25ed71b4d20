#include "features/statistics/domain/yearly_bar_model.h"

#include <gtest/gtest.h>

#include "features/statistics/domain/category_palette.h"

namespace brumelo {
namespace {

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

// The rows the chart stacks: one per top category of the legend, bottom first, then the grey rest
// of every other category; each month's rows add up to its total, an empty month's to 0.
TEST(YearlyBarModelTest, StacksTheTopFourThenOneGreyRest) {
  const std::vector<CategoryLegendItem> legend{{"a", Qt::red},  {"b", Qt::green},   {"c", Qt::blue},
                                               {"d", Qt::cyan}, {"e", Qt::magenta}, {"f", Qt::yellow}};
  const auto entity = year({{1,
                             {item("a", 500, Qt::red), item("e", 400, Qt::magenta), item("b", 300, Qt::green),
                              item("f", 200, Qt::yellow), item("d", 100, Qt::cyan)}},
                            {2, {item("e", 70, Qt::magenta), item("f", 30, Qt::yellow)}}},
                           legend);
  const auto sets = yearlyBarSets(entity);
  ASSERT_EQ(sets.size(), 5u);
  const std::vector<std::pair<QString, QColor>> rows{
      {"a", Qt::red}, {"b", Qt::green}, {"c", Qt::blue}, {"d", Qt::cyan}, {"", otherCategoryColor}};
  const std::vector<std::vector<double>> january_february{{500, 0}, {300, 0}, {0, 0}, {100, 0}, {600, 100}};
  for (std::size_t i = 0; i < sets.size(); ++i) {
    EXPECT_EQ(sets[i].name, rows[i].first) << i;
    EXPECT_EQ(sets[i].color, rows[i].second) << i;
    ASSERT_EQ(sets[i].values.size(), 12u);
    EXPECT_EQ(sets[i].values[0], january_february[i][0]) << i;
    EXPECT_EQ(sets[i].values[1], january_february[i][1]) << i;
    EXPECT_EQ(sets[i].values[2], 0) << i;  // March spent nothing: the view draws its stub
  }
  for (std::size_t m = 0; m < 12; ++m) {
    double sum = 0;
    for (const YearlyBarSet& set : sets) sum += set.values[m];
    EXPECT_EQ(sum, static_cast<double>(entity.months[m].total)) << m;
  }
  // Fewer than four categories: only theirs, then the rest.
  EXPECT_EQ(yearlyBarSets(year({{1, {item("a", 5, Qt::red)}}}, {{"a", Qt::red}})).size(), 2u);
}

TEST(YearlyBarModelTest, BarTopLineNeedsTwoMonths) {
  EXPECT_TRUE(barTopPoints(year({{5, {item("a", 1000, Qt::red)}}}, {}), 1200).empty());
  EXPECT_TRUE(barTopPoints(year({}, {}), 0).empty());

  const auto two = year({{1, {item("a", 600, Qt::red)}}, {12, {item("a", 1200, Qt::red)}}}, {});
  const std::vector<QPointF> points{{36, 78}, {828, 0}};
  EXPECT_EQ(barTopPoints(two, 1200), points);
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
