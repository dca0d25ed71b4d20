/*
 * Checks how a six-character pairing code is split, linked and spoken, and how a countdown label
 * words and colours the time left. The countdown gets its expiry, its clock and its tick source
 * from the test, so results do not depend on real time. Text and colour are read straight after
 * construction, and again after a test moves the clock and then fires a tick, which is when the
 * label reads the clock anew.
 */
#include <gtest/gtest.h>

#include "features/account/presentation/pairing_code_view.h"
#include "features/account/presentation/pairing_countdown.h"
#include "session_screen_fixture.h"
#include "support/manual_ticks.h"

namespace brumelo::test {
namespace {

const QColor kTeal = QColor::fromRgba(0xFF00B4B4);
const QColor kRed = QColor::fromRgba(0xFFEF4444);

TEST(PairingCodeFormatTest, OnlySixCharacterCodesAreSplit) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"ABCDEF", "ABC DEF"}, {"123456", "123 456"}, {"ABCDE", "ABCDE"}, {"ABCDEFG", "ABCDEFG"}, {"", ""}};
  for (const auto& [code, shown] : cases) EXPECT_EQ(formatPairingCode(code), shown) << code.toStdString();
  EXPECT_EQ(pairingLink("ABCDEF"), "brumelo://pair?code=ABCDEF");
}

TEST(PairingCountdownTest, TextAndColourByTimeLeft) {
  const QDateTime now(QDate(2026, 3, 14), QTime(10, 0));
  struct Case {
    qint64 msecsLeft;
    QString text;
    QColor color;
  };
  // Part seconds are dropped: 299,500 ms shows 04:59, and 29,999 ms counts as 29 seconds, the
  // first red value below 30. Negative time reads as zero. Long times stop at 9,999 seconds, which
  // is 166:39, so a whole day shows the same text.
  const std::vector<Case> cases = {
      {299'500, "04:59", kTeal}, {30'000, "00:30", kTeal}, {29'999, "00:29", kRed},      {7'000, "00:07", kRed},
      {0, "00:00", kRed},        {-5'000, "00:00", kRed},  {9'999'000, "166:39", kTeal}, {86'400'000, "166:39", kTeal},
  };
  for (const Case& c : cases) {
    // The tick interval of an hour keeps ticks out of the way: what is read is what the
    // constructor set.
    const PairingCountdown countdown(
        now.addMSecs(c.msecsLeft), [now] { return now; }, std::chrono::hours(1));
    EXPECT_EQ(countdown.text(), c.text) << c.msecsLeft;
    EXPECT_EQ(countdown.color(), c.color) << c.msecsLeft;
    EXPECT_EQ(countdown.textFormat(), Qt::PlainText);
  }
}

// A screen reader says the code character by character and the time left in words.
TEST(PairingCountdownTest, AScreenReaderHearsTheCodeAndTheTimeLeftInWords) {
  EXPECT_EQ(spokenPairingCode("XYZ789"), "X Y Z 7 8 9");
  // A code already split for display must not gain a double gap, so its own space is dropped
  // before the characters are spaced out.
  EXPECT_EQ(spokenPairingCode("ABC DEF"), "A B C D E F");
  struct Case {
    QLocale::Language language;
    int seconds;
    QString spoken;
  };
  // The minutes are left out below 60 seconds, but the seconds stay even at zero. English picks
  // singular or plural for each part: 61 gives "1 minute 1 second".
  const std::vector<Case> cases = {
      {QLocale::Korean, 299, "남은 시간 4분 59초"},         {QLocale::Korean, 7, "남은 시간 7초"},
      {QLocale::Japanese, 100, "残り時間 1分40秒"},          {QLocale::Japanese, 0, "残り時間 0秒"},
      {QLocale::English, 61, "Time left: 1 minute 1 second"}, {QLocale::English, 130, "Time left: 2 minutes 10 seconds"},
      {QLocale::English, 1, "Time left: 1 second"},
  };
  for (const Case& c : cases) {
    // The wording follows the locale of the widget passed in, not the application's.
    QWidget context;
    context.setLocale(QLocale(c.language));
    EXPECT_EQ(PairingCountdown::spokenText(c.seconds, &context), c.spoken) << c.seconds;
  }
  const QDateTime now(QDate(2026, 3, 14), QTime(10, 0));
  QWidget english;
  english.setLocale(QLocale(QLocale::English));
  const PairingCountdown countdown(
      now.addSecs(100), [now] { return now; }, std::chrono::hours(1), timerTickers(), &english);
  EXPECT_EQ(countdown.accessibleName(), "Time left: 1 minute 40 seconds");
}

TEST(PairingCountdownTest, TicksWithTheClockAndStaysAtZeroAfterExpiry) {
  QDateTime now(QDate(2026, 3, 14), QTime(10, 0));
  ManualTicks ticks;
  // The clock captures `now` by reference, so later changes to it reach the countdown; a copy
  // would freeze it at 00:40.
  const PairingCountdown countdown(
      now.addSecs(40), [&now] { return now; }, std::chrono::seconds(1), ticks.factory());
  EXPECT_EQ(countdown.text(), "00:40");
  now = now.addSecs(11);
  ticks.fire();
  EXPECT_EQ(countdown.text(), "00:29");
  EXPECT_EQ(countdown.color(), kRed);
  // The expiry is now 31 seconds in the past, and the text must stop at zero instead of counting
  // on below it.
  now = now.addSecs(60);
  ticks.fire();
  EXPECT_EQ(countdown.text(), "00:00");
  now = now.addSecs(60);
  ticks.fire();
  EXPECT_EQ(countdown.text(), "00:00");
  EXPECT_EQ(countdown.color(), kRed);
}

}  // namespace
}  // namespace brumelo::test
