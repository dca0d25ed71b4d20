#pragma once
// The user's monthly budget: one row of the table `budgets`.
#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <optional>

#include "core/row.h"

namespace brumelo {

struct BudgetEntity {
  std::optional<qint64> id;  // absent until stored
  qint64 monthlyBudget = 0;
  qint64 income = 0;         // 0 when unknown
  qint64 fixedExpenses = 0;  // stored as it came, never computed here
  std::optional<QDateTime> createdAt;
  std::optional<QDateTime> updatedAt;

  // NULL amounts read as 0 and NULL times as absent; a value of the wrong type or a time text
  // that does not parse throws AppException (a synced row can hold anything).
  static BudgetEntity fromMap(const Row& row);
  // "id" (when set), "monthly_budget", "income", "fixed_expenses", "created_at" (when set) and
  // "updated_at", which is always `now`: a written row is a changed row.
  Row toMap(const QDateTime& now) const;
  QString toString() const;

  bool operator==(const BudgetEntity&) const = default;
};

size_t qHash(const BudgetEntity& budget, size_t seed = 0);

}  // namespace brumelo
