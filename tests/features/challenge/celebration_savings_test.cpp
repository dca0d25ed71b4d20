/*
 * Checks which celebration is chosen for given streak statistics, and how savings are added up for
 * a month, the running streak and all time. The celebration tests need no database: a stub
 * repository returns a prepared answer and the clock is fixed. The savings tests store rows in the
 * ledger and read them through the container's repository and streak service, with the current
 * time passed in for each service. The streak window is also run in several time zones, where the
 * zone has to be set before any local time is built.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "core/calendar.h"
#include "data/database.h"
#include "features/challenge/data/no_spend_day_repository.h"
#include "features/challenge/data/streak_repository.h"
#include "features/challenge/domain/celebration_service.h"
#include "features/challenge/domain/savings_calculator_service.h"
#include "features/challenge/domain/streak_tracking_service.h"
#include "support/ledger_fixture.h"
#include "support/scoped_env.h"

namespace brumelo {
namespace {

class FixedStreakRepository : public StreakRepository {
 public:
  explicit FixedStreakRepository(Result<std::optional<UserStatsEntity>> answer) : answer_(std::move(answer)) {}
  Result<std::optional<UserStatsEntity>> getUserStats() override { return answer_; }

 private:
  Result<std::optional<UserStatsEntity>> answer_;
};

// Today is 15 March 2025, 10:00.
QDateTime celebrationNow() { return calendar::localDateTime(2025, 3, 15, 10); }

std::optional<CelebrationEvent> celebrate(const UserStatsEntity& stats, bool monthlyExhausted) {
  CelebrationService service(
      std::make_shared<FixedStreakRepository>(Result<std::optional<UserStatsEntity>>::success(stats)), celebrationNow);
  const auto result = service.checkCelebration(monthlyExhausted);
  EXPECT_TRUE(result.isSuccess());
  // A failure comes back as no event too, but the check above has already failed the test, so an
  // expected nullopt cannot pass by way of an error.
  return result.isSuccess() ? result.data() : std::nullopt;
}

TEST(CelebrationServiceTest, RulesInOrder) {
  const auto stats = [](qint64 current, qint64 ended, bool notified, qint64 overDays) {
    UserStatsEntity s;
    s.currentStreak = current;
    s.lastEndedStreak = ended;
    s.streakEndedNotified = notified;
    s.consecutiveOverBudgetDays = overDays;
    return s;
  };
  // An ended streak not yet notified wins over the running one: 5 is reported rather than 2. Once
  // it is marked as notified, the running streak of 2 gets its turn.
  EXPECT_EQ(celebrate(stats(2, 5, false, 0), false), CelebrationEvent::streakEnded(5));
  EXPECT_EQ(celebrate(stats(2, 5, true, 0), false), CelebrationEvent::noSpendDayAchieved(2));
  // Two days over budget are not enough; three are.
  EXPECT_EQ(celebrate(stats(0, 0, false, 2), false), std::nullopt);
  EXPECT_EQ(celebrate(stats(0, 0, false, 3), true), CelebrationEvent::consecutiveOverBudget(3));

  UserStatsEntity shownToday = stats(10, 0, false, 0);
  // The limit is one celebration per calendar day, not per 24 hours. Shown at 00:01 today, it is
  // held back at 10:00; shown at 23:59 yesterday, just over ten hours ago, it may appear again.
  shownToday.lastCelebrationShownAt = calendar::localDateTime(2025, 3, 15, 0, 1);
  EXPECT_EQ(celebrate(shownToday, false), std::nullopt);
  shownToday.lastCelebrationShownAt = calendar::localDateTime(2025, 3, 14, 23, 59);
  EXPECT_EQ(celebrate(shownToday, false), CelebrationEvent::noSpendDayAchieved(10));
}

TEST(CelebrationServiceTest, OverBudgetOnceAMonthWhileExhausted) {
  UserStatsEntity s;
  s.consecutiveOverBudgetDays = 4;
  s.overBudgetShownWhenMonthlyExhausted = true;
  s.lastOverBudgetShownAt = calendar::localDateTime(2025, 3, 2, 8);
  // The last showing on 2 March falls in the same month as the clock's 15 March, so it is held
  // back, but only while the monthly budget is exhausted. A showing on 28 February no longer
  // counts.
  EXPECT_EQ(celebrate(s, true), std::nullopt);
  EXPECT_EQ(celebrate(s, false), CelebrationEvent::consecutiveOverBudget(4));
  s.lastOverBudgetShownAt = calendar::localDateTime(2025, 2, 28, 22);
  EXPECT_EQ(celebrate(s, true), CelebrationEvent::consecutiveOverBudget(4));
  EXPECT_EQ(celebrate(s, false), CelebrationEvent::consecutiveOverBudget(4));
}

TEST(CelebrationServiceTest, NoStatsAndFailures) {
  CelebrationService none(
      std::make_shared<FixedStreakRepository>(Result<std::optional<UserStatsEntity>>::success(std::nullopt)),
      celebrationNow);
  // A missing stats row is a success without an event, not a failure.
  EXPECT_EQ(none.checkCelebration(true), Result<std::optional<CelebrationEvent>>::success(std::nullopt));

  const auto error = std::make_exception_ptr(std::runtime_error("disk"));
  CelebrationService failing(
      std::make_shared<FixedStreakRepository>(Result<std::optional<UserStatsEntity>>::failure("읽기 실패", error)),
      celebrationNow);
  // The message passes on; the error object stays behind.
  EXPECT_EQ(failing.checkCelebration(false), Result<std::optional<CelebrationEvent>>::failure("읽기 실패"));
}

// Sets TZ for the test's life; the C library reads it only on tzset().
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const QByteArray& zone) : env_(std::in_place, "TZ", zone) { tzset(); }
  ~ScopedTimeZone() {
    // The override has to end before tzset() runs. Left to the member's own destruction, which
    // follows this body, the C library would read the test's zone once more and keep it for later
    // tests.
    env_.reset();
    tzset();
  }

 private:
  std::optional<test::ScopedEnv> env_;
};

class SavingsCalculatorTest : public test::LedgerTest {
 protected:
  void addDay(const QDateTime& date, qint64 saved) {
    db().insert(QStringLiteral("no_spend_days"),
                Row{{"date", date.toMSecsSinceEpoch()}, {"daily_budget_saved", saved}});
  }
  void setStats(qint64 currentStreak, const QDateTime& lastNoSpendDate) {
    // Clears old rows first, so the service finds just the one stats row written here.
    db().execute(QStringLiteral("DELETE FROM user_stats"));
    db().insert(QStringLiteral("user_stats"),
                Row{{"current_streak", currentStreak}, {"last_no_spend_date", lastNoSpendDate.toMSecsSinceEpoch()}});
  }
  SavingsCalculatorService service(const QDateTime& now) {
    // The clock holds its own copy of now, since the service outlives this call's argument.
    return SavingsCalculatorService(container().read(noSpendDayRepositoryProvider),
                                    container().read(streakTrackingServiceProvider), [now] { return now; });
  }
};

// The streak runs over calendar days back from the last no-spend day. Across a daylight-saving
// change a day is 23 or 25 hours long, so stepping back by 24-hour periods would take in a day
// too many (spring) or one too few (autumn).
TEST_F(SavingsCalculatorTest, StreakWindowCountsCalendarDays) {
  const struct {
    const char* zone;
    int streak;
    // A function rather than a ready QDateTime: the local time must be built after ScopedTimeZone
    // has switched the zone, not while the table is being filled.
    QDateTime (*last)();
    qint64 expected;  // days saved 1, 10 and 100 on the last day, the day before and the day before that
  } cases[] = {
      {"Asia/Seoul", 3, [] { return calendar::localDateTime(2025, 3, 10, 21); }, 111},
      {"America/New_York", 2, [] { return calendar::localDateTime(2025, 3, 10, 0, 30); }, 11},
      {"America/New_York", 2, [] { return calendar::localDateTime(2025, 11, 2, 23, 30); }, 11},
      {"Europe/Berlin", 2, [] { return calendar::localDateTime(2025, 3, 31, 0, 30); }, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " streak " + std::to_string(c.streak));
    ScopedTimeZone zone(c.zone);
    db().execute(QStringLiteral("DELETE FROM no_spend_days"));
    const QDateTime last = c.last();
    const QDate day = last.date();
    // Day numbers may leave the month: 31 March gives 32 here, and 2 November gives 0 and -1
    // below. The test relies on localDateTime carrying these into the neighbouring month.
    addDay(calendar::localDateTime(day.year(), day.month(), day.day() + 1, 0, 0), 1000);  // the day after
    addDay(calendar::localDateTime(day.year(), day.month(), day.day(), 0, 5), 1);
    // This row catches the autumn case. 24 hours back from 23:30 on 2 November in New York is
    // 00:30 on the same date, because that day has 25 hours, and the 10 would be lost.
    addDay(calendar::localDateTime(day.year(), day.month(), day.day() - 1, 23, 59), 10);
    // This row catches the spring cases. 24 hours back from midnight on 10 March in New York is
    // 23:00 on 8 March, so this 23:30 row would slip in and turn 11 into 111.
    addDay(calendar::localDateTime(day.year(), day.month(), day.day() - 2, 23, 30), 100);
    // Lies outside the longest window of three days. As each amount fills its own decimal place, a
    // wrong sum shows which day was taken in or missed.
    addDay(calendar::localDateTime(day.year(), day.month(), day.day() - 3, 23, 59), 10000);
    setStats(c.streak, last);

    const auto saved = service(last).calculateCurrentStreakSavings();
    ASSERT_TRUE(saved.isSuccess());
    EXPECT_EQ(saved.data(), c.expected);
  }
}

TEST_F(SavingsCalculatorTest, MonthStreakAndTotal) {
  addDay(calendar::localDateTime(2025, 2, 27, 12), 100);
  addDay(calendar::localDateTime(2025, 2, 28, 12), 200);
  addDay(calendar::localDateTime(2025, 3, 1, 12), 400);
  setStats(2, calendar::localDateTime(2025, 3, 1, 20));

  const QDateTime now = calendar::localDateTime(2025, 3, 2, 9);
  // March holds one day worth 400. The streak of 2 ending on 1 March reaches back over the month's
  // edge to 28 February, giving 200 + 400 = 600, and the total is 100 + 200 + 400 = 700.
  EXPECT_EQ(service(now).getCurrentMonthSavings(), Result<SavingsEntity>::success({1, 400, 600, 700}));
  // A month without no-spend days still reports the streak and the total.
  EXPECT_EQ(service(now).calculateMonthlySavings(2025, 4), Result<SavingsEntity>::success({0, 0, 600, 700}));

  // With a streak of 0 the result is 0, although the last no-spend date is set and that day has
  // savings.
  setStats(0, calendar::localDateTime(2025, 3, 1, 20));
  EXPECT_EQ(service(now).calculateCurrentStreakSavings(), Result<qint64>::success(0));
}

TEST_F(SavingsCalculatorTest, OnlyTheMonthQueryFailsTheFigure) {
  addDay(calendar::localDateTime(2025, 3, 1, 12), 400);
  db().insert(QStringLiteral("user_stats"), Row{{"current_streak", "two"}});
  // A broken stats row leaves the streak at 0 while the month and the total stand.
  const QDateTime now = calendar::localDateTime(2025, 3, 2, 9);
  EXPECT_EQ(service(now).calculateMonthlySavings(2025, 3), Result<SavingsEntity>::success({1, 400, 0, 400}));
  // Asked for directly, the same broken row is a failure, where the monthly figure above put 0 in
  // its place.
  EXPECT_EQ(service(now).calculateCurrentStreakSavings(),
            Result<qint64>::failure(QStringLiteral("사용자 통계 조회에 실패했습니다")));

  // Unlike the stats row, a bad row inside the month fails the whole figure. The message is that
  // of the month query, although the stats row is still broken too.
  db().insert(QStringLiteral("no_spend_days"),
              Row{{"date", calendar::localDateTime(2025, 3, 5).toMSecsSinceEpoch()}, {"daily_budget_saved", "x"}});
  EXPECT_EQ(service(now).calculateMonthlySavings(2025, 3),
            Result<SavingsEntity>::failure(QStringLiteral("월간 무지출 데이 조회에 실패했습니다")));
}

}  // namespace
}  // namespace brumelo
