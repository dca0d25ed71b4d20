/*
 * Checks the weekly summary's pure functions: the chart's scale and bar tones, the card texts, and
 * the week arithmetic with its labels. The week tests work on calendar dates in a fixed time zone,
 * because a week there is not always 168 hours long.
 */
#include "features/statistics/domain/weekly_chart_model.h"

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "support/zone_scope.h"

namespace brumelo {
namespace {

// These tests look at amounts alone, so the dates are left invalid.
std::vector<DailyExpenseData> week(const std::vector<qint64>& amounts) {
  std::vector<DailyExpenseData> days;
  for (qint64 amount : amounts) days.push_back({QDateTime(), amount, 1});
  return days;
}

TEST(WeeklyChartModelTest, ScaleAndBarTones) {
  // The top is the largest amount times 1.2, so 5000 gives 6000; a week of zeros or an empty list
  // gives 10000.
  EXPECT_DOUBLE_EQ(weeklyMaxY(week({0, 0, 0, 0, 0, 0, 0})), 10000);
  EXPECT_DOUBLE_EQ(weeklyMaxY(week({1000, 5000, 0, 0, 0, 0, 0})), 6000);
  EXPECT_DOUBLE_EQ(weeklyMaxY({}), 10000);

  // The picked bar wins over today's; today's over the rest.
  EXPECT_EQ(weeklyBarTone(2, 2, true), WeeklyBarTone::selected);
  EXPECT_EQ(weeklyBarTone(2, 2, false), WeeklyBarTone::selected);
  EXPECT_EQ(weeklyBarTone(4, 2, true), WeeklyBarTone::today);
  EXPECT_EQ(weeklyBarTone(4, std::nullopt, true), WeeklyBarTone::today);
  EXPECT_EQ(weeklyBarTone(5, 2, false), WeeklyBarTone::normal);
}

// The cards put the symbol after the digits for every currency, unlike the formatter.
TEST(WeeklyChartModelTest, CardAmountsAndRange) {
  EXPECT_EQ(weeklyCardAmount(12340, KrwConfig()), QStringLiteral("12,340원"));
  EXPECT_EQ(weeklyCardAmount(1234, UsdConfig()), QStringLiteral("1,234$"));
  EXPECT_EQ(weeklyCardAmount(1234567, JpyConfig()), QStringLiteral("1,234,567円"));
  EXPECT_EQ(weeklyCardAmount(0, KrwConfig()), QStringLiteral("0원"));
  EXPECT_EQ(weekRangeText(QDate(2026, 3, 30), QDate(2026, 4, 5)), QStringLiteral("3/30 - 4/5"));
}

TEST(WeeklyChartModelTest, WeeksCountByCalendarDaysAcrossADaylightSavingChange) {
  // The week from 2 to 9 March lasts 167 hours here. Going back a fixed 168 hours from midnight on
  // the 9th would land at 23:00 on 1 March, in the wrong week.
  test::ZoneScope zone("America/New_York");  // clocks go forward on Sunday 8 March 2026
  const QDate today(2026, 3, 9);
  const QDateTime thisWeek = calendar::startOfDay(mondayOf(today));

  const QDateTime previous = weekStartMovedBy(thisWeek, -1);
  EXPECT_EQ(previous, calendar::localDateTime(2026, 3, 2));
  EXPECT_EQ(previous.time(), QTime(0, 0));
  EXPECT_EQ(weekStartMovedBy(previous, 1), thisWeek);

  // From Monday 9 March back to 2 February is 35 days, so 5 weeks. The current week and a future
  // one, counted as -1, have an empty label.
  const struct {
    QDate weekStart;
    int weeks;
    const char* ko;
    const char* ja;
    const char* en;
  } cases[] = {
      {QDate(2026, 3, 9), 0, "", "", ""},
      {QDate(2026, 3, 2), 1, "지난 주", "先週", "Last week"},
      {QDate(2026, 2, 2), 5, "5주 전", "5週間前", "5w ago"},
      {QDate(2026, 3, 16), -1, "", "", ""},
  };
  for (const auto& c : cases) {
    const int weeks = weeksBeforeThisWeek(c.weekStart, today);
    EXPECT_EQ(weeks, c.weeks) << c.weekStart.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(weekAgoLabel(weeks, AppLanguage::ko), QString::fromUtf8(c.ko));
    EXPECT_EQ(weekAgoLabel(weeks, AppLanguage::ja), QString::fromUtf8(c.ja));
    EXPECT_EQ(weekAgoLabel(weeks, AppLanguage::en), QString::fromUtf8(c.en));
  }
  // A Sunday still belongs to the week that began the Monday before.
  EXPECT_EQ(mondayOf(QDate(2026, 3, 8)), QDate(2026, 3, 2));
}

}  // namespace
}  // namespace brumelo
