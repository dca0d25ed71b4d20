/*
 * Writes an overrun category's spending as a percentage of its budget, and supplies the record's
 * copy, text and hash functions.
 */
#include "features/statistics/domain/over_budget_category.h"

#include "core/decimal_text.h"

namespace brumelo {

// 15,000 spent of 10,000 gives "150%": the whole spending against the budget, not just the excess.
QString OverBudgetCategory::overRateText() const {
  const double rate = budget < 1 ? 0.0 : static_cast<double>(spent) / static_cast<double>(budget);
  return decimalText(rate * 100, 0) + QStringLiteral("%");
}

OverBudgetCategory OverBudgetCategory::copyWith(const OverBudgetCategoryChanges& changes) const {
  // Matched to the fields by position, so the order must follow the struct; the three strings
  // could be swapped without a compile error.
  return {changes.categoryId.value_or(categoryId), changes.categoryName.value_or(categoryName),
          changes.emoji.value_or(emoji), changes.spent.value_or(spent), changes.budget.value_or(budget)};
}

QString OverBudgetCategory::toString() const {
  return QStringLiteral("OverBudgetCategory(categoryId: ") + categoryId + QStringLiteral(", categoryName: ") +
         categoryName + QStringLiteral(", emoji: ") + emoji + QStringLiteral(", spent: ") + QString::number(spent) +
         QStringLiteral(", budget: ") + QString::number(budget) + QStringLiteral(")");
}

// Uses each field that equality compares, so equal records hash alike.
size_t qHash(const OverBudgetCategory& value, size_t seed) {
  return qHashMulti(seed, QStringLiteral("OverBudgetCategory"), value.categoryId, value.categoryName, value.emoji,
                    value.spent, value.budget);
}

}  // namespace brumelo
