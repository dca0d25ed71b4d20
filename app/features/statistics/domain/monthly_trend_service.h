#pragma once
// A month's budget-counted spending day by day, up to today in the current month, beside the same
// days of the month before.
#include <QDate>
#include <memory>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/result.h"
#include "features/statistics/domain/monthly_trend_entity.h"

namespace brumelo {

class ExpenseRepository;

class MonthlyTrendService {
 public:
  MonthlyTrendService(std::shared_ptr<ExpenseRepository> expenses, Clock clock);

  // Only `month`'s year and month are used. A failed read of the month before leaves lastMonth
  // empty.
  Result<MonthlyTrendEntity> getMonthlyTrend(const QDate& month);

 private:
  std::shared_ptr<ExpenseRepository> expenses_;
  Clock clock_;
};

extern const Provider<std::shared_ptr<MonthlyTrendService>> monthlyTrendServiceProvider;

}  // namespace brumelo
