/*
 * Checks the pure calculations behind the category charts, without any widget. They decide which
 * categories get a slice of their own, which colour and budget status a category has, and which
 * days of a detail chart carry a label or a dot. Most cases sit on or next to a threshold, where a
 * changed comparison would show.
 */
#include "features/statistics/domain/category_chart_model.h"

#include <gtest/gtest.h>

#include "features/statistics/domain/category_palette.h"

namespace brumelo {
namespace {

// Names the rows c0, c1 and so on by position, so a test can tell which ones were grouped. Amounts
// and shares are taken as given and need not add up.
std::vector<CategorySpending> spending(const std::vector<std::pair<qint64, double>>& rows) {
  std::vector<CategorySpending> list;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const QString name = QStringLiteral("c%1").arg(i);
    list.push_back({name, name, QStringLiteral("restaurant"), rows[i].first, rows[i].second});
  }
  return list;
}

TEST(CategoryChartModelTest, MiniDonutShowsFourAndGroupsTheRest) {
  const auto four = miniDonut(spending({{40, 0.4}, {30, 0.3}, {20, 0.2}, {10, 0.1}}));
  ASSERT_EQ(four.slices.size(), 4u);
  EXPECT_TRUE(four.grouped.empty());
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(four.slices[i].color, categoryPalette[i]);

  // The first four rows keep their own slices. The last two, c4 and c5, merge into a fifth with 6
  // + 4 = 10 and 0.06 + 0.04 = 0.1.
  const auto six = miniDonut(spending({{40, 0.4}, {30, 0.3}, {10, 0.1}, {10, 0.1}, {6, 0.06}, {4, 0.04}}));
  ASSERT_EQ(six.slices.size(), 5u);
  const MiniDonutSlice& group = six.slices.back();
  EXPECT_TRUE(group.isGroup);
  EXPECT_EQ(group.label, QStringLiteral("그 외 2개"));
  EXPECT_EQ(group.amount, 10);
  EXPECT_DOUBLE_EQ(group.fraction, 0.1);
  EXPECT_EQ(group.color, otherCategoryColor);
  ASSERT_EQ(six.grouped.size(), 2u);
  EXPECT_EQ(six.grouped[0].categoryName, QStringLiteral("c4"));
}

TEST(CategoryChartModelTest, DonutLabelsAndBudgetPills) {
  EXPECT_FALSE(donutSectionLabelled(0.04));
  EXPECT_FALSE(donutSectionLabelled(0.0499));
  EXPECT_TRUE(donutSectionLabelled(0.05));
  // The palette has ten colours and starts again, so index 10 takes the colour of index 0.
  EXPECT_EQ(analysisCategoryColor(10), analysisCategoryColor(0));
  EXPECT_NE(analysisCategoryColor(9), analysisCategoryColor(0));

  const struct {
    std::optional<qint64> budget;
    double usage;
    BudgetStatus status;
  } cases[] = {{1000, 0.79, BudgetStatus::within},
               {1000, 0.8, BudgetStatus::warning},
               {1000, 0.99, BudgetStatus::warning},
               {1000, 1.0, BudgetStatus::over},
               {1000, 1.5, BudgetStatus::over}};
  for (const auto& c : cases) {
    CategoryAnalysisItem item;
    item.budgetAmount = c.budget;
    item.budgetUsageRate = c.usage;
    EXPECT_EQ(budgetStatus(item), c.status) << c.usage;
  }
}

TEST(CategoryChartModelTest, DetailChartLabelsThinOutWithLongerPeriods) {
  const struct {
    int days;
    std::vector<int> labelled;  // the first few labelled indices
    bool dots;
  } cases[] = {{7, {0, 1, 2, 3, 4, 5, 6}, true},
               {14, {0, 2, 4, 6, 8, 10, 12}, true},
               {21, {0, 3, 6, 9, 12, 15, 18}, false},
               {31, {0, 5, 10, 15, 20, 25, 30}, false}};
  for (const auto& c : cases) {
    std::vector<int> labelled;
    // Starts at -1 and ends at the number of days, one step outside the valid indices on both
    // sides; neither may get a label.
    for (int i = -1; i <= c.days; ++i)
      if (detailLabelsIndex(i, c.days)) labelled.push_back(i);
    EXPECT_EQ(labelled, c.labelled) << c.days;
    EXPECT_EQ(detailShowsDots(c.days), c.dots) << c.days;
  }
  // With nothing spent the step is 1 and not 0, so the axis still has a usable interval. Otherwise
  // it is a quarter: 1,000 / 4 = 250.
  EXPECT_DOUBLE_EQ(detailGridStep(0), 1);
  EXPECT_DOUBLE_EQ(detailGridStep(1000), 250);
}

}  // namespace
}  // namespace brumelo
