#pragma once
// One month of the calendar: each day's spending and, for the days up to today, the allowance the
// day had when it began (what was left of the month's living budget spread over the days left).
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>

namespace brumelo {

class BudgetRepository;
class ExpenseRepository;
class FixedExpenseService;

struct CalendarDayData {
  QDateTime date;          // local midnight
  qint64 livingSpent = 0;  // neither a fixed-expense row nor excluded from the budget
  qint64 totalSpent = 0;
  qint64 dailyBudget = 0;  // 0 after today
  bool hasExpense = false;

  QString toString() const;
  bool operator==(const CalendarDayData&) const = default;
};

struct CalendarMonthData {
  // Every day from the 1st to today (all days of a past month); later days only when they have
  // spending.
  QMap<QDateTime, CalendarDayData> days;
  // Whether the month has a budget (one below 1 is none); without one every allowance is 0.
  bool hasBudget = true;
  // How many stored expenses of the month cannot be read: the figures leave them out.
  int unreadableRows = 0;

  bool operator==(const CalendarMonthData&) const = default;
};

// The month of `year`/`month` as seen on `today`. Without a readable budget or expense list the
// month is empty. The fixed total is today's, used for every month, and counts fixed expenses
// skipped this month too; without the service it is 0, and when its read fails this throws
// (the allowances would otherwise all come out too high).
CalendarMonthData calculateCalendarMonth(BudgetRepository& budgets, FixedExpenseService* fixedExpenses,
                                         ExpenseRepository& expenses, int year, int month, const QDate& today);

}  // namespace brumelo
