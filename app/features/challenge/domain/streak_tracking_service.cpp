/*
 * Passes the repository's statistics on and replaces an absent record with default ones, so
 * callers need no check for a missing user.
 */
#include "features/challenge/domain/streak_tracking_service.h"

#include "features/challenge/data/streak_repository.h"

namespace brumelo {

const Provider<std::shared_ptr<StreakTrackingService>> streakTrackingServiceProvider{
    "streakTrackingServiceProvider",
    [](Ref& ref) { return std::make_shared<StreakTrackingService>(ref.watch(streakRepositoryProvider)); }};

StreakTrackingService::StreakTrackingService(std::shared_ptr<StreakRepository> repository)
    : repository_(std::move(repository)) {}

Result<UserStatsEntity> StreakTrackingService::getCurrentStats() {
  // Only a successful read reaches the lambda, so a failed read stays a failure and is not
  // mistaken for a user with a streak of 0.
  return repository_->getUserStats().map(
      [](const std::optional<UserStatsEntity>& stats) { return stats.value_or(UserStatsEntity{}); });
}

}  // namespace brumelo
