/*
 * Converts a finished month's summary to and from a database row and writes it as text for
 * display. toMap stores the status by name and fromMap turns that name back into the enum, so both
 * must keep using the same column names.
 */
#include "features/budget/data/monthly_budget_history.h"

#include "core/error.h"

namespace brumelo {
Row MonthlyBudgetHistory::toMap() const {
  Row row;
  // An unset id leaves the column out altogether instead of writing a NULL.
  if (id) row.append(QStringLiteral("id"), *id);
  row.append(QStringLiteral("year"), year);
  row.append(QStringLiteral("month"), month);
  row.append(QStringLiteral("budget"), budget);
  row.append(QStringLiteral("spent"), spent);
  row.append(QStringLiteral("saved"), saved);
  row.append(QStringLiteral("status"), monthlyBudgetStatusName(status));
  return row;
}

MonthlyBudgetHistory MonthlyBudgetHistory::fromMap(const Row& row) {
  const SqlValue status = row.value(QStringLiteral("status"));
  // Text that names no status passes this check and becomes unknown below. The check also ensures
  // that status.text() holds a value when it is dereferenced.
  if (!status.isText()) throw AppException(QStringLiteral("status is not text: ") + status.toDisplayText());
  return MonthlyBudgetHistory{row.value(QStringLiteral("id")).integer(),
                              static_cast<int>(integerColumn(row, QStringLiteral("year"))),
                              static_cast<int>(integerColumn(row, QStringLiteral("month"))),
                              integerColumn(row, QStringLiteral("budget")),
                              integerColumn(row, QStringLiteral("spent")),
                              integerColumn(row, QStringLiteral("saved")),
                              monthlyBudgetStatusFromString(*status.text())};
}

QString MonthlyBudgetHistory::toString() const {
  return QStringLiteral("MonthlyBudgetHistory(year: %1, month: %2, budget: %3, spent: %4, status: %5)")
      .arg(year)
      .arg(month)
      .arg(budget)
      .arg(spent)
      .arg(monthlyBudgetStatusText(status));
}

}  // namespace brumelo
