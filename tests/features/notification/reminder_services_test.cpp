/*
 * Checks the three reminder services and the notification service beneath them: when each reminder
 * is scheduled or cancelled, for which moment, and with which text and payload. The services share
 * one recording platform and one settings object, and take the time from the fixture's `now`,
 * which tests move to reach a particular day. Each operation is run to its end before the
 * platform's records are read. A few tests use the desktop platform instead, to see how its
 * refusals come through.
 */
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/error.h"
#include "features/notification/data/notification_settings_data_source.h"
#include "features/notification/domain/challenge_encouragement_service.h"
#include "features/notification/domain/morning_reminder_service.h"
#include "features/notification/domain/notification_service.h"
#include "features/notification/domain/reminder_ids.h"
#include "features/notification/domain/scheduled_reminder_service.h"
#include "recording_notification_platform.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

using calendar::localDateTime;

// Settings held in memory; the services read them afresh on every call.
class HeldSettings final : public NotificationSettingsDataSource {
 public:
  NotificationSettings settings = NotificationSettings::defaults();
  NotificationSettings getSettings() override { return settings; }
  int updateSettings(const NotificationSettings& s) override {
    settings = s;
    return 1;
  }
};

// Runs a task to its end on the event loop. A Task can be moved but not copied, so it sits behind
// a shared_ptr, which lets the lambda holding it be copied. Awaiting it rethrows its exception,
// and the EXPECT_THROW checks depend on that.
void run(QCoro::Task<> task) {
  auto shared = std::make_shared<QCoro::Task<>>(std::move(task));
  test::runUntilFinished([shared]() -> QCoro::Task<> { co_await std::move(*shared); });
}

class ReminderServicesTest : public ::testing::Test {
 protected:
  // The clocks below read this member at each call, so assigning to it moves the time for services
  // that already exist.
  QDateTime now = localDateTime(2025, 4, 15, 12, 0);
  std::shared_ptr<test::RecordingNotificationPlatform> platform =
      std::make_shared<test::RecordingNotificationPlatform>();
  std::shared_ptr<NotificationService> notifications =
      std::make_shared<NotificationService>(platform, [this] { return now; });
  std::shared_ptr<HeldSettings> settings = std::make_shared<HeldSettings>();
  DeviceLocale english{QStringLiteral("en_US"), {}};
  // The services are built from the members above, so those have to stay declared first.
  MorningReminderService morning{notifications, settings, english};
  ChallengeEncouragementService evening{notifications, settings, KrwConfig()};
  ScheduledReminderService scheduled{notifications, settings, english, [this] { return now; }};

  // What each schedule operation asks the platform for under the stored settings.
  QStringList requestsOf(const NotificationSettings& stored) {
    settings->settings = stored;
    platform->calls.clear();
    run(morning.scheduleMorningReminder());
    run(evening.scheduleDailyEncouragement());
    run(scheduled.scheduleWeeklyReminder());
    run(scheduled.scheduleMonthlyReminder(10, 0));
    return platform->calls;
  }
};

TEST_F(ReminderServicesTest, EachReminderIsScheduledOnlyWhileTheMasterAndItsOwnSwitchAreOn) {
  const NotificationSettings on = NotificationSettings::defaults();
  // The monthly reminder is a single scheduleAt and not a repeating request, as the last day falls
  // on a different date from month to month.
  EXPECT_EQ(requestsOf(on),
            QStringList({"scheduleDaily 1000", "scheduleDaily 2000", "scheduleWeekly 3000", "scheduleAt 4001"}));
  // With the master off, each operation cancels its own id although its switch is still on.
  EXPECT_EQ(requestsOf(on.copyWith({.masterEnabled = false})),
            QStringList({"cancel 1000", "cancel 2000", "cancel 3000", "cancel 4001"}));
  EXPECT_EQ(requestsOf(on.copyWith({.budgetWarningEnabled = false, .weeklyReminderEnabled = false})),
            QStringList({"cancel 1000", "scheduleDaily 2000", "cancel 3000", "scheduleAt 4001"}));
  EXPECT_EQ(requestsOf(on.copyWith({.challengeEncouragementEnabled = false, .monthlyReminderEnabled = false})),
            QStringList({"scheduleDaily 1000", "cancel 2000", "scheduleWeekly 3000", "cancel 4001"}));
}

