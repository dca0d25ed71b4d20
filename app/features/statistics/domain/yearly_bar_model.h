#pragma once
// The numbers of the yearly chart, worked out without a display: the value axis' top, the stacked
// rows of the bars, the line through the bar tops and the scroll that centres a month.
#include <QColor>
#include <QPointF>
#include <vector>

#include "features/statistics/domain/yearly_category_expense_entity.h"

namespace brumelo {

namespace yearly_chart {
inline constexpr int columnWidth = 72;
inline constexpr int chartWidth = 12 * columnWidth;
inline constexpr int areaHeight = 202;
inline constexpr int boxHeight = 210;
inline constexpr int barsTop = 22;
inline constexpr int barChartHeight = 180;
inline constexpr int barsHeight = 156;
inline constexpr int monthLabelHeight = 24;
inline constexpr int barWidth = 20;
inline constexpr int touchedBarWidth = 24;
inline constexpr int barRadius = 4;
inline constexpr int labelRise = 18;
// The only categories with a colour of their own in the bars.
inline constexpr int topCategoryCount = 4;
}  // namespace yearly_chart

// 100,000 for a year without spending, else the largest month × 1.2 rounded up.
qint64 yearlyChartMaximum(const YearlyCategoryExpenseEntity& entity);

// The bars as a stacked chart draws them: one row of twelve amounts per top category (in the
// legend's order, bottom first), then the grey rest of the other categories. The rows of a month
// add up to its total.
struct YearlyBarSet {
  QString name;  // empty for the rest
  QColor color;
  std::vector<double> values;  // January first
};
std::vector<YearlyBarSet> yearlyBarSets(const YearlyCategoryExpenseEntity& entity);

// Bar tops of the months with spending, in chart-area pixels (x from the left of January's
// column, y from the top of the bars' drawing area); empty when fewer than two months spent.
std::vector<QPointF> barTopPoints(const YearlyCategoryExpenseEntity& entity, qint64 maximum);

// The horizontal scroll that puts `month`'s column in the middle of a view `visibleWidth` wide,
// held between 0 and `maximumScroll`.
int centredScroll(int month, int visibleWidth, int maximumScroll);

}  // namespace brumelo
