/*
 * Turns a year's entity into chart numbers: the axis top, the stacked rows, the points over the
 * bars and the scroll position. barTopPoints takes the axis maximum as an argument, so it must get
 * the same one that scales the bars for the line to meet their tops.
 */
#include "features/statistics/domain/yearly_bar_model.h"

#include <algorithm>
#include <cmath>

#include "features/statistics/domain/category_palette.h"
#include "core/saturating_add.h"

namespace brumelo {

qint64 yearlyChartMaximum(const YearlyCategoryExpenseEntity& entity) {
  const qint64 largest = entity.maxMonthlyAmount();
  if (largest < 1) return 100000;
  return truncatedAmount(std::ceil(static_cast<double>(largest) * 1.2));
}

std::vector<YearlyBarSet> yearlyBarSets(const YearlyCategoryExpenseEntity& entity) {
  const std::size_t months = entity.months.size();
  std::vector<YearlyBarSet> sets;
  for (std::size_t i = 0; i < entity.legend.size() && i < yearly_chart::topCategoryCount; ++i)
    sets.push_back({entity.legend[i].name, entity.legend[i].color, std::vector<double>(months, 0.0)});
  YearlyBarSet rest{{}, otherCategoryColor, std::vector<double>(months, 0.0)};
  for (std::size_t m = 0; m < months; ++m) {
    for (const CategoryExpenseItem& item : entity.months[m].items) {
      // Rows are matched by display name, so the items must carry the names used in the legend. A
      // name without a row of its own goes to the rest.
      const auto top =
          std::find_if(sets.begin(), sets.end(), [&item](const YearlyBarSet& set) { return set.name == item.name; });
      (top == sets.end() ? rest : *top).values[m] += static_cast<double>(item.amount);
    }
  }
  sets.push_back(std::move(rest));
  return sets;
}

namespace {
double barTopY(qint64 total, qint64 maximum) {
  // y grows downwards: a total of half the maximum lands at 78 of the 156 pixels, the maximum
  // itself at 0.
  return (1.0 - static_cast<double>(total) / static_cast<double>(maximum)) * yearly_chart::barsHeight;
}
}  // namespace

std::vector<QPointF> barTopPoints(const YearlyCategoryExpenseEntity& entity, qint64 maximum) {
  std::vector<QPointF> points;
  if (maximum <= 0) return points;
  for (std::size_t i = 0; i < entity.months.size(); ++i) {
    const qint64 total = entity.months[i].total;
    // Skipped months still count in the index, so March stays at (2 + 0.5) × 72 = 180 when
    // February is empty.
    if (total > 0)
      points.emplace_back((static_cast<double>(i) + 0.5) * yearly_chart::columnWidth, barTopY(total, maximum));
  }
  if (points.size() < 2) points.clear();
  return points;
}

int centredScroll(int month, int visibleWidth, int maximumScroll) {
  // June in a view 360 wide gives 5 × 72 + 36 - 180 = 216; January gives -144, which is held at 0.
  const int wanted = (month - 1) * yearly_chart::columnWidth + yearly_chart::columnWidth / 2 - visibleWidth / 2;
  // std::clamp needs an upper bound not below the lower one, hence the inner max.
  return std::clamp(wanted, 0, std::max(0, maximumScroll));
}

}  // namespace brumelo
