#pragma once
// The numbers of the category charts, worked out without a display: the tab's small donut with
// its grouped rest, the analysis donut's labels, the budget pills and the detail chart's labels.
#include <QColor>
#include <QString>
#include <vector>

#include "features/statistics/domain/category_analysis_item.h"
#include "features/statistics/domain/category_spending.h"

namespace brumelo {

// The tab's category donut: the four largest categories in the palette's colours, the rest as one
// grey group.
struct MiniDonutSlice {
  QString label;
  qint64 amount = 0;
  double fraction = 0;
  QColor color;
  bool isGroup = false;
};
struct MiniDonut {
  std::vector<MiniDonutSlice> slices;
  std::vector<CategorySpending> grouped;  // the categories in the grey group, in list order
};
MiniDonut miniDonut(const std::vector<CategorySpending>& categories);

// The analysis screen's colour of the category at `index` (ten colours, round again).
QColor analysisCategoryColor(std::size_t index);

// Whether a donut section of this share (a fraction) carries its percentage: from 5 %.
bool donutSectionLabelled(double share);

// The budget pill's status, by the item's usage: over from 100 %, warning from 80 %.
enum class BudgetStatus { within, warning, over };
BudgetStatus budgetStatus(const CategoryAnalysisItem& item);

// The detail chart labels every day up to 7 days, every 2nd up to 14, every 3rd up to 21, else
// every 5th, counted from the first day; dots on the points below 15 days.
int detailLabelStep(int dayCount);
bool detailLabelsIndex(int index, int dayCount);
inline bool detailShowsDots(int dayCount) { return dayCount < 15; }
// The grid step of the detail chart: a quarter of the largest day, 1 below 1.
double detailGridStep(qint64 largest);

}  // namespace brumelo
