/*
 * Wires the streak repository to the container's database helper and turns exceptions from its
 * read into a failed Result.
 */
#include "features/challenge/data/streak_repository.h"

#include "core/result_guard.h"
#include "data/data_providers.h"
#include "features/challenge/data/streak_data_source.h"

namespace brumelo {

const Provider<std::shared_ptr<StreakRepository>> streakRepositoryProvider{
    "streakRepositoryProvider", [](Ref& ref) -> std::shared_ptr<StreakRepository> {
      // The helper lives in the same container, which outlives this repository.
      return std::make_shared<StreakRepositoryImpl>(
          std::make_shared<StreakDataSource>(*ref.watch(databaseHelperProvider)));
    }};

StreakRepositoryImpl::StreakRepositoryImpl(std::shared_ptr<StreakDataSource> dataSource)
    : dataSource_(std::move(dataSource)) {}

// There are three outcomes to tell apart: a failure, a success holding the statistics, and a
// success holding nothing because there is no live row.
Result<std::optional<UserStatsEntity>> StreakRepositoryImpl::getUserStats() {
  return guardedResult(QStringLiteral("사용자 통계 조회에 실패했습니다"), [&] { return dataSource_->getUserStats(); });
}

}  // namespace brumelo
