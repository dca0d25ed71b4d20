#pragma once
// How the fixed-expense screens leave their page and tell the rest of the application of a
// change. The composition root fills it from the router and the container, so the screens need
// not know them; a test records the calls instead.
#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <functional>

namespace brumelo {

struct FixedExpenseNavigation {
  // Closes the current page (the settings list).
  std::function<void()> pop;
  // Opens a page on top; the task answers what that page closed with.
  std::function<QCoro::Task<QVariant>(const QString& location)> push;
  // Closes the current page answering whether something changed (the entry screen).
  std::function<void(bool changed)> close;
  // Fixed expenses changed: the dashboard and the expense list read their data again.
  std::function<void()> fixedExpensesChanged;
};

}  // namespace brumelo
