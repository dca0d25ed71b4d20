/*
 * Folds spending rows, in whatever order they come, into one sum per span and category with a
 * counted row, ordered by span and then category id.
 */
#include "features/expense/data/expense_category_span_sums.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/saturating_add.h"

namespace brumelo {

std::vector<ExpenseCategorySpanSum> sumByCategoryAndSpan(const std::vector<ExpenseSpendingRow>& rows,
                                                         const std::vector<qint64>& bounds) {
  std::map<std::pair<int, QString>, ExpenseCategorySpanSum> sums;
  if (bounds.size() < 2) return {};
  for (const ExpenseSpendingRow& row : rows) {
    if (row.isExcludedFromBudget || row.date < bounds.front() || row.date >= bounds.back()) continue;
    // A date on a bound belongs to the span it opens: with bounds 0, 10, 20, date 10 gives 2 - 1 =
    // 1. The range check above keeps the index from -1 and from past the last span.
    const int span = static_cast<int>(std::upper_bound(bounds.begin(), bounds.end(), row.date) - bounds.begin() - 1);
    auto [entry, added] = sums.try_emplace({span, row.categoryId});
    ExpenseCategorySpanSum& sum = entry->second;
    if (added) {
      sum.span = span;
      sum.categoryId = row.categoryId;
    }
    sum.amount = saturatingAdd(sum.amount, row.amount);
    // The first row is taken without comparing, since a date before 1970 is negative and would
    // lose to the default 0.
    if (added || std::pair(row.date, row.id) > std::pair(sum.newestDate, sum.newestId)) {
      sum.newestDate = row.date;
      sum.newestId = row.id;
    }
  }
  std::vector<ExpenseCategorySpanSum> out;
  out.reserve(sums.size());
  for (auto& [key, sum] : sums) out.push_back(std::move(sum));
  return out;
}

}  // namespace brumelo
