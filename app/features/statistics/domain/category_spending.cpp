/*
 * Copies, text form and hash of one category's spending; the hash takes in the same five fields
 * that the defaulted equality compares.
 */
#include "features/statistics/domain/category_spending.h"

#include "models/purchase_item.h"

namespace brumelo {

CategorySpending CategorySpending::copyWith(const CategorySpendingChanges& changes) const {
  // Filled by position, so the order must follow the field declarations; the first three are all
  // strings, and swapping two would still compile.
  return {changes.categoryId.value_or(categoryId), changes.categoryName.value_or(categoryName),
          changes.emoji.value_or(emoji), changes.amount.value_or(amount), changes.percentage.value_or(percentage)};
}

QString CategorySpending::toString() const {
  return QStringLiteral("CategorySpending(categoryId: ") + categoryId + QStringLiteral(", categoryName: ") +
         categoryName + QStringLiteral(", emoji: ") + emoji + QStringLiteral(", amount: ") + QString::number(amount) +
         QStringLiteral(", percentage: ") + jsonRealText(percentage) + QStringLiteral(")");
}

size_t qHash(const CategorySpending& value, size_t seed) {
  // The type name keeps this input apart from other records with equal fields.
  return qHashMulti(seed, QStringLiteral("CategorySpending"), value.categoryId, value.categoryName, value.emoji,
                    value.amount, value.percentage);
}

}  // namespace brumelo
