#include "features/expense/presentation/expense_search_state.h"

namespace brumelo {

ExpenseSearchSummary ExpenseSearchState::summary() const {
  ExpenseSearchSummary summary;
  for (int i = 0; i < results.size(); ++i) {
    const Expense& expense = results.at(i);
    if (expense.isExcludedFromBudget) continue;
    ++summary.count;
    summary.total += static_cast<qint64>(expense.amount);
  }
  return summary;
}

}  // namespace brumelo
