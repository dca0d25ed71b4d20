/*
 * Checks the evening budget figure and the alarm callbacks that show notifications and ask for
 * their next run. Pure arithmetic is tested on plain values first; the remaining tests fill a
 * ledger and a preference store, hand both to a callback through an AlarmContext, and read back
 * what a recording platform, a recording scheduler and the captured log received. The fixture's
 * current time is shared by the direct calculations and the callbacks, so a test sets it before
 * running either.
 */
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/preference_store.h"
#include "data/database.h"
#include "features/notification/domain/alarm_budget.h"
#include "features/notification/domain/alarm_callbacks.h"
#include "features/notification/domain/alarm_service.h"
#include "recording_notification_platform.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/log_capture.h"
#include "support/zone_scope.h"

namespace brumelo {
namespace {

using calendar::localDateTime;

TEST(RemainingBudgetTest, SpreadsWhatIsLeftBeforeTodayOverTheDaysLeftLessTodaysSpending) {
  struct Case {
    const char* name;
    // monthSpent includes todaySpent, so the spending before today is their difference: 120000 −
    // 20000 = 100000 in the first case.
    qint64 monthly, monthSpent;
    QDateTime now;
    qint64 todaySpent, fixed, expected;
  };
  // The last day keeps 100000 − (60000 − 10000) = 50000 for one day, less today's 10000. The two
  // rounding cases are 10 / 30, which gives 0, and 45 / 10 = 4.5, which gives 5.
  const Case cases[] = {
      // 300000 − 50000 − 100000 = 150000 over the 10 days from the 21st of a 30-day month.
      {"worked example", 300000, 120000, localDateTime(2025, 4, 21, 20, 0), 20000, 50000, -5000},
      {"last day divides by one", 100000, 60000, localDateTime(2025, 4, 30, 20, 0), 10000, 0, 40000},
      {"nothing available", 100000, 110000, localDateTime(2025, 4, 30, 20, 0), 10000, 0, -10000},
      {"allowance rounds to zero", 10, 0, localDateTime(2025, 4, 1, 8, 0), 0, 0, 0},
      {"halves away from zero", 45, 0, localDateTime(2025, 4, 21, 8, 0), 0, 0, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calculateRemainingBudgetFromValues(c.monthly, c.monthSpent, c.now, c.todaySpent, c.fixed), c.expected)
        << c.name;
  }
}

// Records which alarms asked for their next time, and at what time of day.
class RecordingAlarms final : public AlarmService {
 public:
  // One entry per request, in call order: the id alone when no time is given, as in "104",
  // otherwise id and time, as in "102 20:00".
  QStringList asked;
  QCoro::Task<> scheduleNext(int alarmId, std::optional<QTime> time) override {
    asked << QString::number(alarmId) + (time ? u' ' + time->toString(QStringLiteral("HH:mm")) : QString());
    co_return;
  }
};

class AlarmTest : public test::LedgerTest {
 protected:
  QDateTime now = localDateTime(2025, 1, 21, 20, 0);
  test::RecordingNotificationPlatform platform;
  RecordingAlarms alarms;
  // The path comes from the base fixture, which is constructed before this member.
  PreferenceStore preferences{support_.path() + QStringLiteral("/prefs.json")};

