#pragma once
// One change of a category's monthly budget, with the time from which it applies.
#include <QDateTime>
#include <QString>
#include <optional>

#include "core/row.h"

namespace brumelo {

struct CategoryBudgetHistoryEntity {
  std::optional<qint64> id;  // absent until stored
  QString categoryId;
  std::optional<qint64> budgetAmount;  // absent: the budget was cleared
  QDateTime createdAt;

  // "category_id", "budget_amount" and "created_at" (local ISO-8601 text); no "id".
  Row toMap() const;
  QString toString() const;
};

}  // namespace brumelo
