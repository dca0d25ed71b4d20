/*
 * Builds the streak statistics from a database row and gives them text, equality and a hash. The
 * four functions list the fields by hand, so a new field has to be added to each of them. Equality
 * and hash must stay in step, or equal records could get different hashes.
 */
#include "features/challenge/data/user_stats_entity.h"

#include <QHashFunctions>

#include "core/record_value.h"
#include "features/challenge/data/challenge_row_values.h"

namespace brumelo {

UserStatsEntity UserStatsEntity::fromMap(const Row& row) {
  using namespace challenge;
  // A NULL counter reads as 0, but a counter of the wrong type still throws, since optionalInteger
  // does the check before value_or applies.
  auto count = [&row](const char* column) { return optionalInteger(row, QString::fromLatin1(column)).value_or(0); };
  UserStatsEntity s;
  s.id = optionalInteger(row, QStringLiteral("id"));
  s.currentStreak = count("current_streak");
  s.bestStreak = count("best_streak");
  // The row stores times in two forms: updated_at is a date-time text and the other times are
  // epoch milliseconds. The readers are not interchangeable, as each throws on the other's form.
  s.lastNoSpendDate = optionalEpochTime(row, QStringLiteral("last_no_spend_date"));
  s.updatedAt = optionalTimeText(row, QStringLiteral("updated_at"));
  s.previousBestStreak = count("previous_best_streak");
  s.lastCelebrationShownAt = optionalEpochTime(row, QStringLiteral("last_celebration_shown_at"));
  s.consecutiveOverBudgetDays = count("consecutive_over_budget_days");
  s.lastEndedStreak = count("last_ended_streak");
  // Flags are lenient, unlike the counters: NULL or 2 simply reads as false.
  s.streakEndedNotified = flag(row, QStringLiteral("streak_ended_notified"));
  s.lastOverBudgetShownAt = optionalEpochTime(row, QStringLiteral("last_over_budget_shown_at"));
  s.overBudgetShownWhenMonthlyExhausted = flag(row, QStringLiteral("over_budget_shown_when_monthly_exhausted"));
  return s;
}

QString UserStatsEntity::toString() const {
  using record::text;
  return QStringLiteral("UserStatsEntity(id: ") + text(id) + QStringLiteral(", currentStreak: ") + text(currentStreak) +
         QStringLiteral(", bestStreak: ") + text(bestStreak) + QStringLiteral(", lastNoSpendDate: ") +
         text(lastNoSpendDate) + QStringLiteral(", updatedAt: ") + text(updatedAt) +
         QStringLiteral(", previousBestStreak: ") + text(previousBestStreak) +
         QStringLiteral(", lastCelebrationShownAt: ") + text(lastCelebrationShownAt) +
         QStringLiteral(", consecutiveOverBudgetDays: ") + text(consecutiveOverBudgetDays) +
         QStringLiteral(", lastEndedStreak: ") + text(lastEndedStreak) + QStringLiteral(", streakEndedNotified: ") +
         text(streakEndedNotified) + QStringLiteral(", lastOverBudgetShownAt: ") + text(lastOverBudgetShownAt) +
         QStringLiteral(", overBudgetShownWhenMonthlyExhausted: ") + text(overBudgetShownWhenMonthlyExhausted) +
         QStringLiteral(")");
}

bool UserStatsEntity::operator==(const UserStatsEntity& o) const {
  using record::sameTime;
  // Times go through sameTime, also where they are optional, and the hash uses the matching
  // timeHash. Replacing one of the two with a plain comparison or hash could break their
  // agreement.
  return id == o.id && currentStreak == o.currentStreak && bestStreak == o.bestStreak &&
         sameTime(lastNoSpendDate, o.lastNoSpendDate) && sameTime(updatedAt, o.updatedAt) &&
         previousBestStreak == o.previousBestStreak && sameTime(lastCelebrationShownAt, o.lastCelebrationShownAt) &&
         consecutiveOverBudgetDays == o.consecutiveOverBudgetDays && lastEndedStreak == o.lastEndedStreak &&
         streakEndedNotified == o.streakEndedNotified && sameTime(lastOverBudgetShownAt, o.lastOverBudgetShownAt) &&
         overBudgetShownWhenMonthlyExhausted == o.overBudgetShownWhenMonthlyExhausted;
}

size_t qHash(const UserStatsEntity& v, size_t seed) {
  QtPrivate::QHashCombine combine;
  using record::timeHash;
  // The presence of the id is hashed apart from its value: without it a record with no id and one
  // with the id 0 would both add just 0, although they are not equal.
  seed = combine(seed, v.id.has_value());
  seed = combine(seed, v.id.value_or(0));
  seed = combine(seed, v.currentStreak);
  seed = combine(seed, v.bestStreak);
  // timeHash takes the seed and returns it with the time mixed in, so its result must be assigned
  // back. Dropping it would leave the field out of the hash.
  seed = timeHash(v.lastNoSpendDate, seed);
  seed = timeHash(v.updatedAt, seed);
  seed = combine(seed, v.previousBestStreak);
  seed = timeHash(v.lastCelebrationShownAt, seed);
  seed = combine(seed, v.consecutiveOverBudgetDays);
  seed = combine(seed, v.lastEndedStreak);
  seed = combine(seed, v.streakEndedNotified);
  seed = timeHash(v.lastOverBudgetShownAt, seed);
  return combine(seed, v.overBudgetShownWhenMonthlyExhausted);
}

}  // namespace brumelo
