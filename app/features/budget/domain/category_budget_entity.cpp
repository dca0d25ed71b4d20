/*
 * Gives a category's budget figures as display text, debug text and a hash. The usage rate and the
 * remaining amount are used as stored and not worked out again here.
 */
#include "features/budget/domain/category_budget_entity.h"

#include <cmath>

#include "models/purchase_item.h"
#include "core/saturating_add.h"

namespace brumelo {
QString CategoryBudgetEntity::usageRateText() const {
  if (!hasBudget()) return QStringLiteral("-");
  // Adding 0.5 before the floor rounds halves up: 0.125 becomes 12.5, then 13.0, then "13%".
  return QString::number(truncatedAmount(std::floor(usageRate * 100 + 0.5))) + QStringLiteral("%");
}

// A budget of 0 with 500 spent has a remaining of -500, yet hasBudget() keeps it from counting as
// over budget.
bool CategoryBudgetEntity::isOverBudget() const { return hasBudget() && remaining < 0; }

QString CategoryBudgetEntity::toString() const {
  return QStringLiteral("CategoryBudgetEntity(categoryId: ") + categoryId + QStringLiteral(", categoryName: ") +
         categoryName + QStringLiteral(", emoji: ") + emoji + QStringLiteral(", budgetAmount: ") +
         (budgetAmount ? QString::number(*budgetAmount) : QStringLiteral("null")) + QStringLiteral(", usedAmount: ") +
         QString::number(usedAmount) + QStringLiteral(", usageRate: ") + jsonRealText(usageRate) +
         QStringLiteral(", remaining: ") + QString::number(remaining) + QStringLiteral(")");
}

size_t qHash(const CategoryBudgetEntity& entry, size_t seed) {
  // has_value() is hashed too, so that an absent budget differs from a real one of -1.
  return qHashMulti(seed, QStringLiteral("CategoryBudgetEntity"), entry.categoryId, entry.categoryName, entry.emoji,
                    entry.budgetAmount.value_or(-1), entry.budgetAmount.has_value(), entry.usedAmount, entry.usageRate,
                    entry.remaining);
}

}  // namespace brumelo
