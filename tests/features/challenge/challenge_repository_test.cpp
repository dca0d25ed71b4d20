/*
 * Checks how the no-spend day and streak repositories read their tables: which rows count, in what
 * order, and what happens to rows that do not convert. Rows are inserted straight into the ledger,
 * bypassing the repositories, so that deleted and malformed ones can be set up. The streak
 * tracking service is read alongside its repository to show what it adds: default statistics when
 * there is no row, and the repository's failure passed on unchanged.
 */
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "data/database.h"
#include "features/challenge/data/no_spend_day_repository.h"
#include "features/challenge/data/streak_repository.h"
#include "features/challenge/domain/streak_tracking_service.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

class ChallengeRepositoryTest : public test::LedgerTest {
 protected:
  // Passing deletedAt makes the row a soft-deleted one; left out, the column is NULL and the day
  // is live.
  void addDay(const QDateTime& date, qint64 saved, const char* deletedAt = nullptr) {
    db().insert(QStringLiteral("no_spend_days"), Row{{"date", date.toMSecsSinceEpoch()},
                                                     {"daily_budget_saved", saved},
                                                     {"created_at", "2025-01-01T00:00:00.000"},
                                                     {"deleted_at", deletedAt ? SqlValue(deletedAt) : SqlValue()}});
  }
  // The reference is borrowed: it is good only as long as the container keeps the repository.
  NoSpendDayRepository& noSpendDays() { return *container().read(noSpendDayRepositoryProvider); }
  StreakRepository& streaks() { return *container().read(streakRepositoryProvider); }
};

// The amounts double as row labels in these tests, so one comparison checks both which rows came
// back and their order.
std::vector<qint64> savedAmounts(const std::vector<NoSpendDayEntity>& days) {
  std::vector<qint64> out;
  for (const auto& d : days) out.push_back(d.dailyBudgetSaved);
  return out;
}

TEST_F(ChallengeRepositoryTest, LiveDaysNewestFirstAndMonthBoundsOldestFirst) {
  addDay(calendar::localDateTime(2025, 1, 31, 23, 59, 59, 999), 1);
  addDay(calendar::localDateTime(2025, 2, 1), 2);
  addDay(calendar::localDateTime(2025, 2, 14, 12), 3, "2025-02-15T00:00:00.000");
  addDay(calendar::localDateTime(2025, 2, 28, 23, 59, 59), 4);
  addDay(calendar::localDateTime(2025, 2, 28, 23, 59, 59, 500), 5);  // past the last second's start
  addDay(calendar::localDateTime(2024, 2, 29, 23, 59, 59), 6);

  const auto all = noSpendDays().getAll();
  ASSERT_TRUE(all.isSuccess()) << all.toString().toStdString();
  // Row 3 is deleted and missing. Row 6 was inserted last but dates from 2024, so it comes at the
  // end: the order follows the date, not the insertion.
  EXPECT_EQ(savedAmounts(all.data()), (std::vector<qint64>{5, 4, 2, 1, 6}));

  const auto february = noSpendDays().getByMonth(2025, 2);
  ASSERT_TRUE(february.isSuccess());
  // Midnight on 1 February is inside and the last millisecond of January is outside. At the other
  // end 23:59:59.000 is still inside, while row 5, half a second later, is not.
  EXPECT_EQ(savedAmounts(february.data()), (std::vector<qint64>{2, 4}));
  // The month's end follows the leap year: 29 February 2024 is found.
  EXPECT_EQ(savedAmounts(noSpendDays().getByMonth(2024, 2).data()), (std::vector<qint64>{6}));
}

