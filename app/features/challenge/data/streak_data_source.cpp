/*
 * Reads the single live user_stats row; an empty table gives nothing and is not an error, while a
 * malformed row throws from fromMap.
 */
#include "features/challenge/data/streak_data_source.h"

#include "data/database.h"
#include "data/database_helper.h"

namespace brumelo {

StreakDataSource::StreakDataSource(DatabaseHelper& helper) : helper_(helper) {}

std::optional<UserStatsEntity> StreakDataSource::getUserStats() {
  const auto row =
      helper_.database().queryFirst(QStringLiteral("SELECT * FROM user_stats WHERE deleted_at IS NULL LIMIT 1"));
  if (!row) return std::nullopt;
  return UserStatsEntity::fromMap(*row);
}

}  // namespace brumelo
