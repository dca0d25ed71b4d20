/*
 * Reads the spending of a month and of the matching stretch of the month before, and turns each
 * into a series with one entry per day. Both series go through the same helper, so they leave out
 * the same kinds of rows and fill gaps alike. Only the first read can fail the result.
 */
#include "features/statistics/domain/monthly_trend_service.h"

#include <algorithm>

#include "core/calendar.h"
#include "core/saturating_add.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/statistics/domain/day_bounds.h"

namespace brumelo {
namespace {

// Starts every day at 0 and adds each counted row to its day, so days without spending still get
// an entry and the series has no gaps. Rows outside the days are dropped.
std::vector<DailyTrendData> trendDailyData(const QDate& first, int days, const std::vector<ExpenseSpendingRow>& rows) {
  const DayBounds bounds(first, days);
  std::vector<qint64> amounts(static_cast<std::size_t>(bounds.dayCount()), 0);
  for (const ExpenseSpendingRow& row : rows) {
    if (row.isExcludedFromBudget) continue;
    const int index = bounds.indexOf(row.date);
    if (index >= 0)
      amounts[static_cast<std::size_t>(index)] = saturatingAdd(amounts[static_cast<std::size_t>(index)], row.amount);
  }
  std::vector<DailyTrendData> data;
  data.reserve(amounts.size());
  for (int i = 0; i < bounds.dayCount(); ++i) data.push_back({bounds.start(i), amounts[static_cast<std::size_t>(i)]});
  return data;
}

}  // namespace

const Provider<std::shared_ptr<MonthlyTrendService>> monthlyTrendServiceProvider{
    "monthlyTrendServiceProvider", [](Ref& ref) {
      return std::make_shared<MonthlyTrendService>(ref.watch(expenseRepositoryProvider), ref.read(clockProvider));
    }};

MonthlyTrendService::MonthlyTrendService(std::shared_ptr<ExpenseRepository> expenses, Clock clock)
    : expenses_(std::move(expenses)), clock_(std::move(clock)) {}

Result<MonthlyTrendEntity> MonthlyTrendService::getMonthlyTrend(const QDate& month) {
  // The clock is asked on each call, so a service that lives past midnight moves on to the new
  // day.
  const QDate today = clock_().toLocalTime().date();
  const QDate first(month.year(), month.month(), 1);
  const bool current = today.year() == first.year() && today.month() == first.month();
  const QDate lastCounted = current ? today : calendar::lastDayOfMonth(first.year(), first.month());
  // The last counted day's number is also the count of days, since the stretch starts on the 1st.
  const int days = lastCounted.day();

  const auto rows = expenses_->getSpendingByDateRange(calendar::startOfDay(first), calendar::startOfDay(lastCounted));
  if (rows.isFailure()) return Result<MonthlyTrendEntity>::failure(rows.message());

  MonthlyTrendEntity trend;
  trend.currentMonth = trendDailyData(first, days, rows.data());

  const QDate previous = calendar::monthStart(first, -1);
  // Keeps the stretch inside a shorter month: on 31 March, 31 days are cut to February's 28 or 29.
  const int previousDays = std::min(days, previous.daysInMonth());
  // The first day is itself one of the days, so the last is previousDays - 1 after it.
  const auto previousRows = expenses_->getSpendingByDateRange(calendar::startOfDay(previous),
                                                              calendar::startOfDay(previous.addDays(previousDays - 1)));
  if (previousRows.isSuccess()) trend.lastMonth = trendDailyData(previous, previousDays, previousRows.data());
  return Result<MonthlyTrendEntity>::success(std::move(trend));
}

}  // namespace brumelo
