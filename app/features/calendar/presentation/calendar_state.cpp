#include "features/calendar/presentation/calendar_state.h"

namespace brumelo {

qint64 CalendarDayList::total() const {
  qint64 sum = 0;
  for (const Expense& expense : expenses) sum += static_cast<qint64>(expense.amount);
  return sum;
}

CalendarMarker calendarMarker(const CalendarDayData* data, bool future) {
  if (!data || future) return CalendarMarker::none;
  if (data->hasExpense) return data->livingSpent <= data->dailyBudget ? CalendarMarker::within : CalendarMarker::over;
  return data->dailyBudget > 0 ? CalendarMarker::noSpend : CalendarMarker::none;
}

int calendarLeadingBlanks(const QDate& month) {
  return QDate(month.year(), month.month(), 1).dayOfWeek() % 7;  // Qt counts Monday 1 … Sunday 7
}

}  // namespace brumelo
