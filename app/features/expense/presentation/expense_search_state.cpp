/*
 * Adds up the results that count toward the budget: excluded expenses stay in the results but are
 * left out of both count and total.
 */
#include "features/expense/presentation/expense_search_state.h"

#include "core/saturating_add.h"

namespace brumelo {

ExpenseSearchSummary ExpenseSearchState::summary() const {
  ExpenseSearchSummary summary;
  AmountTotal total;
  for (int i = 0; i < results.size(); ++i) {
    const Expense& expense = results.at(i);
    if (expense.isExcludedFromBudget) continue;
    ++summary.count;
    total.add(expense.amount);
  }
  summary.total = total.whole();
  return summary;
}

}  // namespace brumelo
