/*
 * Pins down the value types behind the challenge features: their exact text forms, equality and
 * hashing field by field, and how database rows with empty values turn into entities. No database
 * is involved; the values and rows are built by hand. Local times come from the calendar helper,
 * so the expected texts hold in whichever zone the tests run.
 */
#include <gtest/gtest.h>

#include <QHash>

#include "core/calendar.h"
#include "features/challenge/data/no_spend_day_entity.h"
#include "features/challenge/data/user_stats_entity.h"
#include "features/challenge/domain/celebration_event.h"
#include "features/challenge/domain/savings_entity.h"

namespace brumelo {
namespace {

TEST(ChallengeValuesTest, TextForms) {
  const NoSpendDayEntity day{7, calendar::localDateTime(2025, 3, 10, 21, 0), 12000, std::nullopt};
  // An absent optional prints as null, and the date prints as local time with milliseconds.
  EXPECT_EQ(day.toString(), QStringLiteral("NoSpendDayEntity(id: 7, date: 2025-03-10 21:00:00.000, "
                                           "dailyBudgetSaved: 12000, createdAt: null)"));

  // Only four fields are set; the others show the defaults in the text: 0, null and false.
  UserStatsEntity stats;
  stats.id = 1;
  stats.currentStreak = 3;
  stats.lastNoSpendDate = calendar::localDateTime(2025, 3, 10);
  stats.streakEndedNotified = true;
  EXPECT_EQ(stats.toString(),
            QStringLiteral("UserStatsEntity(id: 1, currentStreak: 3, bestStreak: 0, "
                           "lastNoSpendDate: 2025-03-10 00:00:00.000, updatedAt: null, previousBestStreak: 0, "
                           "lastCelebrationShownAt: null, consecutiveOverBudgetDays: 0, lastEndedStreak: 0, "
                           "streakEndedNotified: true, lastOverBudgetShownAt: null, "
                           "overBudgetShownWhenMonthlyExhausted: false)"));

  EXPECT_EQ((SavingsEntity{2, 30000, 15000, 90000}).toString(),
            QStringLiteral("SavingsEntity(monthlyNoSpendDays: 2, monthlySavings: 30000, streakSavings: 15000, "
                           "totalSavings: 90000)"));

  EXPECT_EQ(CelebrationEvent::streakEnded(5).toString(),
            QStringLiteral("CelebrationEvent.streakEnded(endedStreak: 5)"));
  EXPECT_EQ(CelebrationEvent::noSpendDayAchieved(2).toString(),
            QStringLiteral("CelebrationEvent.noSpendDayAchieved(streak: 2)"));
  EXPECT_EQ(CelebrationEvent::consecutiveOverBudget(4).toString(),
            QStringLiteral("CelebrationEvent.consecutiveOverBudget(days: 4)"));
}

TEST(ChallengeValuesTest, EqualityAndHashOverAllFields) {
  const QDateTime when = calendar::localDateTime(2025, 3, 10, 21, 0);
  const NoSpendDayEntity day{7, when, 12000, when};
  EXPECT_EQ(day, (NoSpendDayEntity{7, when, 12000, when}));
  // Equal values must give equal hashes, or a QHash would fail to find a key that is there.
  EXPECT_EQ(qHash(day), qHash(NoSpendDayEntity{7, when, 12000, when}));
  EXPECT_NE(day, (NoSpendDayEntity{std::nullopt, when, 12000, when}));
  EXPECT_NE(day, (NoSpendDayEntity{7, when, 12000, std::nullopt}));
  // The same instant expressed in UTC makes a different entity. QDateTime's own == compares
  // instants and would call the two equal, so the entity's comparison has to look at the time spec
  // as well.
  EXPECT_NE(day, (NoSpendDayEntity{7, when.toUTC(), 12000, when}));

  UserStatsEntity a;
  a.lastOverBudgetShownAt = when;
  UserStatsEntity b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  b.overBudgetShownWhenMonthlyExhausted = true;
  EXPECT_NE(a, b);
  // Back to an equal copy, so that the next difference rests on one field alone, here by a single
  // millisecond.
  b = a;
  b.lastOverBudgetShownAt = when.addMSecs(1);
  EXPECT_NE(a, b);

  // Same variant and number, nothing else.
  EXPECT_EQ(CelebrationEvent::streakEnded(3), CelebrationEvent::streakEnded(3));
  EXPECT_EQ(qHash(CelebrationEvent::streakEnded(3)), qHash(CelebrationEvent::streakEnded(3)));
  EXPECT_NE(CelebrationEvent::streakEnded(3), CelebrationEvent::streakEnded(4));
  // The number is the same, so only the kind of event can tell these apart.
  EXPECT_NE(CelebrationEvent::streakEnded(3), CelebrationEvent::noSpendDayAchieved(3));
  EXPECT_NE(CelebrationEvent::noSpendDayAchieved(3), CelebrationEvent::consecutiveOverBudget(3));

  EXPECT_EQ((SavingsEntity{1, 2, 3, 4}), (SavingsEntity{1, 2, 3, 4}));
  EXPECT_EQ(qHash(SavingsEntity{1, 2, 3, 4}), qHash(SavingsEntity{1, 2, 3, 4}));
  // The last two values are swapped, so the sum is unchanged and only a comparison by position
  // notices.
  EXPECT_NE((SavingsEntity{1, 2, 3, 4}), (SavingsEntity{1, 2, 4, 3}));
}

TEST(ChallengeValuesTest, RowsWithEmptyValuesReadAsDefaults) {
  const NoSpendDayEntity day = NoSpendDayEntity::fromMap(
      Row{{"id", nullptr}, {"date", qint64(1741608000000)}, {"daily_budget_saved", nullptr}, {"created_at", nullptr}});
  // The stored milliseconds are read as local time, which matters because equality also covers the
  // time spec. An empty amount becomes 0, while an empty id or creation time stays absent.
  EXPECT_EQ(day, (NoSpendDayEntity{std::nullopt, QDateTime::fromMSecsSinceEpoch(1741608000000, Qt::LocalTime), 0,
                                   std::nullopt}));

  // Columns missing from the row, such as the best streak, read as defaults just like the null
  // one. Of the two flags, 1 reads as true and 2 as false.
  const UserStatsEntity stats = UserStatsEntity::fromMap(Row{{"id", 4},
                                                             {"current_streak", nullptr},
                                                             {"streak_ended_notified", 2},
                                                             {"over_budget_shown_when_monthly_exhausted", 1},
                                                             {"updated_at", "2025-03-10T08:00:00.000"}});
  UserStatsEntity expected;
  expected.id = 4;
  expected.overBudgetShownWhenMonthlyExhausted = true;
  // ISO text without a zone is taken as local time.
  expected.updatedAt = calendar::localDateTime(2025, 3, 10, 8, 0);
  EXPECT_EQ(stats, expected);
}

}  // namespace
}  // namespace brumelo