TEST_F(ChallengeRepositoryTest, StatsAbsentUntilARowArrives) {
  EXPECT_EQ(streaks().getUserStats(), Result<std::optional<UserStatsEntity>>::success(std::nullopt));
  auto& tracking = *container().read(streakTrackingServiceProvider);
  // The repository reports that there is no row; the service turns that into default statistics,
  // so its callers need no case for absence.
  EXPECT_EQ(tracking.getCurrentStats(), Result<UserStatsEntity>::success(UserStatsEntity{}));

  // The deleted row goes in first with a streak of 4, so a query that ignored deleted_at could
  // return it instead of the live row's 2.
  db().insert(QStringLiteral("user_stats"), Row{{"current_streak", 4}, {"deleted_at", "2025-01-01T00:00:00.000"}});
  db().insert(QStringLiteral("user_stats"),
              Row{{"current_streak", 2},
                  {"last_no_spend_date", calendar::localDateTime(2025, 3, 10).toMSecsSinceEpoch()},
                  {"streak_ended_notified", 2},
                  {"updated_at", "2025-03-10T08:00:00.000"}});
  const auto stats = tracking.getCurrentStats();
  ASSERT_TRUE(stats.isSuccess()) << stats.toString().toStdString();
  EXPECT_EQ(stats.data().currentStreak, 2);
  EXPECT_EQ(stats.data().lastNoSpendDate, calendar::localDateTime(2025, 3, 10));
  // The flag was stored as 2, and that does not read as true.
  EXPECT_FALSE(stats.data().streakEndedNotified);
}

// The mobile app writes these rows; one whose values do not convert fails the read instead of
// reaching the dashboard as an error.
TEST_F(ChallengeRepositoryTest, MalformedSyncedRowIsAFailure) {
  // The columns differ in what they accept: date takes milliseconds and refuses ISO text, while
  // created_at takes ISO text and refuses milliseconds. SQLite stores values of another type than
  // the column's, so such rows can really be in the table.
  const struct {
    const char* table;
    const char* column;
    SqlValue value;
  } cases[] = {
      {"no_spend_days", "date", "2025-03-10"},          {"no_spend_days", "daily_budget_saved", "a lot"},
      {"no_spend_days", "created_at", "yesterday"},     {"no_spend_days", "created_at", 1741608000000LL},
      {"user_stats", "current_streak", "three"},        {"user_stats", "last_no_spend_date", "2025-03-10"},
      {"user_stats", "last_celebration_shown_at", 1.5}, {"user_stats", "updated_at", "not a time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    db().execute(QStringLiteral("DELETE FROM no_spend_days"));
    db().execute(QStringLiteral("DELETE FROM user_stats"));
    // Starts from a row that converts and then spoils a single column, so the failure can only
    // come from the column named in the trace.
    Row row = QString::fromLatin1(c.table) == QLatin1String("no_spend_days")
                  ? Row{{"date", qint64(1741608000000)}, {"daily_budget_saved", 100}}
                  : Row{{"current_streak", 1}};
    row.set(QString::fromLatin1(c.column), c.value);
    db().insert(QString::fromLatin1(c.table), row);

    if (QString::fromLatin1(c.table) == QLatin1String("no_spend_days")) {
      const auto all = noSpendDays().getAll();
      ASSERT_TRUE(all.isFailure());
      EXPECT_EQ(all.message(), QStringLiteral("무지출 데이 목록 조회에 실패했습니다"));
      // The cause is kept beside the message.
      EXPECT_TRUE(all.error());
    } else {
      const auto stats = streaks().getUserStats();
      ASSERT_TRUE(stats.isFailure());
      EXPECT_EQ(stats.message(), QStringLiteral("사용자 통계 조회에 실패했습니다"));
      EXPECT_TRUE(stats.error());
      // A broken row must not look like a missing one: the service hands on the failure, with its
      // message and error, instead of default statistics.
      const auto current = container().read(streakTrackingServiceProvider)->getCurrentStats();
      ASSERT_TRUE(current.isFailure());
      EXPECT_EQ(current.message(), stats.message());
      EXPECT_TRUE(current.error());
    }
  }
}

TEST_F(ChallengeRepositoryTest, MonthQueryFailsWithItsOwnMessage) {
  // The date is valid, so the row is picked for March and only then fails on created_at. The
  // message differs from that of getAll, which tells the two reads apart.
  db().insert(QStringLiteral("no_spend_days"), Row{{"date", calendar::localDateTime(2025, 3, 10).toMSecsSinceEpoch()},
                                                   {"daily_budget_saved", 100},
                                                   {"created_at", "garbage"}});
  const auto march = noSpendDays().getByMonth(2025, 3);
  ASSERT_TRUE(march.isFailure());
  EXPECT_EQ(march.message(), QStringLiteral("월간 무지출 데이 조회에 실패했습니다"));
}

}  // namespace
}  // namespace brumelo
