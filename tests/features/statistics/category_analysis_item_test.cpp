/*
 * Checks how one category's share of the spending, and the analysis that holds a list of such
 * shares, behave as values. The first test runs share, budget and usage rate through the text
 * getters and the budget flags. The second covers printing, copyWith, equality and qHash, which
 * have to agree with each other and depend on the order of the categories.
 */
#include "features/statistics/domain/category_analysis_item.h"

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "features/statistics/domain/category_analysis_entity.h"

namespace brumelo {
namespace {

TEST(CategoryAnalysisItemTest, BudgetGettersAndTexts) {
  const struct {
    double percentage;
    std::optional<qint64> budget;
    // A rate without a budget above 0 is ignored: the second row has a rate of 0.9 but a budget of
    // 0, so its text stays "-" and no flag is set.
    std::optional<double> rate;
    const char* percentText;
    const char* rateText;
    // The flags compare the raw rate, not the rounded text: 0.7999 reads "80%" without a warning,
    // 0.8 warns, and 1.0 is over and no longer a warning.
    bool hasBudget, warning, over;
  } cases[] = {
      {0.125, std::nullopt, std::nullopt, "13%", "-", false, false, false},
      {0.5, 0, 0.9, "50%", "-", false, false, false},  // a budget of 0 is no budget to use up
      {0.005, 1000, std::nullopt, "1%", "-", true, false, false},
      {1.0, 1000, 0.7999, "100%", "80%", true, false, false},
      {0.3, 1000, 0.8, "30%", "80%", true, true, false},
      {0.3, 1000, 1.0, "30%", "100%", true, false, true},
      {0.3, 1000, 0.125, "30%", "13%", true, false, false},
  };
  for (const auto& c : cases) {
    const CategoryAnalysisItem item{"food", "Food", "restaurant", 10, c.percentage, c.budget, c.rate};
    EXPECT_EQ(item.percentageText(), c.percentText) << c.percentage;
    EXPECT_EQ(item.budgetUsageRateText(), c.rateText) << item.toString().toStdString();
    EXPECT_EQ(item.hasBudget(), c.hasBudget) << item.toString().toStdString();
    EXPECT_EQ(item.isWarning(), c.warning) << item.toString().toStdString();
    EXPECT_EQ(item.isOverBudget(), c.over) << item.toString().toStdString();
  }
}

TEST(CategoryAnalysisItemTest, ValuesCompareCopyAndPrint) {
  const CategoryAnalysisItem item{"food", "Food", "restaurant", 1500, 0.75, 2000, 0.5};
  EXPECT_EQ(item.toString(),
            "CategoryAnalysisItem(categoryId: food, categoryName: Food, emoji: restaurant, amount: 1500, "
            "percentage: 0.75, budgetAmount: 2000, budgetUsageRate: 0.5)");
  const CategoryAnalysisItem changed = item.copyWith({.amount = 1600});
  EXPECT_EQ(changed.amount, 1600);
  // Setting the amount back gives an equal item, so copyWith has to carry the other compared
  // fields over unchanged.
  EXPECT_EQ(changed.copyWith({.amount = 1500}), item);
  EXPECT_NE(changed, item);
  EXPECT_NE(qHash(changed), qHash(item));
  // No budget and a budget of 0 are different values, so the hash must not treat nullopt as 0.
  EXPECT_NE(qHash(CategoryAnalysisItem{"food", "Food", "restaurant", 1500, 0.75, std::nullopt, 0.5}),
            qHash(CategoryAnalysisItem{"food", "Food", "restaurant", 1500, 0.75, 0, 0.5}));

  const QDateTime start = calendar::localDateTime(2026, 3, 1);
  const QDateTime end = calendar::localDateTime(2026, 3, 31, 23, 59, 59);
  // The second category differs in its id alone, so swapping the two changes nothing but the
  // order.
  const CategoryAnalysisEntity entity{start, end, 2000, {item, item.copyWith({.categoryId = QString("cafe")})}};
  CategoryAnalysisEntity reordered = entity.copyWith({.categories = std::vector{entity.categories[1], item}});
  EXPECT_NE(reordered, entity);
  EXPECT_NE(qHash(reordered), qHash(entity));
  EXPECT_EQ(reordered.copyWith({.categories = entity.categories}), entity);
  EXPECT_EQ(qHash(reordered.copyWith({.categories = entity.categories})), qHash(entity));
  EXPECT_TRUE(
      entity.toString().startsWith("CategoryAnalysisEntity(startDate: 2026-03-01 00:00:00.000, endDate: "
                                   "2026-03-31 23:59:59.000, totalAmount: 2000, categories: "
                                   "[CategoryAnalysisItem(categoryId: food"))
      << entity.toString().toStdString();
}

}  // namespace
}  // namespace brumelo
