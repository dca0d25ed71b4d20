#pragma once
// Calendar arithmetic in local time. Dates given as year, month and day are normalised the way
// the budget and statistics rules count: month 0 is December of the year before and month 13
// January of the next; day 0 is the last day of the month before and day 32 runs on into the next
// month; hour 24 or 25 is the next day. Day and month spans run from one local midnight to the next
// (half-open). A local midnight that daylight saving skips is the first valid time of that day, so
// no result is ever invalid.
#include <QDate>
#include <QDateTime>

namespace brumelo::calendar {

// The date that year/month/day names after normalising as above.
QDate normalizedDate(int year, int month, int day);

// The local date-time of the normalised date and time (hours, minutes and seconds normalise too:
// hour 25 is 01:00 the next day, minute -1 is the last minute of the hour before).
QDateTime localDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0);

// The first moment of `date` in local time.
QDateTime startOfDay(const QDate& date);

// The last day of the normalised month (day 0 of the month after).
QDate lastDayOfMonth(int year, int month);
// The first day of the month `months` steps from `date`'s month (negative steps go back).
QDate monthStart(const QDate& date, int months = 0);

// Closed month bounds as the date-range queries take them: the first moment of the normalised
// month `first` and the last whole second (23:59:59) of the normalised month `last`.
struct ClosedRange {
  QDateTime start;
  QDateTime end;
  bool operator==(const ClosedRange&) const = default;
};
ClosedRange monthsThrough(int year, int first, int last);
inline ClosedRange monthThrough(int year, int month) { return monthsThrough(year, month, month); }

// Half-open spans between local midnights.
struct Span {
  QDateTime start;
  QDateTime end;
  bool contains(const QDateTime& time) const { return time >= start && time < end; }
  bool operator==(const Span&) const = default;
};
Span daySpan(const QDate& date);
// The normalised month.
Span monthSpan(int year, int month);

// Year × 100 + month (202603 for March 2026), and back to the month's first day; a month outside
// 1..12 in the number gives an invalid date.
int yearMonth(const QDate& date);
int yearMonth(int year, int month);  // normalised first
QDate fromYearMonth(int yearMonth);

// Calendar days from `from` to `to` (negative when `to` is earlier), never 24-hour durations.
qint64 daysBetween(const QDate& from, const QDate& to);

}  // namespace brumelo::calendar
