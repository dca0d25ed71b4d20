/*
 * Turns loosely given year, month, day and clock values into valid local dates and times.
 * normalizedDate carries surplus months and days; localDateTime first carries surplus clock time
 * into whole days, then builds on it. The month functions rely on the same carrying, so they can
 * pass month + 1 or day 0 without checking for the year's end.
 */
#include "core/calendar.h"

#include <cstdlib>

namespace brumelo::calendar {
namespace {

// Floor division, so that month 0 and negative months step back a year.
int floorDiv(qint64 a, qint64 b) { return static_cast<int>(a / b - ((a % b != 0) && ((a < 0) != (b < 0)))); }

}  // namespace

QDate normalizedDate(int year, int month, int day) {
  const qint64 monthIndex = static_cast<qint64>(year) * 12 + (month - 1);
  // Year 2026 with month 0 gives monthIndex 24311, so y is 2025 and m is 12.
  const int y = floorDiv(monthIndex, 12);
  const int m = static_cast<int>(monthIndex - static_cast<qint64>(y) * 12) + 1;
  // Day 1 exists in every month, so the day is added as an offset: 31 April becomes 1 May.
  return QDate(y, m, 1).addDays(static_cast<qint64>(day) - 1);
}

QDateTime startOfDay(const QDate& date) { return date.startOfDay(Qt::LocalTime); }

QDateTime localDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  const qint64 totalMs = ((static_cast<qint64>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
  constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
  // Rounds down for negative totals too, which keeps msOfDay within one day: minute -1 is -60000
  // ms, so dayShift is -1 and msOfDay 86340000 (23:59).
  const qint64 dayShift = totalMs >= 0 ? totalMs / kDayMs : -((-totalMs + kDayMs - 1) / kDayMs);
  const qint64 msOfDay = totalMs - dayShift * kDayMs;
  const QDate date = normalizedDate(year, month, day).addDays(dayShift);
  const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(msOfDay));
  QDateTime result(date, time, Qt::LocalTime);
  // A wall time that daylight saving skips: the same moment of the day counted from midnight.
  if (!result.isValid()) result = startOfDay(date).addMSecs(msOfDay);
  return result;
}

QDate lastDayOfMonth(int year, int month) { return normalizedDate(year, month + 1, 0); }

QDate monthStart(const QDate& date, int months) { return normalizedDate(date.year(), date.month() + months, 1); }

ClosedRange monthsThrough(int year, int first, int last) {
  return {localDateTime(year, first, 1), localDateTime(year, last + 1, 0, 23, 59, 59)};
}

Span daySpan(const QDate& date) { return {startOfDay(date), startOfDay(date.addDays(1))}; }

Span monthSpan(int year, int month) {
  const QDate first = normalizedDate(year, month, 1);
  return {startOfDay(first), startOfDay(monthStart(first, 1))};
}

int yearMonth(const QDate& date) { return date.year() * 100 + date.month(); }

int yearMonth(int year, int month) { return yearMonth(normalizedDate(year, month, 1)); }

QDate fromYearMonth(int value) {
  const int month = std::abs(value % 100);
  if (month < 1 || month > 12) return {};
  return QDate(value / 100, month, 1);
}

qint64 daysBetween(const QDate& from, const QDate& to) { return from.daysTo(to); }

}  // namespace brumelo::calendar
