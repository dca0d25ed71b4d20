#pragma once
// Spending rows summed per category id, each category where it first occurs in the rows (for the
// ledger's newest-first rows, the category of the newest expense comes first). Sorting the result
// with a stable sort keeps that order among equal sums.
#include <QString>
#include <vector>

#include "features/expense/data/expense_spending_row.h"

namespace brumelo {

struct CategoryTotal {
  QString categoryId;
  qint64 amount = 0;
  bool operator==(const CategoryTotal&) const = default;
};

enum class ExcludedExpenses { counted, leftOut };

std::vector<CategoryTotal> sumByCategory(const std::vector<ExpenseSpendingRow>& rows, ExcludedExpenses excluded);

// Largest first; equal amounts keep their order.
void sortLargestFirst(std::vector<CategoryTotal>& totals);

}  // namespace brumelo
