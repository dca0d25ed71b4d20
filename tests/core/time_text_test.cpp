/*
 * Pins down both directions of the time text conversion: formatting gives local wall-clock time
 * with three millisecond digits and no zone, and parsing brings a range of accepted forms back to
 * local time. The expected values for inputs with a zone hold only while the process runs at
 * +09:00. Accepted and rejected texts alike also go through the UTF-8 entry point, which must
 * agree with the QString one.
 */
#include "core/time_text.h"

#include <gtest/gtest.h>

namespace brumelo {
namespace {

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

TEST(TimeTextTest, FormatsLocalTimeWithMillisecondsAndNoZone) {
  EXPECT_EQ(formatTimeText(local(2025, 3, 4, 9, 15, 2, 123)), "2025-03-04T09:15:02.123");
  EXPECT_EQ(formatTimeText(local(2020, 1, 1)), "2020-01-01T00:00:00.000");
  // A UTC instant is written as the local time of that instant (Asia/Seoul, +09:00).
  EXPECT_EQ(formatTimeText(QDateTime(QDate(2025, 3, 4), QTime(0, 15, 2), Qt::UTC)), "2025-03-04T09:15:02.000");
}

TEST(TimeTextTest, ParsesEveryAcceptedForm) {
  const struct {
    const char* text;
    QDateTime expected;
  } cases[] = {
      {"2025-03-04T09:15:02.123", local(2025, 3, 4, 9, 15, 2, 123)},
      {"2025-03-04 09:15:02", local(2025, 3, 4, 9, 15, 2)},  // SQLite's datetime('now') form
      {"2025-03-04T09:15:02.123456", local(2025, 3, 4, 9, 15, 2, 123)},
      {"2025-03-04T09:15:02.5", local(2025, 3, 4, 9, 15, 2, 500)},
      {"2025-03-04", local(2025, 3, 4)},
      {"2025-03-04T09:15", local(2025, 3, 4, 9, 15)},
      {"2025-03-04T00:15:02.000Z", local(2025, 3, 4, 9, 15, 2)},
      {"2025-03-04T09:15:02+09:00", local(2025, 3, 4, 9, 15, 2)},
      {"2025-03-04T09:15:02-0100", local(2025, 3, 4, 19, 15, 2)},
      {"2025-03-03T23:00:00+00", local(2025, 3, 4, 8, 0, 0)},
  };
  for (const auto& c : cases) {
    const auto parsed = parseTimeText(QString::fromLatin1(c.text));
    ASSERT_TRUE(parsed.has_value()) << c.text;
    // Epoch milliseconds compare the instant itself: 09:15:02-0100 is 10:15:02 UTC, so 19:15:02
    // local. Equality of QDateTime ignores the time spec, which is why it gets its own check.
    EXPECT_EQ(parsed->toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch()) << c.text;
    EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime) << c.text;
    EXPECT_EQ(parseUtf8TimeText(c.text), parsed) << c.text;
  }
}

TEST(TimeTextTest, RejectsMalformedText) {
  for (const char* text : {"", "abc", "2025-3-4", "2025-13-01", "2025-02-30", "2025-03-04T25:00",
                           "2025-03-04T09:15:02.", "2025-03-04T09:15:02junk", "2025-03-04X09:15", "12345"}) {
    EXPECT_FALSE(parseTimeText(QString::fromLatin1(text)).has_value()) << text;
    EXPECT_FALSE(parseUtf8TimeText(text).has_value()) << text;
  }
}

TEST(TimeTextTest, WrittenTextReadsBackToTheSameInstant) {
  // Every field sits at its maximum, so rounding up a millisecond would roll over into 2025.
  const QDateTime time = local(2024, 12, 31, 23, 59, 59, 999);
  EXPECT_EQ(parseTimeText(formatTimeText(time)), time);
}

}  // namespace
}  // namespace brumelo
