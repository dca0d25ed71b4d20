#pragma once
// The user's streak statistics and the marks that keep celebrations from repeating. A
// default-constructed value is the statistics of a user without a record: no id, every count 0,
// both flags false, every date absent.
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/row.h"

namespace brumelo {

struct UserStatsEntity {
  std::optional<qint64> id;
  qint64 currentStreak = 0;
  qint64 bestStreak = 0;
  std::optional<QDateTime> lastNoSpendDate;
  std::optional<QDateTime> updatedAt;
  qint64 previousBestStreak = 0;
  std::optional<QDateTime> lastCelebrationShownAt;
  qint64 consecutiveOverBudgetDays = 0;
  qint64 lastEndedStreak = 0;
  bool streakEndedNotified = false;
  std::optional<QDateTime> lastOverBudgetShownAt;
  bool overBudgetShownWhenMonthlyExhausted = false;

  // A row of user_stats. Throws AppException when a count or date has the wrong type or
  // updated_at is no date-time.
  static UserStatsEntity fromMap(const Row& row);

  QString toString() const;
  bool operator==(const UserStatsEntity& other) const;
};

size_t qHash(const UserStatsEntity& value, size_t seed = 0);

}  // namespace brumelo
