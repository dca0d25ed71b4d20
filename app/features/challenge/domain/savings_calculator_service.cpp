/*
 * Sums the budget saved on no-spend days over three spans: one month, the current streak and all
 * time. The monthly figure is the entry point that gathers all three, asking the repository for
 * the month and for the full list, and the streak service for the streak's length and last day.
 * Days are matched by local calendar date throughout.
 */
#include "features/challenge/domain/savings_calculator_service.h"

#include <numeric>

#include "core/providers/clock_provider.h"
#include "core/saturating_add.h"
#include "features/challenge/data/no_spend_day_repository.h"
#include "features/challenge/domain/streak_tracking_service.h"

namespace brumelo {
namespace {

// An empty list gives 0. Saturating addition holds an extreme sum at the limit of the type, where
// plain signed overflow would be undefined behaviour.
qint64 sumDailyBudgetSaved(const std::vector<NoSpendDayEntity>& days) {
  return std::accumulate(days.begin(), days.end(), qint64(0), [](qint64 sum, const NoSpendDayEntity& day) {
    return saturatingAdd(sum, day.dailyBudgetSaved);
  });
}

}  // namespace

const Provider<std::shared_ptr<SavingsCalculatorService>> savingsCalculatorServiceProvider{
    "savingsCalculatorServiceProvider", [](Ref& ref) {
      return std::make_shared<SavingsCalculatorService>(
          ref.watch(noSpendDayRepositoryProvider), ref.watch(streakTrackingServiceProvider), ref.read(clockProvider));
    }};

SavingsCalculatorService::SavingsCalculatorService(std::shared_ptr<NoSpendDayRepository> noSpendDays,
                                                   std::shared_ptr<StreakTrackingService> streakTracking, Clock clock)
    : noSpendDays_(std::move(noSpendDays)), streakTracking_(std::move(streakTracking)), clock_(std::move(clock)) {}

// The clock is converted to local time before year and month are taken, so around midnight at a
// month's end the user's own month counts, not that of UTC.
Result<SavingsEntity> SavingsCalculatorService::getCurrentMonthSavings() {
  const QDate today = clock_().toLocalTime().date();
  return calculateMonthlySavings(today.year(), today.month());
}

// Only the day count and monthlySavings depend on `year` and `month`. The streak and total figures
// are the present ones even when a past month is asked for.
Result<SavingsEntity> SavingsCalculatorService::calculateMonthlySavings(int year, int month) {
  const auto days = noSpendDays_->getByMonth(year, month);
  if (days.isFailure()) return Result<SavingsEntity>::failure(days.message());
  SavingsEntity savings;
  savings.monthlyNoSpendDays = static_cast<qint64>(days.data().size());
  savings.monthlySavings = sumDailyBudgetSaved(days.data());
  const auto streak = calculateCurrentStreakSavings();
  savings.streakSavings = streak.isSuccess() ? streak.data() : 0;
  const auto total = calculateTotalSavings();
  savings.totalSavings = total.isSuccess() ? total.data() : 0;
  return Result<SavingsEntity>::success(savings);
}

Result<qint64> SavingsCalculatorService::calculateCurrentStreakSavings() {
  const auto stats = streakTracking_->getCurrentStats();
  if (stats.isFailure()) return Result<qint64>::failure(stats.message());
  const UserStatsEntity& s = stats.data();
  // Without a last day there is nothing to count back from, so a streak length alone also yields
  // 0.
  if (s.currentStreak == 0 || !s.lastNoSpendDate) return Result<qint64>::success(0);
  // Counted in calendar days: stepping back by 24-hour periods lands a day off across a
  // daylight-saving change.
  const QDate last = s.lastNoSpendDate->toLocalTime().date();
  // The last day is itself part of the streak, hence the minus one: a streak of 5 ending on 10
  // March starts on 6 March. A negative length puts `first` after `last`, so no day is kept and
  // the sum is 0.
  const QDate first = last.addDays(-(s.currentStreak - 1));
  const auto all = noSpendDays_->getAll();
  if (all.isFailure()) return Result<qint64>::failure(all.message());
  std::vector<NoSpendDayEntity> kept;
  for (const NoSpendDayEntity& day : all.data()) {
    // The stored moment is reduced to a local date just as `last` was; comparing the moments
    // themselves could drop a day at either end because of its time of day.
    const QDate date = day.date.toLocalTime().date();
    if (date >= first && date <= last) kept.push_back(day);
  }
  return Result<qint64>::success(sumDailyBudgetSaved(kept));
}

Result<qint64> SavingsCalculatorService::calculateTotalSavings() {
  const auto all = noSpendDays_->getAll();
  if (all.isFailure()) return Result<qint64>::failure(all.message());
  return Result<qint64>::success(sumDailyBudgetSaved(all.data()));
}

}  // namespace brumelo
