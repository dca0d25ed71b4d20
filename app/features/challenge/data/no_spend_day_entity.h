#pragma once
// A day on which nothing was spent, with the part of the daily allowance it saved.
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/row.h"

namespace brumelo {

struct NoSpendDayEntity {
  std::optional<qint64> id;
  QDateTime date;
  qint64 dailyBudgetSaved = 0;
  std::optional<QDateTime> createdAt;

  // A row of no_spend_days. Throws AppException when a value has the wrong type or created_at is
  // no date-time.
  static NoSpendDayEntity fromMap(const Row& row);

  QString toString() const;
  bool operator==(const NoSpendDayEntity& other) const;
};

size_t qHash(const NoSpendDayEntity& value, size_t seed = 0);

}  // namespace brumelo
