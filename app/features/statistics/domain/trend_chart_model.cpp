#include "features/statistics/domain/trend_chart_model.h"

#include <algorithm>
#include <cmath>

namespace brumelo {

QString formatCompact(qint64 value) {
  if (value >= 10000) return QString::number(std::llround(static_cast<double>(value) / 10000.0)) + QStringLiteral("만");
  if (value < 1000) return QString::number(value);
  return QString::number(std::llround(static_cast<double>(value) / 1000.0)) + QStringLiteral("천");
}

std::vector<QPointF> trendSpots(const std::vector<DailyTrendData>& days, bool cumulative) {
  std::vector<QPointF> spots;
  spots.reserve(days.size());
  qint64 running = 0;
  for (const DailyTrendData& day : days) {
    running += day.amount;
    spots.emplace_back(day.date.date().day(), static_cast<double>(cumulative ? running : day.amount));
  }
  return spots;
}

double trendAxisTop(const std::vector<QPointF>& current, const std::vector<QPointF>& previous) {
  double largest = 0;
  for (const auto* line : {&current, &previous})
    for (const QPointF& point : *line) largest = std::max(largest, point.y());
  return std::max(largest * 1.15, 100.0);
}

bool trendLabelsDay(int day) { return day == 1 || (day > 0 && day % 5 == 0); }

double WeekdayPattern::axisTop() const { return std::max(largest * 1.2, 100.0); }

WeekdayPattern weekdayPattern(const std::vector<DailyTrendData>& days) {
  std::array<qint64, 7> sums{};
  std::array<int, 7> counts{};
  for (const DailyTrendData& day : days) {
    const int index = day.date.date().dayOfWeek() - 1;
    sums[index] += day.amount;
    ++counts[index];
  }
  WeekdayPattern pattern;
  for (int i = 0; i < 7; ++i) {
    pattern.averages[i] = counts[i] == 0 ? 0.0 : static_cast<double>(sums[i]) / counts[i];
    if (pattern.averages[i] > pattern.largest) {
      pattern.largest = pattern.averages[i];
      pattern.peak = i;
    }
  }
  return pattern;
}

const std::array<QString, 7>& koreanWeekdayNames() {
  static const std::array<QString, 7> names{QStringLiteral("월"), QStringLiteral("화"), QStringLiteral("수"),
                                            QStringLiteral("목"), QStringLiteral("금"), QStringLiteral("토"),
                                            QStringLiteral("일")};
  return names;
}

}  // namespace brumelo
