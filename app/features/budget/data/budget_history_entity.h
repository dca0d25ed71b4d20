#pragma once
// One entry of the monthly budget's history: the amount in force from `createdAt` on.
#include <QDateTime>
#include <QString>
#include <optional>

#include "core/row.h"

namespace brumelo {

struct BudgetHistoryEntity {
  std::optional<qint64> id;  // absent until stored
  qint64 budget = 0;
  QDateTime createdAt;

  // Throws AppException unless "budget" is an integer and "created_at" a readable time text.
  static BudgetHistoryEntity fromMap(const Row& row);
  // "id" (when set), "budget" and "created_at" (local ISO-8601 text).
  Row toMap() const;
  QString toString() const;
};

}  // namespace brumelo
