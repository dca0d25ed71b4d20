/*
 * Turns a period filter into a start and an end around the clock's local date, and counts or
 * captions such a range. Day and month numbers may run past their limits on purpose; the calendar
 * functions have to carry them over.
 */
#include "features/statistics/domain/date_range_helper.h"

#include <stdexcept>

#include "core/calendar.h"

namespace brumelo {
namespace {

DateRange monthRange(int year, int month) {
  const calendar::ClosedRange bounds = calendar::monthThrough(year, month);
  return {bounds.start, bounds.end};
}

}  // namespace

DateRangeHelper::DateRangeHelper(Clock clock) : clock_(std::move(clock)) {}

DateRange DateRangeHelper::getRange(statistics::PeriodFilter filter,
                                    const std::optional<DateRange>& customRange) const {
  using statistics::PeriodFilter;
  if (filter == PeriodFilter::custom) {
    if (!customRange) throw std::invalid_argument("customRange is required for PeriodFilter.custom");
    return *customRange;
  }
  // The clock is asked once, so year, month and day belong to the same moment even around
  // midnight.
  const QDate today = clock_().toLocalTime().date();
  const int year = today.year();
  const int month = today.month();
  switch (filter) {
    case PeriodFilter::thisWeek: {
      // dayOfWeek is 1 for Monday. Wednesday the 2nd gives 2 - 3 + 1 = 0, a day that must carry
      // back into the previous month.
      const QDate monday = calendar::normalizedDate(year, month, today.day() - today.dayOfWeek() + 1);
      return {calendar::startOfDay(monday),
              calendar::localDateTime(monday.year(), monday.month(), monday.day() + 6, 23, 59, 59)};
    }
    case PeriodFilter::thisMonth:
      return monthRange(year, month);
    case PeriodFilter::lastMonth:
    default:
      // In January this passes month 0, which has to mean December of the year before.
      return monthRange(year, month - 1);
  }
}

qint64 DateRangeHelper::getDaysInRange(const DateRange& range) {
  if (range.end < range.start) return 0;
  // The 1st to the 7th are 6 days apart, and the added 1 counts both ends.
  return calendar::daysBetween(range.start.toLocalTime().date(), range.end.toLocalTime().date()) + 1;
}

QString DateRangeHelper::formatRange(const DateRange& range) {
  const QDate start = range.start.toLocalTime().date();
  const QDate end = range.end.toLocalTime().date();
  const auto n = [](int value) { return QString::number(value); };
  // Parts shared by both ends are named once: within a month the end shows only its day, and the
  // years appear only when they differ.
  if (start.year() == end.year() && start.month() == end.month()) {
    return n(start.month()) + "월 " + n(start.day()) + "일 ~ " + n(end.day()) + "일";
  }
  if (start.year() == end.year()) {
    return n(start.month()) + "월 " + n(start.day()) + "일 ~ " + n(end.month()) + "월 " + n(end.day()) + "일";
  }
  return n(start.year()) + "년 " + n(start.month()) + "월 " + n(start.day()) + "일 ~ " + n(end.year()) + "년 " +
         n(end.month()) + "월 " + n(end.day()) + "일";
}

}  // namespace brumelo