  // The context borrows the fixture's members by pointer, and its clock reads `now` through
  // `this`, so a later change to `now` reaches the callback.
  AlarmContext context() {
    return AlarmContext{&helper(), &preferences,           &platform,
                        &alarms,   [this] { return now; }, DeviceLocale{QStringLiteral("en_US"), {}}};
  }
  // The date is stored as epoch milliseconds of a local time, so the month a row falls in depends
  // on the zone in force.
  void expense(qint64 amount, const QDateTime& when, bool fixed = false) {
    db().execute(QStringLiteral("INSERT INTO expenses (store, amount, categoryId, date, is_fixed_expense) "
                                "VALUES ('s', ?, 'food', ?, ?)"),
                 {amount, when.toMSecsSinceEpoch(), fixed});
  }
  // `skipped` is bound as it is: a null for no skipped months, or text such as "[202501]" listing
  // months as year and month digits.
  void fixedExpense(const QString& id, qint64 amount, SqlValue skipped) {
    db().execute(QStringLiteral("INSERT INTO fixed_expenses (id, name, amount, payment_day, created_at, "
                                "skipped_months) VALUES (?, 'rent', ?, 1, 0, ?)"),
                 {id, amount, std::move(skipped)});
  }
  void budget(qint64 monthly) {
    db().execute(QStringLiteral("INSERT INTO budgets (monthly_budget) VALUES (?)"), {monthly});
  }
  void gifticon(const QString& id, const QString& expiry, const char* name = "Latte") {
    db().execute(QStringLiteral("INSERT INTO gifticons (id, image_path, product_name, brand, expiry_date) "
                                "VALUES (?, 'a.png', ?, 'Cafe', ?)"),
                 {id, QString::fromUtf8(name), expiry});
  }
  // Each call builds a fresh context, and the callback is awaited inside a coroutine that the
  // test's event loop drives.
  void run(QCoro::Task<> (*callback)(AlarmContext)) {
    test::runUntilFinished([this, callback]() -> QCoro::Task<> { co_await callback(context()); });
  }
};

TEST_F(AlarmTest, TheLedgerGivesTheWorkedExampleWithSkippedMonthsAndFixedExpensesLeftOut) {
  budget(300000);
  expense(100000, localDateTime(2025, 1, 5, 12, 0));
  expense(20000, localDateTime(2025, 1, 21, 9, 0));
  expense(70000, localDateTime(2025, 1, 10, 9, 0), true);  // a fixed expense's own row counts through the fixed total
  // One minute before January: if it were counted, 144000 would be left and the daily share would
  // be 13091 instead of 13545.
  expense(5000, localDateTime(2024, 12, 31, 23, 59));
  fixedExpense("rent", 50000, SqlValue());
  // Skipped for January only, so that month's fixed total is 50000 + 0 + 1000 = 51000, and
  // February's is 81000.
  fixedExpense("gym", 30000, QStringLiteral("[202501]"));
  fixedExpense("phone", 0, QStringLiteral("not json"));
  fixedExpense("paper", 1000, QStringLiteral(""));
  // January has 31 days: 11 are left from the 21st, 300000 − 51000 − 100000 = 149000, 13545 a day.
  EXPECT_EQ(calculateRemainingBudget(helper(), now), 13545 - 20000);
  now = localDateTime(2025, 2, 21, 20, 0);  // the gym counts in February: (300000 − 81000) / 8
  EXPECT_EQ(calculateRemainingBudget(helper(), now), 27375);
}

TEST_F(AlarmTest, WithoutABudgetTheEveningShowsNothingButStillReschedules) {
  preferences.setBool(QStringLiteral("alarm_evening_enabled"), true);
  test::LogCapture log;
  // No budget gives no value at all, which keeps it apart from a remaining budget of zero.
  EXPECT_EQ(calculateRemainingBudget(helper(), now), std::nullopt);
  run(onEveningAlarm);
  EXPECT_TRUE(log.contains("[AlarmCallback] Evening alarm triggered!"));
  EXPECT_TRUE(log.contains("[AlarmCallback] Budget not set or DB error, skipping notification"));
  EXPECT_TRUE(platform.calls.isEmpty());
  // With no hour or minute stored, the evening alarm asks for 20:00.
  EXPECT_EQ(alarms.asked, QStringList({"102 20:00"}));
  preferences.setInt(QStringLiteral("alarm_evening_hour"), 21);
  preferences.setInt(QStringLiteral("alarm_evening_minute"), 30);
  run(onEveningAlarm);
  EXPECT_EQ(alarms.asked.last(), "102 21:30");
}

TEST_F(AlarmTest, AnAlarmWhoseSwitchIsUnsetOrOffIsNotAskedForAgain) {
  // No morning switch has been stored, and an absent switch counts as off for rescheduling.
  run(onMorningAlarm);
  preferences.setBool(QStringLiteral("alarm_monthly_enabled"), false);
  run(onMonthlyAlarm);
  EXPECT_TRUE(alarms.asked.isEmpty());
  preferences.setBool(QStringLiteral("alarm_monthly_enabled"), true);
  run(onMonthlyAlarm);
  EXPECT_EQ(alarms.asked, QStringList({"104"}));
  EXPECT_EQ(platform.lastRequest.title, "Time for your monthly settlement");
}

TEST_F(AlarmTest, TheEveningTitleSpeaksTheStoredCurrency) {
  budget(300000);
  expense(200000, localDateTime(2025, 1, 21, 9, 0));
  preferences.setString(QStringLiteral("selected_currency"), QStringLiteral("JPY"));
  // All 200000 was spent today, so the share is 300000 / 11 = 27273 and the overrun 172727. The
  // title is Japanese although the context's device locale is en_US.
  run(onEveningAlarm);
  ASSERT_EQ(platform.calls, QStringList({"show 102"}));
  EXPECT_EQ(platform.lastRequest.title, QStringLiteral("今日の予算を172,727円超過しました"));
}

TEST_F(AlarmTest, AFailedShowIsLoggedAndTheRescheduleStillRuns) {
  platform.fails = true;
  test::LogCapture log;
  run(onWeeklyAlarm);
  EXPECT_TRUE(log.contains("[AlarmCallback] Showing notification: Your weekly report is ready"));
  EXPECT_TRUE(log.contains("[AlarmCallback] Weekly notification error: refused"));
  EXPECT_FALSE(log.contains("reschedule error"));
}

TEST_F(AlarmTest, GifticonsExpiringInOneOrFiveCalendarDaysAreToldAcrossADaylightSavingChange) {
  // New York moves its clocks forward on 9 March 2025: 5 March to 10 March is 5 days but less
  // than 5 times 24 hours.
  test::ZoneScope zone("America/New_York");
  // Set again under the New York zone, because the fixture's own value was built before the
  // switch.
  now = localDateTime(2025, 3, 5, 9, 0);
  const char* expiries[] = {"2025-03-05", "2025-03-06", "2025-03-07", "2025-03-08",
                            "2025-03-09", "2025-03-10", "2025-03-04", "2025-03-11"};
  for (int i = 0; i < 8; ++i) gifticon(QStringLiteral("g%1").arg(i), QString::fromLatin1(expiries[i]));
  // g5 expires on 10 March, the five-day case; without a product name its text falls back to the
  // brand.
  db().execute(QStringLiteral("UPDATE gifticons SET product_name = NULL WHERE id = 'g5'"));
  test::LogCapture log;
  run(onGifticonExpiryAlarm);
  // Only g1 (6 March) and g5 (10 March) match; the same day, the days between, the past date and
  // the sixth day show nothing.
  ASSERT_EQ(platform.calls.size(), 2);
  EXPECT_EQ(platform.lastRequest.title, "Gifticon expires in D-5");
  EXPECT_EQ(platform.lastRequest.body, "Cafe gifticon expires in 5 days!");
  EXPECT_TRUE(log.contains("[AlarmCallback] Gifticon expiry: 2 notifications shown"));
}

TEST_F(AlarmTest, AnUnreadableExpiryEndsTheLoopThroughItsLog) {
  gifticon(QStringLiteral("a"), QStringLiteral("soon"));
  // This one is due tomorrow, yet the unreadable date still keeps the closing count from being
  // logged.
  gifticon(QStringLiteral("b"), QStringLiteral("2025-01-22"));
  test::LogCapture log;
  run(onGifticonExpiryAlarm);
  EXPECT_TRUE(log.contains("[AlarmCallback] Gifticon expiry notification error: "));
  EXPECT_FALSE(log.contains("notifications shown"));
}

}  // namespace
}  // namespace brumelo
