/*
 * Works out slices, colours, budget status and label spacing for the category charts from plain
 * values, with no state kept between calls. The donut relies on the caller's order: it takes the
 * first four categories as the largest and does not sort.
 */
#include "features/statistics/domain/category_chart_model.h"

#include <array>

#include "core/saturating_add.h"
#include "features/statistics/domain/category_palette.h"

namespace brumelo {

MiniDonut miniDonut(const std::vector<CategorySpending>& categories) {
  constexpr std::size_t shown = 4;
  MiniDonut donut;
  // Collects the fifth category onwards; its label waits until the number of grouped categories is
  // known.
  MiniDonutSlice group{{}, 0, 0, otherCategoryColor, true};
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const CategorySpending& category = categories[i];
    if (i < shown) {
      donut.slices.push_back({category.categoryName, category.amount, category.percentage,
                              categoryPalette[i % categoryPalette.size()], false});
      continue;
    }
    group.amount = saturatingAdd(group.amount, category.amount);
    group.fraction += category.percentage;
    donut.grouped.push_back(category);
  }
  // With six categories, four get their own slice and two are grouped under \"그 외 2개\", five
  // slices in all. With four or fewer there is no group slice.
  if (!donut.grouped.empty()) {
    group.label = QStringLiteral("그 외 %1개").arg(donut.grouped.size());
    donut.slices.push_back(group);
  }
  return donut;
}

QColor analysisCategoryColor(std::size_t index) {
  static const std::array<QColor, 10> colors{
      QColor(0xFF6366F1), QColor(0xFF22C55E), QColor(0xFFF59E0B), QColor(0xFFEF4444), QColor(0xFF8B5CF6),
      QColor(0xFF14B8A6), QColor(0xFFF97316), QColor(0xFFEC4899), QColor(0xFF3B82F6), QColor(0xFF84CC16)};
  return colors[index % colors.size()];
}

bool donutSectionLabelled(double share) { return share >= 0.05; }

BudgetStatus budgetStatus(const CategoryAnalysisItem& item) {
  if (item.isOverBudget()) return BudgetStatus::over;
  return item.isWarning() ? BudgetStatus::warning : BudgetStatus::within;
}

int detailLabelStep(int dayCount) {
  if (dayCount <= 7) return 1;
  if (dayCount <= 14) return 2;
  if (dayCount <= 21) return 3;
  return 5;
}

bool detailLabelsIndex(int index, int dayCount) {
  // The range check comes first, so indexes off the chart get no label. For 10 days the step is 2,
  // which labels 0, 2, 4, 6 and 8.
  return index >= 0 && index < dayCount && index % detailLabelStep(dayCount) == 0;
}

// The lower bound keeps the step above zero on a chart without spending; a largest day of 100000
// gives 25000.
double detailGridStep(qint64 largest) { return largest < 1 ? 1.0 : static_cast<double>(largest) / 4.0; }

}  // namespace brumelo
