/*
 * Copies, display texts, budget state and hash of one category's figures. The texts and both
 * budget checks go through one test for a positive budget, so a usage rate without such a budget
 * has no effect on them. Over and warning exclude each other, which lets callers ask for them in
 * either order.
 */
#include "features/statistics/domain/category_analysis_item.h"

#include <QHashFunctions>

#include "core/decimal_text.h"
#include "core/record_value.h"
#include "models/purchase_item.h"

namespace brumelo {

namespace {
// A missing budget and one of zero or less count alike as no budget.
bool analysisItemHasPositiveBudget(const CategoryAnalysisItem& item) {
  return item.budgetAmount && *item.budgetAmount > 0;
}
}  // namespace

CategoryAnalysisItem CategoryAnalysisItem::copyWith(const Changes& c) const {
  CategoryAnalysisItem copy = *this;
  if (c.categoryId) copy.categoryId = *c.categoryId;
  if (c.categoryName) copy.categoryName = *c.categoryName;
  if (c.emoji) copy.emoji = *c.emoji;
  if (c.amount) copy.amount = *c.amount;
  if (c.percentage) copy.percentage = *c.percentage;
  // The field is optional itself, so the change is assigned as it is. An empty change means keep,
  // so a budget once set cannot be cleared this way.
  if (c.budgetAmount) copy.budgetAmount = c.budgetAmount;
  if (c.budgetUsageRate) copy.budgetUsageRate = c.budgetUsageRate;
  return copy;
}

QString CategoryAnalysisItem::percentageText() const { return decimalText(percentage * 100, 0) + u'%'; }

QString CategoryAnalysisItem::budgetUsageRateText() const {
  // Without a positive budget or without a rate there is nothing to show but a dash; a rate of 0
  // still gives a percentage.
  if (!analysisItemHasPositiveBudget(*this) || !budgetUsageRate) return QStringLiteral("-");
  return decimalText(*budgetUsageRate * 100, 0) + u'%';
}

bool CategoryAnalysisItem::isOverBudget() const {
  // A missing rate counts as 0 and so is not over; a rate of exactly 1.0 is.
  return analysisItemHasPositiveBudget(*this) && budgetUsageRate.value_or(0) >= 1.0;
}

bool CategoryAnalysisItem::isWarning() const {
  return analysisItemHasPositiveBudget(*this) && budgetUsageRate.value_or(0) >= 0.8 && !isOverBudget();
}

QString CategoryAnalysisItem::toString() const {
  return QStringLiteral("CategoryAnalysisItem(categoryId: ") + categoryId + QStringLiteral(", categoryName: ") +
         categoryName + QStringLiteral(", emoji: ") + emoji + QStringLiteral(", amount: ") + record::text(amount) +
         QStringLiteral(", percentage: ") + jsonRealText(percentage) + QStringLiteral(", budgetAmount: ") +
         record::text(budgetAmount) + QStringLiteral(", budgetUsageRate: ") +
         (budgetUsageRate ? jsonRealText(*budgetUsageRate) : QStringLiteral("null")) + u')';
}

size_t qHash(const CategoryAnalysisItem& item, size_t seed) {
  // The type name sets the hash input apart from that of CategorySpending, which has the same five
  // leading fields.
  seed = qHashMulti(seed, QStringLiteral("CategoryAnalysisItem"), item.categoryId, item.categoryName, item.emoji,
                    item.amount, item.percentage);
  seed = record::optionalHash(item.budgetAmount, seed);
  return record::optionalHash(item.budgetUsageRate, seed);
}

}  // namespace brumelo
