// Day bounds are the local midnights Qt gives for each date, whatever the zone does to its clocks:
// days of 23 and 25 hours, changes at midnight itself and changes of half an hour.
#include "features/statistics/domain/day_bounds.h"

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "support/zone_scope.h"

namespace brumelo {
namespace {

TEST(DayBoundsTest, EveryBoundIsTheLocalMidnightOfItsDate) {
  const struct {
    const char* zone;
    QDate first;
    int days;
  } cases[] = {
      {"Asia/Seoul", QDate(2025, 1, 1), 365},           {"America/New_York", QDate(2026, 1, 1), 365},  // 2 a.m. changes
      {"America/Sao_Paulo", QDate(2018, 10, 1), 60},     // no midnight on 4 November 2018
      {"America/Havana", QDate(2025, 1, 1), 365},        // midnight forward, 1 a.m. back to midnight
      {"Asia/Beirut", QDate(2025, 1, 1), 365},           // midnight changes both ways
      {"Australia/Lord_Howe", QDate(2025, 1, 1), 365},   // half-hour changes
      {"America/Los_Angeles", QDate(1969, 12, 25), 14},  // across the epoch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    test::ZoneScope zone(c.zone);
    const DayBounds bounds(c.first, c.days);
    ASSERT_EQ(bounds.dayCount(), c.days);
    for (int i = 0; i < c.days; ++i) {
      const QDate date = c.first.addDays(i);
      const qint64 midnight = calendar::startOfDay(date).toMSecsSinceEpoch();
      ASSERT_EQ(bounds.start(i).toMSecsSinceEpoch(), midnight) << date.toString(Qt::ISODate).toStdString();
      EXPECT_EQ(bounds.date(i), date);
      EXPECT_EQ(bounds.indexOf(midnight), i);
      EXPECT_EQ(bounds.indexOf(midnight - 1), i - 1);
    }
    EXPECT_EQ(bounds.indexOf(calendar::startOfDay(c.first.addDays(c.days)).toMSecsSinceEpoch()), -1);
  }
}

TEST(DayBoundsTest, EachStartIsTheLocalValueQtMakesInTheZoneOfTheBounds) {
  // Each zone after the first reads some instants of the one before differently: London's summer
  // midnights are Lagos's too, both an hour ahead, but daylight saving time only in London; New
  // York changes its clocks in the fortnight.
  for (const char* name : {"Europe/London", "Africa/Lagos", "Europe/London", "America/New_York", "Asia/Seoul"}) {
    SCOPED_TRACE(name);
    test::ZoneScope zone(name);
    for (const QDate& first : {QDate(2025, 7, 1), QDate(2025, 10, 25)}) {
      const DayBounds bounds(first, 14);
      for (int i = 0; i < bounds.dayCount(); ++i) {
        const QDateTime start = bounds.start(i);
        const QDateTime made = QDateTime::fromMSecsSinceEpoch(start.toMSecsSinceEpoch());
        ASSERT_EQ(start, made) << i;
        EXPECT_EQ(start.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(start.date(), bounds.date(i));
        EXPECT_EQ(start.time(), made.time());
        EXPECT_EQ(start.offsetFromUtc(), made.offsetFromUtc());
        EXPECT_EQ(start.isDaylightTime(), made.isDaylightTime()) << start.date().toString(Qt::ISODate).toStdString();
      }
    }
  }
}

TEST(DayBoundsTest, NoDays) {
  const DayBounds bounds(QDate(2025, 1, 1), 0);
  EXPECT_EQ(bounds.dayCount(), 0);
  EXPECT_EQ(bounds.indexOf(calendar::localDateTime(2025, 1, 1).toMSecsSinceEpoch()), -1);
}

}  // namespace
}  // namespace brumelo
