#pragma once
// What the calendar tab shows: the month, the selected day, the month's figures, the selected
// day's expenses and the currency of the amounts; and how one day's cell is marked.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "core/providers/async_value.h"
#include "features/dashboard/domain/calendar_month_data.h"
#include "models/expense.h"

namespace brumelo {

// The expenses of one day, newest first, once read.
struct CalendarDayList {
  QDate day;
  bool loaded = false;
  std::vector<Expense> expenses{};
  // The read failed: the sentence in the interface language (the list is then empty).
  QString failureText{};

  // The sum of every amount of the day, each cut to a whole number.
  qint64 total() const;
  bool operator==(const CalendarDayList&) const = default;
};

struct CalendarState {
  QDate month;  // the first day of the month shown
  std::optional<QDate> selectedDay;
  AsyncValue<CalendarMonthData> monthData;
  CalendarDayList dayList;  // for selectedDay; empty while none is selected
  CurrencyFormatter formatter{KrwConfig()};

  bool operator==(const CalendarState&) const = default;
};

// What a day cell shows under its number.
enum class CalendarMarker {
  none,     // a future day, a day without figures, or nothing spent on a day without allowance
  noSpend,  // nothing spent on a day with an allowance: a star
  within,   // the living spending stayed within the allowance: the total with a green dot
  spent,    // spending in a month without a budget: the total alone
  over,     // the living spending passed the allowance: the total and the dot in red
};

// `data` is the day's entry of the month's figures (absent when it has none). Without a monthly
// budget (`hasBudget` false) a day is measured against nothing: spending shows as `spent`.
CalendarMarker calendarMarker(const CalendarDayData* data, bool future, bool hasBudget = true);

// Blank cells before the 1st of `month`'s month: 0 for a Sunday through 6 for a Saturday.
int calendarLeadingBlanks(const QDate& month);

}  // namespace brumelo
