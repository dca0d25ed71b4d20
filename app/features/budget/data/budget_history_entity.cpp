/*
 * Converts a history entry to and from a database row and gives it a text form for display.
 */
#include "features/budget/data/budget_history_entity.h"

#include "core/time_text.h"

namespace brumelo {

BudgetHistoryEntity BudgetHistoryEntity::fromMap(const Row& row) {
  // The budget has no fallback to 0 here: a missing amount is an error, not an entry of nothing.
  return BudgetHistoryEntity{row.value(QStringLiteral("id")).integer(), integerColumn(row, QStringLiteral("budget")),
                             parseStoredTime(row.value(QStringLiteral("created_at")))};
}

Row BudgetHistoryEntity::toMap() const {
  Row row;
  if (id) row.append(QStringLiteral("id"), *id);
  row.append(QStringLiteral("budget"), budget);
  // Written from the entry itself, so whoever creates the entry must set createdAt first; no clock
  // is read here.
  row.append(QStringLiteral("created_at"), formatTimeText(createdAt));
  return row;
}

QString BudgetHistoryEntity::toString() const {
  return QStringLiteral("BudgetHistoryEntity(id: ") + (id ? QString::number(*id) : QStringLiteral("null")) +
         QStringLiteral(", budget: ") + QString::number(budget) + QStringLiteral(", createdAt: ") +
         formatDisplayTime(createdAt) + QStringLiteral(")");
}

}  // namespace brumelo
