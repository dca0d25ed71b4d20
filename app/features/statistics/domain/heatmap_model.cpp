/*
 * Builds one month's calendar grid and colours its cells. heatmapModel fixes the geometry, the
 * amounts and the two yardsticks, largest and average, in one pass; shadeOf and emphasised then
 * judge single days against them.
 */
#include "features/statistics/domain/heatmap_model.h"

#include <algorithm>

#include "core/saturating_add.h"

namespace brumelo {

HeatShade heatShade(qint64 amount, qint64 largest, double average) {
  if (amount == 0) return HeatShade::empty;
  if (average > 0 && static_cast<double>(amount) > 1.5 * average) return HeatShade::hot;
  if (largest <= 0) return HeatShade::empty;
  const double share = static_cast<double>(amount) / static_cast<double>(largest);
  // Both limits are strict: with a largest day of 1000, 700 is half and 400 is faint.
  if (share > 0.7) return HeatShade::full;
  if (share > 0.4) return HeatShade::half;
  return HeatShade::faint;
}

HeatmapModel heatmapModel(int year, int month, const std::vector<DailyTrendData>& days) {
  HeatmapModel model;
  model.year = year;
  model.month = month;
  const QDate first(year, month, 1);
  model.daysInMonth = first.daysInMonth();
  model.firstWeekday = first.dayOfWeek();
  // Adding 6 rounds the division up: a 31-day month starting on Saturday gives (6 + 31 - 1 + 6) /
  // 7 = 6 rows.
  model.rows = (model.firstWeekday + model.daysInMonth - 1 + 6) / 7;
  qint64 spentSum = 0;
  int spentDays = 0;
  for (const DailyTrendData& day : days) {
    model.amounts.insert(day.date.date().day(), day.amount);
    model.largest = std::max(model.largest, day.amount);
    if (day.amount > 0) {
      spentSum = saturatingAdd(spentSum, day.amount);
      ++spentDays;
    }
  }
  model.average = spentDays == 0 ? 0.0 : static_cast<double>(spentSum) / spentDays;
  return model;
}

int HeatmapModel::dayAt(int row, int column) const {
  // For a 1st on Saturday (6), row 0 column 5 gives 5 - 6 + 2 = 1.
  const int day = row * 7 + column - firstWeekday + 2;
  return day < 1 || day > daysInMonth ? 0 : day;
}

HeatShade HeatmapModel::shadeOf(int day) const { return heatShade(amountOf(day), largest, average); }

bool HeatmapModel::emphasised(int day) const { return average > 0 && static_cast<double>(amountOf(day)) > average; }

}  // namespace brumelo
