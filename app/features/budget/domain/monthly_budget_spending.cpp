/*
 * Fetches the month's expenses, drops those excluded from the budget and sums the rest; a month
 * without counted expenses passes an empty list to the sum.
 */
#include "features/budget/domain/monthly_budget_spending.h"

#include <cmath>

#include "core/calendar.h"
#include "features/expense/data/expense_repository.h"

namespace brumelo {

Result<qint64> monthlyBudgetSpending(ExpenseRepository& expenses, int year, int month) {
  const calendar::Span span = calendar::monthSpan(year, month);
  // The span's end already belongs to the next month, so the query stops one millisecond earlier.
  const Result<std::vector<Expense>> found = expenses.getByDateRange(span.start, span.end.addMSecs(-1));
  if (found.isFailure()) return Result<qint64>::failure(found.message());
  std::vector<Expense> counted;
  for (const Expense& expense : found.data()) {
    if (!expense.isExcludedFromBudget) counted.push_back(expense);
  }
  return Result<qint64>::success(sumRoundedAmounts(counted));
}

}  // namespace brumelo
