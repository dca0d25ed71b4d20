#pragma once
// Adds up what the no-spend days saved: in a month, in the current streak and in all.
#include <memory>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/result.h"
#include "features/challenge/domain/savings_entity.h"

namespace brumelo {

class NoSpendDayRepository;
class StreakTrackingService;

class SavingsCalculatorService {
 public:
  SavingsCalculatorService(std::shared_ptr<NoSpendDayRepository> noSpendDays,
                           std::shared_ptr<StreakTrackingService> streakTracking, Clock clock);

  // Only the month's own query can fail the whole figure; a failing streak or total counts 0.
  Result<SavingsEntity> getCurrentMonthSavings();
  Result<SavingsEntity> calculateMonthlySavings(int year, int month);
  // The days of the current streak: the calendar days from the last no-spend day back over the
  // streak's length, both ends included.
  Result<qint64> calculateCurrentStreakSavings();
  Result<qint64> calculateTotalSavings();

 private:
  std::shared_ptr<NoSpendDayRepository> noSpendDays_;
  std::shared_ptr<StreakTrackingService> streakTracking_;
  Clock clock_;
};

extern const Provider<std::shared_ptr<SavingsCalculatorService>> savingsCalculatorServiceProvider;

}  // namespace brumelo
