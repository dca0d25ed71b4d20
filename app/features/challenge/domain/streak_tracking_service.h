#pragma once
// The user's current streak statistics, never absent: a user without a record has the default
// statistics.
#include <memory>

#include "core/providers/provider.h"
#include "core/result.h"
#include "features/challenge/data/user_stats_entity.h"

namespace brumelo {

class StreakRepository;

class StreakTrackingService {
 public:
  explicit StreakTrackingService(std::shared_ptr<StreakRepository> repository);

  // A failure keeps the repository's message and error.
  Result<UserStatsEntity> getCurrentStats();

 private:
  std::shared_ptr<StreakRepository> repository_;
};

extern const Provider<std::shared_ptr<StreakTrackingService>> streakTrackingServiceProvider;

}  // namespace brumelo
