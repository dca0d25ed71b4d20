#pragma once
// The numbers of the statistics tab's day-by-day panels, worked out without a display: the line
// chart's points, axis top and labels, and the weekday pattern's averages.
#include <QPointF>
#include <QString>
#include <array>
#include <vector>

#include "features/statistics/domain/monthly_trend_entity.h"

namespace brumelo {

// Axis labels in the Korean units used whatever the currency: 26000 → "3만", 2400 → "2천",
// 999 → "999".
QString formatCompact(qint64 value);

// x = day of the month; y = the day's amount, or the running total when `cumulative`.
std::vector<QPointF> trendSpots(const std::vector<DailyTrendData>& days, bool cumulative);

// 1.15 × the largest y of both lines, at least 100.
double trendAxisTop(const std::vector<QPointF>& current, const std::vector<QPointF>& previous);

// The values of the labelled grid lines under an axis `top`: equal steps of a round size from 0,
// at most three, each a value formatCompact writes exactly (so a line labelled "2만" stands at
// 20,000). The smallest such step of at least a quarter of the top is taken.
std::vector<qint64> trendGridLines(double top);

// Whether the bottom axis names `day`: the 1st and every day divisible by 5.
bool trendLabelsDay(int day);

// The month before `month` (12 for January).
inline int previousMonthNumber(int month) { return month == 1 ? 12 : month - 1; }

// The average spending per weekday, Monday first, over the days of the list (days without
// spending count); `peak` is the first weekday with the largest average.
struct WeekdayPattern {
  std::array<double, 7> averages{};
  int peak = 0;
  double largest = 0;
  // 1.2 × the largest average, at least 100.
  double axisTop() const;
};
WeekdayPattern weekdayPattern(const std::vector<DailyTrendData>& days);

// "월" … "일", Monday first.
const std::array<QString, 7>& koreanWeekdayNames();

}  // namespace brumelo
