/*
 * Prepares the numbers behind the trend and weekday charts: points, axis tops, grid lines and
 * short labels. Daily amounts become points, the tallest point sets the axis top, and the grid
 * lines are fitted below that top. Grid values are held to ones formatCompact can write exactly,
 * so its thresholds and those of compactIsExact must change together.
 */
#include "features/statistics/domain/trend_chart_model.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/saturating_add.h"

namespace brumelo {

QString formatCompact(qint64 value) {
  if (value >= 10000) return QString::number(roundedAmount(static_cast<double>(value) / 10000.0)) + QStringLiteral("만");
  if (value < 1000) return QString::number(value);
  return QString::number(roundedAmount(static_cast<double>(value) / 1000.0)) + QStringLiteral("천");
}

// The day of the month is the x value, so two months lie over each other. Amounts of 100, 0 and 50
// give 100, 100 and 150 when cumulative.
std::vector<QPointF> trendSpots(const std::vector<DailyTrendData>& days, bool cumulative) {
  std::vector<QPointF> spots;
  spots.reserve(days.size());
  qint64 running = 0;
  for (const DailyTrendData& day : days) {
    running = saturatingAdd(running, day.amount);
    spots.emplace_back(day.date.date().day(), static_cast<double>(cumulative ? running : day.amount));
  }
  return spots;
}

double trendAxisTop(const std::vector<QPointF>& current, const std::vector<QPointF>& previous) {
  double largest = 0;
  for (const auto* line : {&current, &previous})
    for (const QPointF& point : *line) largest = std::max(largest, point.y());
  // Leaves 15% of headroom, and the floor of 100 gives a month without spending a usable axis.
  return std::max(largest * 1.15, 100.0);
}

namespace {

// Whether formatCompact writes `value` without rounding it.
bool compactIsExact(qint64 value) {
  if (value >= 10000) return value % 10000 == 0;
  if (value >= 1000) return value % 1000 == 0;
  return true;
}

}  // namespace

// Takes the smallest step whose fourth multiple reaches the top and whose lines all have exact
// labels. For a top of 9,000, 2,500 is wide enough but not a whole thousand, so 5,000 is taken and
// gives one line. Without a fitting step the list is empty.
std::vector<qint64> trendGridLines(double top) {
  if (!(top > 0)) return {};
  // 1, 2, 2.5 and 5 times a power of ten (in tenths), from 10 upward.
  constexpr std::array<qint64, 4> kMantissas = {10, 20, 25, 50};
  // This bound keeps the largest step, 50 times the last power, within 64 bits.
  for (qint64 power = 1; power <= qint64(100'000'000'000'000'000); power *= 10) {
    for (const qint64 mantissa : kMantissas) {
      const qint64 step = mantissa * power;
      if (static_cast<double>(step) * 4 < top) continue;
      std::vector<qint64> lines;
      bool exact = true;
      for (qint64 value = step; static_cast<double>(value) < top && lines.size() < 3;
           value = saturatingAdd(value, step)) {
        exact = exact && compactIsExact(value);
        lines.push_back(value);
      }
      if (exact) return lines;
    }
  }
  return {};
}

// Day 0 needs its own check because it also divides by 5.
bool trendLabelsDay(int day) { return day == 1 || (day > 0 && day % 5 == 0); }

double WeekdayPattern::axisTop() const { return std::max(largest * 1.2, 100.0); }

// Averages over all the days given for a weekday, including those with an amount of 0. Dates must
// be valid, as the weekday becomes an array index with Monday at 0.
WeekdayPattern weekdayPattern(const std::vector<DailyTrendData>& days) {
  std::array<qint64, 7> sums{};
  std::array<int, 7> counts{};
  for (const DailyTrendData& day : days) {
    const int index = day.date.date().dayOfWeek() - 1;
    sums[index] = saturatingAdd(sums[index], day.amount);
    ++counts[index];
  }
  WeekdayPattern pattern;
  for (int i = 0; i < 7; ++i) {
    pattern.averages[i] = counts[i] == 0 ? 0.0 : static_cast<double>(sums[i]) / counts[i];
    // The strict comparison lets the earlier weekday win a tie.
    if (pattern.averages[i] > pattern.largest) {
      pattern.largest = pattern.averages[i];
      pattern.peak = i;
    }
  }
  return pattern;
}

// Monday first, in the same index order as the averages of weekdayPattern.
const std::array<QString, 7>& koreanWeekdayNames() {
  static const std::array<QString, 7> names{QStringLiteral("월"), QStringLiteral("화"), QStringLiteral("수"),
                                            QStringLiteral("목"), QStringLiteral("금"), QStringLiteral("토"),
                                            QStringLiteral("일")};
  return names;
}

}  // namespace brumelo
