#pragma once
// The few columns of an expense that spending sums need, read without building the whole record.
#include <QString>

namespace brumelo {

struct ExpenseSpendingRow {
  qint64 id = 0;
  qint64 date = 0;         // epoch milliseconds
  qint64 amount = 0;       // the integer part, toward zero; beyond 64 bits it saturates as SQLite's CAST does
  double exactAmount = 0;  // the stored amount with its fraction, for sums that round as they add
  QString categoryId;
  bool isExcludedFromBudget = false;
  bool isFixedExpense = false;
  bool operator==(const ExpenseSpendingRow&) const = default;
};

// A row's time and the integer part of its amount, for sums that need no more of it.
struct ExpenseDatedAmount {
  qint64 date = 0;    // epoch milliseconds
  qint64 amount = 0;  // toward zero, as ExpenseSpendingRow::amount
  bool operator==(const ExpenseDatedAmount&) const = default;
};

}  // namespace brumelo
