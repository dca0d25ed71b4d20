#pragma once
// The user's streak statistics behind a Result boundary; a failure carries a fixed Korean message
// and the exception (a malformed synced row is one).
#include <memory>
#include <optional>

#include "core/providers/provider.h"
#include "core/result.h"
#include "features/challenge/data/user_stats_entity.h"

namespace brumelo {

class StreakDataSource;

class StreakRepository {
 public:
  virtual ~StreakRepository() = default;
  // Nothing when the table has no live row.
  virtual Result<std::optional<UserStatsEntity>> getUserStats() = 0;
};

class StreakRepositoryImpl : public StreakRepository {
 public:
  explicit StreakRepositoryImpl(std::shared_ptr<StreakDataSource> dataSource);
  Result<std::optional<UserStatsEntity>> getUserStats() override;

 private:
  std::shared_ptr<StreakDataSource> dataSource_;
};

extern const Provider<std::shared_ptr<StreakRepository>> streakRepositoryProvider;

}  // namespace brumelo
