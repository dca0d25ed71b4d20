#pragma once
// Budget-counted spending summed per category over the spans of a range (the months of a year):
// what a chart of monthly spending by category needs, without the rows.
#include <QString>
#include <vector>

#include "features/expense/data/expense_spending_row.h"

namespace brumelo {

struct ExpenseCategorySpanSum {
  int span = 0;        // the index of the span between bounds[span] and bounds[span + 1]
  QString categoryId;  // empty for none
  qint64 amount = 0;   // the sum of the amounts' integer parts (ExpenseSpendingRow::amount)
  // The category's newest row in the span, by date and then id: the first a newest-first read meets.
  qint64 newestDate = 0;
  qint64 newestId = 0;
  bool operator==(const ExpenseCategorySpanSum&) const = default;
};

// The sums of `rows` between bounds.front() and bounds.back() (ascending epoch milliseconds),
// leaving out the rows excluded from the budget; a sum beyond 64 bits saturates.
std::vector<ExpenseCategorySpanSum> sumByCategoryAndSpan(const std::vector<ExpenseSpendingRow>& rows,
                                                         const std::vector<qint64>& bounds);

}  // namespace brumelo
