#pragma once
// The synced table user_stats, read only. It holds one record: the first live row is the user's.
// Database errors and malformed rows throw.
#include <optional>

#include "features/challenge/data/user_stats_entity.h"

namespace brumelo {

class DatabaseHelper;

class StreakDataSource {
 public:
  explicit StreakDataSource(DatabaseHelper& helper);

  std::optional<UserStatsEntity> getUserStats();

 private:
  DatabaseHelper& helper_;
};

}  // namespace brumelo
