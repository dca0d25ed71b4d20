/*
 * Checks date arithmetic that carries out-of-range parts into the neighbouring unit, and the spans
 * of local days and months. The last test sets the local zone through ZoneScope, because its
 * numbers hold only where the clock changes that day.
 */
#include "core/calendar.h"

#include <gtest/gtest.h>

#include "support/zone_scope.h"

namespace brumelo {
namespace {

using namespace calendar;

TEST(CalendarTest, YearMonthAndDayNormalise) {
  // Month 0 is December of the year before and day 0 the last day of the month before; 31 February
  // 2026 runs three days past the 28th, to 3 March.
  const struct {
    int year, month, day;
    QDate expected;
  } cases[] = {
      {2026, 13, 1, QDate(2027, 1, 1)},  {2026, 0, 1, QDate(2025, 12, 1)}, {2026, -1, 15, QDate(2025, 11, 15)},
      {2026, 3, 0, QDate(2026, 2, 28)},  {2024, 3, 0, QDate(2024, 2, 29)}, {2026, 1, 0, QDate(2025, 12, 31)},
      {2026, 12, 32, QDate(2027, 1, 1)}, {2026, 25, 1, QDate(2028, 1, 1)}, {2026, 2, 31, QDate(2026, 3, 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalizedDate(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month << "-" << c.day;
  }
  EXPECT_EQ(lastDayOfMonth(2026, 12), QDate(2026, 12, 31));
  EXPECT_EQ(lastDayOfMonth(2026, 2), QDate(2026, 2, 28));
  EXPECT_EQ(monthStart(QDate(2026, 1, 31), -1), QDate(2025, 12, 1));
  EXPECT_EQ(monthStart(QDate(2026, 11, 30), 2), QDate(2027, 1, 1));
}

TEST(CalendarTest, HoursRunIntoTheNextDayAndMonthsCarryTheirYear) {
  EXPECT_EQ(localDateTime(2026, 3, 31, 25), QDateTime(QDate(2026, 4, 1), QTime(1, 0)));
  EXPECT_EQ(localDateTime(2026, 4, 0, 23, 59, 59), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
  EXPECT_EQ(localDateTime(2026, 1, 1, 0, -1), QDateTime(QDate(2025, 12, 31), QTime(23, 59)));
  EXPECT_EQ(yearMonth(2026, 0), 202512);
  EXPECT_EQ(yearMonth(QDate(2026, 3, 9)), 202603);
  EXPECT_EQ(fromYearMonth(202512), QDate(2025, 12, 1));
  // Here month 00 is not carried into the year before, unlike in yearMonth(2026, 0).
  EXPECT_FALSE(fromYearMonth(202600).isValid());
}

TEST(CalendarTest, SpansAreHalfOpenBetweenLocalMidnightsAcrossDaylightSaving) {
  {
    test::ZoneScope zone("America/Sao_Paulo");  // midnight skipped on 2018-11-04
    const Span day = daySpan(QDate(2018, 11, 4));
    EXPECT_TRUE(day.start.isValid());
    EXPECT_EQ(day.start.date(), QDate(2018, 11, 4));
    // The day starts at 01:00 and so lasts 23 hours; adding a fixed 24 would overshoot the next
    // midnight.
    EXPECT_EQ(day.start.msecsTo(day.end), 23LL * 3600 * 1000);
    // 00:30 does not exist on this day, yet the result must be a valid time.
    EXPECT_TRUE(localDateTime(2018, 11, 4, 0, 30).isValid());
    EXPECT_EQ(daysBetween(QDate(2018, 11, 3), QDate(2018, 11, 5)), 2);
    const Span month = monthSpan(2018, 11);
    EXPECT_TRUE(month.contains(day.start));
    EXPECT_FALSE(month.contains(month.end));
    EXPECT_EQ(month.end.date(), QDate(2018, 12, 1));
  }
}

}  // namespace
}  // namespace brumelo
