/*
 * Gives a category row its text form and a hash that takes in the same five fields the defaulted
 * equality compares, so equal rows hash alike.
 */
#include "features/budget/presentation/category_budget_item.h"

#include <QHashFunctions>

#include "core/record_value.h"

namespace brumelo {

QString CategoryBudgetItem::toString() const {
  using record::text;
  return QStringLiteral("CategoryBudgetItem(categoryId: ") + categoryId + QStringLiteral(", name: ") + name +
         QStringLiteral(", emoji: ") + emoji + QStringLiteral(", budgetAmount: ") + text(budgetAmount) +
         QStringLiteral(", isDefault: ") + text(isDefault) + u')';
}

size_t qHash(const CategoryBudgetItem& item, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, item.categoryId);
  seed = combine(seed, item.name);
  seed = combine(seed, item.emoji);
  // The amount is optional, so it goes through the helper for optionals instead of the plain
  // combiner.
  seed = record::optionalHash(item.budgetAmount, seed);
  return combine(seed, item.isDefault);
}

}  // namespace brumelo
