/*
 * Sums spending rows per category in one pass and sorts such sums. A hash maps each id to its
 * place in the result, which keeps first-seen order without searching the list.
 */
#include "features/statistics/domain/category_totals.h"

#include <QHash>
#include <algorithm>

#include "core/saturating_add.h"

namespace brumelo {

std::vector<CategoryTotal> sumByCategory(const std::vector<ExpenseSpendingRow>& rows, ExcludedExpenses excluded) {
  std::vector<CategoryTotal> totals;
  QHash<QString, size_t> indexOf;
  for (const ExpenseSpendingRow& row : rows) {
    if (excluded == ExcludedExpenses::leftOut && row.isExcludedFromBudget) continue;
    auto found = indexOf.constFind(row.categoryId);
    if (found == indexOf.cend()) {
      // The size before the push is the new entry's index, so the insert must come first.
      found = indexOf.insert(row.categoryId, totals.size());
      totals.push_back({row.categoryId, 0});
    }
    // Taken after the push, which may move the vector's elements.
    qint64& amount = totals[*found].amount;
    amount = saturatingAdd(amount, row.amount);
  }
  return totals;
}

void sortLargestFirst(std::vector<CategoryTotal>& totals) {
  std::stable_sort(totals.begin(), totals.end(),
                   [](const CategoryTotal& a, const CategoryTotal& b) { return a.amount > b.amount; });
}

}  // namespace brumelo
