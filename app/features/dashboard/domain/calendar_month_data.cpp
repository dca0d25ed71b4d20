#include "features/dashboard/domain/calendar_month_data.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/calendar.h"
#include "core/error.h"
#include "core/record_value.h"
#include "features/budget/data/budget_repository.h"
#include "features/expense/data/expense_repository.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "features/statistics/domain/day_bounds.h"
#include "core/saturating_add.h"

namespace brumelo {
namespace {

// Every allowance of the month hangs on this total: without it they would all come out too
// high, so a failed read fails the month rather than counting no fixed expenses.
qint64 fixedTotal(FixedExpenseService* fixedExpenses) {
  if (!fixedExpenses) return 0;
  const Result<qint64> total = fixedExpenses->getTotalActiveAmount();
  if (total.isFailure()) throw AppException(total.message());
  return total.data();
}

// Each addition is rounded on its own, so two halves on one day make 1 and then 2. The total is
// exact until it is read, so a day's figure does not hang on the order of its amounts.
void addRounded(AmountTotal& sum, double amount) {
  sum.add(amount);
  sum.round();
}

}  // namespace

QString CalendarDayData::toString() const {
  return QStringLiteral("CalendarDayData(date: ") + record::text(date) + QStringLiteral(", livingSpent: ") +
         record::text(livingSpent) + QStringLiteral(", totalSpent: ") + record::text(totalSpent) +
         QStringLiteral(", dailyBudget: ") + record::text(dailyBudget) + QStringLiteral(", hasExpense: ") +
         record::text(hasExpense) + QStringLiteral(")");
}

CalendarMonthData calculateCalendarMonth(BudgetRepository& budgets, FixedExpenseService* fixedExpenses,
                                         ExpenseRepository& expenses, int year, int month, const QDate& today) {
  const QDate first = calendar::normalizedDate(year, month, 1);
  const Result<qint64> budget = budgets.getBudgetForMonth(first.year(), first.month());
  if (budget.isFailure()) return {};
  const qint64 available = std::max<qint64>(0, saturatingSubtract(budget.data(), fixedTotal(fixedExpenses)));
  const int dayCount = first.daysInMonth();

  const QDate last = first.addDays(dayCount - 1);
  const Result<std::vector<ExpenseSpendingRow>> rows =
      expenses.getSpendingByDateRange(calendar::startOfDay(first), calendar::startOfDay(last));
  if (rows.isFailure()) return {};

  struct DaySums {
    AmountTotal living;
    AmountTotal total;
  };
  std::vector<DaySums> sums(static_cast<std::size_t>(dayCount));
  const DayBounds bounds(first, dayCount);
  for (const ExpenseSpendingRow& row : rows.data()) {
    const int index = bounds.indexOf(row.date);
    if (index < 0) continue;
    DaySums& day = sums[static_cast<std::size_t>(index)];
    addRounded(day.total, row.exactAmount);
    if (!row.isFixedExpense && !row.isExcludedFromBudget) addRounded(day.living, row.exactAmount);
  }

  CalendarMonthData data;
  data.hasBudget = budget.data() >= 1;
  const Result<int> unreadable =
      expenses.countUnreadableInDateRange(calendar::startOfDay(first), calendar::startOfDay(last));
  data.unreadableRows = unreadable.isSuccess() ? unreadable.data() : 0;
  qint64 spentBefore = 0;
  for (int i = 0; i < dayCount; ++i) {
    const qint64 living = sums[static_cast<std::size_t>(i)].living.whole();
    const qint64 total = sums[static_cast<std::size_t>(i)].total.whole();
    const QDate date = bounds.date(i);
    const bool upToToday = date <= today;
    if (!upToToday && total <= 0) continue;
    CalendarDayData entry{bounds.start(i), living, total, 0, total > 0};
    if (upToToday) {
      const double share =
          static_cast<double>(saturatingSubtract(available, spentBefore)) / static_cast<double>(dayCount - i);
      entry.dailyBudget = std::max<qint64>(0, roundedAmount(share));
      spentBefore = saturatingAdd(spentBefore, living);
    }
    data.days.insert(entry.date, entry);
  }
  return data;
}

}  // namespace brumelo
