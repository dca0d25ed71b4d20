/*
 * Picks at most one event from the stored statistics by testing the candidates in a fixed order
 * and returning at the first that applies. Every test reads the same statistics and the same local
 * date, taken once per call.
 */
#include "features/challenge/domain/celebration_service.h"

#include "core/providers/clock_provider.h"
#include "features/challenge/data/streak_repository.h"

namespace brumelo {
namespace {

constexpr qint64 kOverBudgetDaysBeforeEncouragement = 3;

QDate localDate(const QDateTime& time) { return time.toLocalTime().date(); }

}  // namespace

const Provider<std::shared_ptr<CelebrationService>> celebrationServiceProvider{
    "celebrationServiceProvider", [](Ref& ref) {
      return std::make_shared<CelebrationService>(ref.watch(streakRepositoryProvider), ref.read(clockProvider));
    }};

CelebrationService::CelebrationService(std::shared_ptr<StreakRepository> repository, Clock clock)
    : repository_(std::move(repository)), clock_(std::move(clock)) {}

// The order is the priority: an ended streak not yet notified beats a running streak, which beats
// the over-budget encouragement. A user without a record gets a success with no event, so only a
// failed read is a failure.
Result<std::optional<CelebrationEvent>> CelebrationService::checkCelebration(bool monthlyExhausted) {
  using Answer = Result<std::optional<CelebrationEvent>>;
  const auto read = repository_->getUserStats();
  if (read.isFailure()) return Answer::failure(read.message());
  if (!read.data()) return Answer::success(std::nullopt);
  const UserStatsEntity& stats = *read.data();
  const QDate today = localDate(clock_());

  // Days are compared as local dates, not as 24 hours: something shown at 23:50 no longer blocks
  // at 00:10. This test comes first and silences every kind of event for the day.
  if (stats.lastCelebrationShownAt && localDate(*stats.lastCelebrationShownAt) == today) {
    return Answer::success(std::nullopt);
  }
  if (!stats.streakEndedNotified && stats.lastEndedStreak > 0) {
    return Answer::success(CelebrationEvent::streakEnded(stats.lastEndedStreak));
  }
  if (stats.currentStreak > 0) return Answer::success(CelebrationEvent::noSpendDayAchieved(stats.currentStreak));
  // Two days over budget give nothing, three give the encouragement with days = 3.
  if (stats.consecutiveOverBudgetDays < kOverBudgetDaysBeforeEncouragement) return Answer::success(std::nullopt);
  // While the month stays exhausted the encouragement is shown once in that month.
  if (monthlyExhausted && stats.overBudgetShownWhenMonthlyExhausted && stats.lastOverBudgetShownAt) {
    const QDate shown = localDate(*stats.lastOverBudgetShownAt);
    // The year is compared too, so a mark from March of last year does not silence this March.
    if (shown.year() == today.year() && shown.month() == today.month()) return Answer::success(std::nullopt);
  }
  return Answer::success(CelebrationEvent::consecutiveOverBudget(stats.consecutiveOverBudgetDays));
}

}  // namespace brumelo
