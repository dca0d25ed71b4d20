/*
 * Checks how a named period becomes a start and an end, how many days a range covers, and how it
 * is written in Korean. The current time is passed in as a function, so each case fixes its own
 * now. Ranges run from midnight to 23:59:59 of the last day, and days are counted as calendar
 * dates, not as blocks of 24 hours.
 */
#include "features/statistics/domain/date_range_helper.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/calendar.h"
#include "support/zone_scope.h"

namespace brumelo {
namespace {

using calendar::localDateTime;
using statistics::PeriodFilter;

TEST(DateRangeHelperTest, RangesOfThePeriods) {
  const DateRange custom{localDateTime(2026, 2, 3), localDateTime(2026, 2, 9, 12)};
  const struct {
    const char* name;
    QDateTime now;
    PeriodFilter filter;
    DateRange expected;
  } cases[] = {
      {"week asked on a Sunday",
       localDateTime(2026, 3, 15, 22),
       PeriodFilter::thisWeek,
       {localDateTime(2026, 3, 9), localDateTime(2026, 3, 15, 23, 59, 59)}},
      {"week across two months",
       localDateTime(2026, 7, 1, 8),
       PeriodFilter::thisWeek,
       {localDateTime(2026, 6, 29), localDateTime(2026, 7, 5, 23, 59, 59)}},
      {"this February",
       localDateTime(2026, 2, 28, 23, 59),
       PeriodFilter::thisMonth,
       {localDateTime(2026, 2, 1), localDateTime(2026, 2, 28, 23, 59, 59)}},
      {"last month in January",
       localDateTime(2026, 1, 1),
       PeriodFilter::lastMonth,
       {localDateTime(2025, 12, 1), localDateTime(2025, 12, 31, 23, 59, 59)}},
  };
  for (const auto& c : cases) {
    const DateRangeHelper helper([&] { return c.now; });
    EXPECT_EQ(helper.getRange(c.filter), c.expected) << c.name;
    // A custom range comes back untouched: its end stays at 12:00 and is not moved to the end of
    // the day.
    EXPECT_EQ(helper.getRange(PeriodFilter::custom, custom), custom) << c.name;
  }
  const DateRangeHelper helper([] { return localDateTime(2026, 3, 15); });
  EXPECT_THROW(helper.getRange(PeriodFilter::custom), std::invalid_argument);
}

TEST(DateRangeHelperTest, DaysAreCalendarDates) {
  const struct {
    const char* name;
    DateRange range;
    // Counts the dates a range touches: 22:00 to 01:00 is three hours but two days. Times matter
    // too, as a range ending an hour before it starts on the same date has 0 days, not 1.
    qint64 days;
  } cases[] = {
      {"a week", {localDateTime(2026, 3, 9), localDateTime(2026, 3, 15, 23, 59, 59)}, 7},
      {"a February", {localDateTime(2026, 2, 1), localDateTime(2026, 2, 28, 23, 59, 59)}, 28},
      {"less than 24 hours over two dates", {localDateTime(2026, 3, 9, 22), localDateTime(2026, 3, 10, 1)}, 2},
      {"one instant", {localDateTime(2026, 3, 9, 12), localDateTime(2026, 3, 9, 12)}, 1},
      {"ending before it starts", {localDateTime(2026, 3, 9, 12), localDateTime(2026, 3, 9, 11)}, 0},
      {"ending dates before it starts", {localDateTime(2026, 3, 9), localDateTime(2026, 3, 1)}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DateRangeHelper::getDaysInRange(c.range), c.days) << c.name;
}

TEST(DateRangeHelperTest, AWeekAcrossTheAutumnChangeHasSevenDays) {
  test::ZoneScope zone("America/New_York");
  // 1 November 2026 is 25 hours long there.
  const DateRange week{localDateTime(2026, 10, 26), localDateTime(2026, 11, 1, 23, 59, 59)};
  // The week lasts 169 hours less a second, so dividing by 24 hours and rounding up would give 8.
  EXPECT_EQ(DateRangeHelper::getDaysInRange(week), 7);
}

// Parts shared by both ends are left out: the month is written once within a month, and the years
// appear when they differ.
TEST(DateRangeHelperTest, KoreanCaptions) {
  const struct {
    DateRange range;
    const char* text;
  } cases[] = {
      {{localDateTime(2026, 3, 1), localDateTime(2026, 3, 31, 23, 59, 59)}, "3월 1일 ~ 31일"},
      {{localDateTime(2026, 6, 29), localDateTime(2026, 7, 5, 23, 59, 59)}, "6월 29일 ~ 7월 5일"},
      {{localDateTime(2025, 12, 29), localDateTime(2026, 1, 4, 23, 59, 59)}, "2025년 12월 29일 ~ 2026년 1월 4일"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateRangeHelper::formatRange(c.range), QString::fromUtf8(c.text));
}

}  // namespace
}  // namespace brumelo
