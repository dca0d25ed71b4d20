/*
 * Turns a budget change into a database row and into a readable line of text.
 */
#include "data/category_budget_history_entity.h"

#include "core/time_text.h"

namespace brumelo {

// The id is left out so that the database assigns it on insert; an entity that already has one
// would be stored as a new row.
Row CategoryBudgetHistoryEntity::toMap() const {
  return Row{{QStringLiteral("category_id"), categoryId},
             {QStringLiteral("budget_amount"), budgetAmount},
             {QStringLiteral("created_at"), formatTimeText(createdAt)}};
}

QString CategoryBudgetHistoryEntity::toString() const {
  return QStringLiteral("CategoryBudgetHistoryEntity(id: ") + (id ? QString::number(*id) : QStringLiteral("null")) +
         QStringLiteral(", categoryId: ") + categoryId + QStringLiteral(", budgetAmount: ") +
         (budgetAmount ? QString::number(*budgetAmount) : QStringLiteral("null")) + QStringLiteral(", createdAt: ") +
         formatDisplayTime(createdAt) + QStringLiteral(")");
}

}  // namespace brumelo