TEST_F(ReminderServicesTest, TheReminderIdsDifferFromEachOtherAndFromTheMonthEndsId) {
  // The three repeating reminders' ids are joined by those listed for each kind. Two notifications
  // under one id would replace or cancel each other, so a number may occur once in the whole list.
  QList<int> ids{reminder_ids::kMorning, reminder_ids::kEvening, reminder_ids::kWeekly};
  for (NotificationType type : {NotificationType::budgetWarning, NotificationType::challengeEncouragement,
                                NotificationType::weeklyReminder, NotificationType::monthlyReminder}) {
    for (int id : reminder_ids::ofType(type)) ids << id;
  }
  for (int id : ids) {
    EXPECT_NE(id, reminder_ids::kMonthEnd);
    EXPECT_EQ(ids.count(id), 1) << id;
  }
}

TEST_F(ReminderServicesTest, TheMonthEndReviewGoesToThisMonthsLastDayUntilThatDayComes) {
  struct Case {
    QDate today;
    QDateTime expected;
    const char* year;
    const char* month;
  };
  // On 15 April the review goes to 30 April. On 30 April it already goes to 31 May, 31 January
  // leads to the shorter 28 February, and 31 December crosses into the next year.
  const Case cases[] = {
      {QDate(2025, 4, 15), localDateTime(2025, 4, 30, 10, 0), "2025", "4"},
      {QDate(2025, 4, 30), localDateTime(2025, 5, 31, 10, 0), "2025", "5"},
      {QDate(2025, 1, 31), localDateTime(2025, 2, 28, 10, 0), "2025", "2"},
      {QDate(2025, 12, 31), localDateTime(2026, 1, 31, 10, 0), "2026", "1"},
  };
  for (const Case& c : cases) {
    // At eight the review's time of ten is still ahead, so the last day is passed over because of
    // its date, not because of the hour.
    now = QDateTime(c.today, QTime(8, 0));
    run(scheduled.scheduleMonthlyReminder(10, 0));
    EXPECT_EQ(platform->lastWhen, c.expected) << c.today.toString(Qt::ISODate).toStdString();
    // Year and month are those of the scheduled day, not of today, and are written as strings
    // without a leading zero: "4", not "04".
    EXPECT_EQ(platform->lastRequest.payload,
              QStringLiteral("{\"type\":\"monthlyReminder\",\"data\":{\"year\":\"%1\",\"month\":\"%2\"}}")
                  .arg(QString::fromLatin1(c.year), QString::fromLatin1(c.month)));
  }
  EXPECT_EQ(platform->lastRequest.title, "Time for your monthly review");
}

TEST_F(ReminderServicesTest, PayloadsAreCompactJsonWithTheTypeFirst) {
  run(morning.scheduleMorningReminder());
  // Compared as raw text, so a change in key order or spacing fails here even if the JSON means
  // the same.
  EXPECT_EQ(platform->lastRequest.payload, "{\"type\":\"budgetWarning\",\"data\":{\"source\":\"morning_reminder\"}}");
  EXPECT_EQ(platform->lastTime, QTime(9, 0));
  run(evening.scheduleDailyEncouragement());
  EXPECT_EQ(platform->lastRequest.payload,
            "{\"type\":\"challengeEncouragement\",\"data\":{\"source\":\"daily_evening\"}}");
  // The default evening hour, taken from the settings.
  EXPECT_EQ(platform->lastTime, QTime(20, 0));
  EXPECT_EQ(toString(NotificationType::weeklyReminder), "NotificationType.weeklyReminder");
}

