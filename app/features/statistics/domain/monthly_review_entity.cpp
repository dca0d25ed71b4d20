/*
 * Gives the month's summary its derived usage ratio and its value semantics: copying with changes,
 * a text form and a hash. The two category lists are handled element by element, relying on the
 * text and hash functions of their item types.
 */
#include "features/statistics/domain/monthly_review_entity.h"

#include "core/record_value.h"

namespace brumelo {

// A ratio, not a percentage, and not capped: 50,000 spent of 40,000 gives 1.25.
double MonthlyReviewEntity::usageRate() const {
  return totalBudget < 1 ? 0.0 : static_cast<double>(totalSpent) / static_cast<double>(totalBudget);
}

MonthlyReviewEntity MonthlyReviewEntity::copyWith(const MonthlyReviewChanges& changes) const {
  // The values are matched to fields by position, so this order must follow the struct's
  // declaration; swapping the two neighbouring qint64 totals would still compile. A change set to
  // 0 or to an empty list is applied, as only an absent one keeps the old value.
  return {changes.year.value_or(year),
          changes.month.value_or(month),
          changes.totalBudget.value_or(totalBudget),
          changes.totalSpent.value_or(totalSpent),
          changes.noSpendDays.value_or(noSpendDays),
          changes.topCategories.value_or(topCategories),
          changes.overBudgetCategories.value_or(overBudgetCategories)};
}

QString MonthlyReviewEntity::toString() const {
  return QStringLiteral("MonthlyReviewEntity(year: ") + QString::number(year) + QStringLiteral(", month: ") +
         QString::number(month) + QStringLiteral(", totalBudget: ") + QString::number(totalBudget) +
         QStringLiteral(", totalSpent: ") + QString::number(totalSpent) + QStringLiteral(", noSpendDays: ") +
         QString::number(noSpendDays) + QStringLiteral(", topCategories: ") +
         record::listText(topCategories, [](const CategorySpending& item) { return item.toString(); }) +
         QStringLiteral(", overBudgetCategories: ") +
         record::listText(overBudgetCategories, [](const OverBudgetCategory& item) { return item.toString(); }) +
         QStringLiteral(")");
}

// Covers the same fields as the defaulted equality, so equal reviews hash alike under one seed.
size_t qHash(const MonthlyReviewEntity& value, size_t seed) {
  seed = qHashMulti(seed, QStringLiteral("MonthlyReviewEntity"), value.year, value.month, value.totalBudget,
                    value.totalSpent, value.noSpendDays);
  seed = record::listHash(value.topCategories, seed);
  return record::listHash(value.overBudgetCategories, seed);
}

}  // namespace brumelo
