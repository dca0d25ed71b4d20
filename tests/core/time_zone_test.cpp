// Day bounds across daylight-saving changes, in zones that have them (the suite's own zone,
// Asia/Seoul, has none).
#include <gtest/gtest.h>

#include <QDateTime>
#include <ctime>
#include <optional>

#include "core/time_text.h"
#include "support/zone_scope.h"

namespace brumelo {
namespace {

using test::ZoneScope;

TEST(TimeZoneTest, DayBoundsFollowCalendarDatesAcrossDaylightSaving) {
  ZoneScope zone("America/New_York");
  // 2026-03-08 is 23 hours long there, 2026-11-01 is 25 hours long.
  const struct {
    QDate day;
    qint64 hours;
  } cases[] = {{QDate(2026, 3, 8), 23}, {QDate(2026, 11, 1), 25}, {QDate(2026, 6, 1), 24}};
  for (const auto& c : cases) {
    const QDateTime start = startOfLocalDay(c.day);
    const QDateTime next = startOfLocalDay(c.day.addDays(1));
    EXPECT_EQ(start.time(), QTime(0, 0)) << c.day.toString().toStdString();
    EXPECT_EQ(start.date(), c.day);
    EXPECT_EQ(start.secsTo(next), c.hours * 3600) << c.day.toString().toStdString();
  }
}

TEST(TimeZoneTest, DayWithoutAMidnightStartsAtItsFirstExistingMoment) {
  ZoneScope zone("America/Sao_Paulo");
  // Daylight saving began at midnight on 2018-11-04: the clock went from 23:59:59 to 01:00.
  const QDateTime start = startOfLocalDay(QDate(2018, 11, 4));
  EXPECT_EQ(start.date(), QDate(2018, 11, 4));
  EXPECT_EQ(start.time(), QTime(1, 0));
  EXPECT_EQ(startOfLocalDay(QDate(2018, 11, 3)).secsTo(start), 24 * 3600);
}

TEST(TimeZoneTest, TimeTextIsLocalWallClockTimeInADaylightSavingZone) {
  ZoneScope zone("Europe/Berlin");
  const QDateTime summer(QDate(2026, 7, 1), QTime(12, 30, 0, 250));
  EXPECT_EQ(formatTimeText(summer), QStringLiteral("2026-07-01T12:30:00.250"));
  EXPECT_EQ(parseTimeText(u"2026-07-01T10:30:00Z")->time(), QTime(12, 30));
  EXPECT_EQ(parseTimeText(u"2026-01-01T10:30:00Z")->time(), QTime(11, 30));
}

}  // namespace
}  // namespace brumelo
