/*
 * Writes a category's share as a whole percentage and finds the largest monthly total of a year.
 */
#include "features/statistics/domain/yearly_category_expense_entity.h"

#include <algorithm>

#include "core/decimal_text.h"

namespace brumelo {

QString CategoryExpenseItem::percentageText() const { return decimalText(percentage * 100, 0) + u'%'; }

qint64 YearlyCategoryExpenseEntity::maxMonthlyAmount() const {
  // For an empty list max_element returns the end iterator, which must not be dereferenced.
  if (months.empty()) return 0;
  return std::max_element(months.begin(), months.end(),
                          [](const MonthlyExpenseData& a, const MonthlyExpenseData& b) { return a.total < b.total; })
      ->total;
}

}  // namespace brumelo
