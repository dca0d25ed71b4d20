#pragma once
// The month heatmap's grid and cell shades, worked out without a display. Weeks run Monday to
// Sunday; a row holds seven cells, empty outside the month.
#include <QDate>
#include <QHash>
#include <vector>

#include "features/statistics/domain/monthly_trend_entity.h"

namespace brumelo {

// How strongly a day cell is filled, from no spending to far above the average.
enum class HeatShade { empty, faint, half, full, hot };

struct HeatmapModel {
  int year = 0;
  int month = 1;
  int daysInMonth = 0;
  int firstWeekday = 1;  // of the 1st: Monday 1 … Sunday 7
  int rows = 0;
  QHash<int, qint64> amounts;  // day of the month → amount
  qint64 largest = 0;
  double average = 0;  // over the days with spending

  // The day shown in row `row`, column `column` (Monday 0), or 0 for an empty cell.
  int dayAt(int row, int column) const;
  qint64 amountOf(int day) const { return amounts.value(day, 0); }
  HeatShade shadeOf(int day) const;
  // Whether a day's number reads in the strong colour on its cell (above a positive average).
  bool emphasised(int day) const;
};

HeatmapModel heatmapModel(int year, int month, const std::vector<DailyTrendData>& days);

// The shade of an amount against the month's largest day and average of spending days; the first
// rule that holds wins: nothing spent, far above the average, no largest day, then by share.
HeatShade heatShade(qint64 amount, qint64 largest, double average);

}  // namespace brumelo
