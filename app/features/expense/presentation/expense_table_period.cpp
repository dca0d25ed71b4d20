/*
 * Turns a period choice into a closed range, starting from the local date of `now`, so that near
 * midnight the month is the user's and not that of UTC.
 */
#include "features/expense/presentation/expense_table_period.h"

namespace brumelo {

calendar::ClosedRange expenseTablePeriodRange(PeriodFilter filter, const QDateTime& now,
                                              const std::optional<QDateTime>& customStart,
                                              const std::optional<QDateTime>& customEnd) {
  const QDate today = now.toLocalTime().date();
  const int year = today.year();
  const int month = today.month();
  switch (filter) {
    case PeriodFilter::all:
      return {calendar::localDateTime(2020, 1, 1), calendar::localDateTime(2099, 12, 31, 23, 59, 59)};
    case PeriodFilter::thisMonth:
      return calendar::monthThrough(year, month);
    case PeriodFilter::lastMonth:
      // In January this passes month 0, which monthThrough has to take as the December before.
      return calendar::monthThrough(year, month - 1);
    case PeriodFilter::last3Months:
      // The current month and the three before it.
      return calendar::monthsThrough(year, month - 3, month);
    case PeriodFilter::custom:
      break;
  }
  const calendar::ClosedRange thisMonth = calendar::monthThrough(year, month);
  // Each end falls back by itself: in May, a start of 10 March without an end gives 10 March to
  // the end of May.
  return {customStart.value_or(thisMonth.start), customEnd.value_or(thisMonth.end)};
}

}  // namespace brumelo
