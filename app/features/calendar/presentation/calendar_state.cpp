/*
 * Works out a day's total, the marker of its cell and the column where a month starts.
 */
#include "features/calendar/presentation/calendar_state.h"

#include "core/saturating_add.h"

namespace brumelo {

qint64 CalendarDayList::total() const {
  AmountTotal sum;
  for (const Expense& expense : expenses) sum.add(expense.amount);
  return sum.whole();
}

CalendarMarker calendarMarker(const CalendarDayData* data, bool future, bool hasBudget) {
  if (!data || future) return CalendarMarker::none;
  if (!hasBudget) return data->hasExpense ? CalendarMarker::spent : CalendarMarker::none;
  // Spending exactly the allowance still counts as within: 300 of 300 is within, 301 is over, and
  // so is 1 of 0.
  if (data->hasExpense) return data->livingSpent <= data->dailyBudget ? CalendarMarker::within : CalendarMarker::over;
  return data->dailyBudget > 0 ? CalendarMarker::noSpend : CalendarMarker::none;
}

int calendarLeadingBlanks(const QDate& month) {
  return QDate(month.year(), month.month(), 1).dayOfWeek() % 7;  // Qt counts Monday 1 … Sunday 7
}

}  // namespace brumelo