TEST_F(ReminderServicesTest, TheWeeklyReportComesOnTheNextSundayAtItsTime) {
  now = localDateTime(2025, 4, 13, 9, 0);  // a Sunday before ten
  run(scheduled.scheduleWeeklyReminder());
  EXPECT_EQ(platform->lastWhen, localDateTime(2025, 4, 13, 10, 0));
  // At exactly ten the moment counts as past, so the report moves a full week, from 13 to 20
  // April. An hour earlier it was still due the same day.
  now = localDateTime(2025, 4, 13, 10, 0);
  run(scheduled.scheduleWeeklyReminder());
  EXPECT_EQ(platform->lastWhen, localDateTime(2025, 4, 20, 10, 0));
}

TEST_F(ReminderServicesTest, AnotherDeviceLanguageGivesKoreanTexts) {
  // The service has Korean and English texts in these tests, and a German device gets the Korean
  // ones rather than the English.
  ScheduledReminderService german{notifications, settings, DeviceLocale{QStringLiteral("de_DE"), {}},
                                  [this] { return now; }};
  run(german.scheduleMonthlyReminder(10, 0));
  EXPECT_EQ(platform->lastRequest.title, "월간 리뷰 시간이에요");
}

TEST_F(ReminderServicesTest, TheMonthEndRequestIsLoggedBeforeTheDesktopRefusesIt) {
  auto desktop =
      std::make_shared<NotificationService>(std::make_shared<DesktopNotificationPlatform>(), [this] { return now; });
  ScheduledReminderService onDesktop{desktop, settings, english, [this] { return now; }};
  test::LogCapture log;
  // The exception comes out of the platform call, so the log lines checked next must have been
  // written before it.
  EXPECT_THROW(run(onDesktop.scheduleMonthlyReminder(10, 0)), AppException);
  EXPECT_TRUE(log.contains("[NotificationService] scheduleNotification called"));
  EXPECT_TRUE(log.contains("[NotificationService] id: 4001, title: Time for your monthly review"));
  EXPECT_TRUE(log.contains("[NotificationService] scheduledTime: 2025-04-30"));
  EXPECT_THROW(run(desktop->cancelNotificationsByType(NotificationType::budgetWarning)), AppException);
  // Starts as true, so a false below can only be the platform's answer. Unlike a schedule or a
  // cancel, asking for permission reports the refusal as a value and throws nothing.
  bool granted = true;
  test::runUntilFinished([&]() -> QCoro::Task<> { granted = co_await desktop->requestPermission(); });
  EXPECT_FALSE(granted);
}

TEST_F(ReminderServicesTest, ACancelByKindStopsAtItsFirstFailure) {
  platform->fails = true;
  EXPECT_THROW(run(notifications->cancelNotificationsByType(NotificationType::budgetWarning)), AppException);
  // The kind also has the id 1002, which is not attempted once 1001 has failed.
  EXPECT_EQ(platform->calls, QStringList({"cancel 1001"}));
}

TEST(BudgetTitleTest, TheAmountIsGroupedAndSignedInTheCurrencysLanguage) {
  struct Case {
    qint64 remaining;
    CurrencyConfig currency;
    const char* expected;
  };
  // Zero still counts as budget left; from -1 on, the text speaks of overspending and shows the
  // amount without its sign. The smallest qint64 is included because its positive counterpart,
  // 9,223,372,036,854,775,808, is one more than the type can hold, so plain negation would
  // overflow.
  const Case cases[] = {
      {12345, KrwConfig(), "오늘 남은 예산은 12,345원이에요"},
      {-3000, UsdConfig(), "You exceeded today's budget by $3,000"},
      {0, JpyConfig(), "今日の残り予算は0円です"},
      {0, UsdConfig(), "Today's remaining budget: $0"},
      {-1, KrwConfig(), "오늘 예산을 1원 초과했어요"},
      {-1234567, JpyConfig(), "今日の予算を1,234,567円超過しました"},
      {std::numeric_limits<qint64>::min(), KrwConfig(), "오늘 예산을 9,223,372,036,854,775,808원 초과했어요"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChallengeEncouragementService::buildBudgetTitle(c.remaining, c.currency), QString::fromUtf8(c.expected));
  }
}

}  // namespace
}  // namespace brumelo
