/*
 * Copies, text form and hash of one category in a weekly summary. It has the fields of
 * CategorySpending, but the percentage runs to 100, so a quarter is 25 here and 0.25 there; values
 * must be scaled when moved between the two.
 */
#include "features/statistics/domain/category_summary.h"

#include <QHashFunctions>

#include "core/record_value.h"
#include "models/purchase_item.h"

namespace brumelo {

CategorySummary CategorySummary::copyWith(const CategorySummaryChanges& changes) const {
  // Filled by position, in the order the fields are declared.
  return {changes.categoryId.value_or(categoryId), changes.categoryName.value_or(categoryName),
          changes.emoji.value_or(emoji), changes.amount.value_or(amount), changes.percentage.value_or(percentage)};
}

QString CategorySummary::toString() const {
  return QStringLiteral("CategorySummary(categoryId: ") + categoryId + QStringLiteral(", categoryName: ") +
         categoryName + QStringLiteral(", emoji: ") + emoji + QStringLiteral(", amount: ") + record::text(amount) +
         QStringLiteral(", percentage: ") + jsonRealText(percentage) + u')';
}

size_t qHash(const CategorySummary& summary, size_t seed) {
  return qHashMulti(seed, summary.categoryId, summary.categoryName, summary.emoji, summary.amount, summary.percentage);
}

}  // namespace brumelo
