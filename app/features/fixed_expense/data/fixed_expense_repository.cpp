/*
 * Derives budget lines from whole active records, for stores that have no narrower read of their
 * own.
 */
#include "features/fixed_expense/data/fixed_expense_repository.h"

namespace brumelo {

Result<std::vector<FixedExpenseBudgetLine>> FixedExpenseRepository::getActiveBudgetLines() {
  const Result<std::vector<FixedExpense>> active = getActiveOnly();
  // Passed on as it is, so the caller gets getActiveOnly's message.
  if (active.isFailure()) return active.failureValue();
  std::vector<FixedExpenseBudgetLine> lines;
  lines.reserve(active.data().size());
  for (const FixedExpense& f : active.data()) lines.push_back(FixedExpenseBudgetLine::of(f));
  return Result<std::vector<FixedExpenseBudgetLine>>::success(std::move(lines));
}

}  // namespace brumelo
