/*
 * Converts a budget between its struct and a database row, and gives it a text form and a hash.
 * Reading is lenient about NULL but not about wrong types, while writing leaves out what is not
 * set, so that an update does not overwrite those columns.
 */
#include "features/budget/data/budget_entity.h"

#include "core/record_value.h"
#include "core/time_text.h"

namespace brumelo {
namespace {

std::optional<QDateTime> timeOf(const Row& row, const QString& column) {
  const SqlValue value = row.value(column);
  if (value.isNull()) return std::nullopt;
  return parseStoredTime(value);
}

}  // namespace

// The id is tested for NULL first, so a row without one gives an absent id instead of an error.
// The values follow the struct's field order; the three amounts share a type, so swapping two
// would still compile.
BudgetEntity BudgetEntity::fromMap(const Row& row) {
  const bool hasId = !row.value(QStringLiteral("id")).isNull();
  return BudgetEntity{hasId ? std::optional<qint64>(integerColumn(row, QStringLiteral("id"))) : std::nullopt,
                      integerColumnOrZero(row, QStringLiteral("monthly_budget")),
                      integerColumnOrZero(row, QStringLiteral("income")),
                      integerColumnOrZero(row, QStringLiteral("fixed_expenses")),
                      timeOf(row, QStringLiteral("created_at")),
                      timeOf(row, QStringLiteral("updated_at"))};
}

Row BudgetEntity::toMap(const QDateTime& now) const {
  Row row;
  if (id) row.append(QStringLiteral("id"), *id);
  row.append(QStringLiteral("monthly_budget"), monthlyBudget);
  row.append(QStringLiteral("income"), income);
  row.append(QStringLiteral("fixed_expenses"), fixedExpenses);
  // Left out when absent, which keeps the stored creation time in an update.
  if (createdAt) row.append(QStringLiteral("created_at"), formatTimeText(*createdAt));
  // The entity's own updatedAt is not written back.
  row.append(QStringLiteral("updated_at"), formatTimeText(now));
  return row;
}

QString BudgetEntity::toString() const {
  return QStringLiteral("BudgetEntity(id: ") + record::text(id) + QStringLiteral(", monthlyBudget: ") +
         QString::number(monthlyBudget) + QStringLiteral(", income: ") + QString::number(income) +
         QStringLiteral(", fixedExpenses: ") + QString::number(fixedExpenses) + QStringLiteral(", createdAt: ") +
         record::text(createdAt) + QStringLiteral(", updatedAt: ") + record::text(updatedAt) + QStringLiteral(")");
}

// Covers the same fields as operator==, so equal budgets hash alike; a new field should be added
// here too if it is to count in the hash. Absent values are fed in as -1 together with a has-value
// flag, which keeps an absent id apart from an id of -1.
size_t qHash(const BudgetEntity& budget, size_t seed) {
  const auto timeKey = [](const std::optional<QDateTime>& t) { return t ? t->toMSecsSinceEpoch() : -1; };
  return qHashMulti(seed, QStringLiteral("BudgetEntity"), budget.id.value_or(-1), budget.id.has_value(),
                    budget.monthlyBudget, budget.income, budget.fixedExpenses, timeKey(budget.createdAt),
                    budget.createdAt.has_value(), timeKey(budget.updatedAt), budget.updatedAt.has_value());
}

}  // namespace brumelo
