/*
 * Maps each status to its stored name and back. Reading compares the text with what
 * monthlyBudgetStatusName returns, so each spelling is kept in one place.
 */
#include "features/budget/data/monthly_budget_status.h"

namespace brumelo {
namespace {
// A new status must be added here as well as to the switch below; otherwise it would be stored by
// name but read back as unknown.
constexpr MonthlyBudgetStatus kStatuses[] = {MonthlyBudgetStatus::achieved, MonthlyBudgetStatus::overspent,
                                             MonthlyBudgetStatus::saved, MonthlyBudgetStatus::unknown};
}

QString monthlyBudgetStatusName(MonthlyBudgetStatus status) {
  switch (status) {
    case MonthlyBudgetStatus::achieved:
      return QStringLiteral("achieved");
    case MonthlyBudgetStatus::overspent:
      return QStringLiteral("overspent");
    case MonthlyBudgetStatus::saved:
      return QStringLiteral("saved");
    case MonthlyBudgetStatus::unknown:
      break;
  }
  return QStringLiteral("unknown");
}

QString monthlyBudgetStatusText(MonthlyBudgetStatus status) {
  return QStringLiteral("MonthlyBudgetStatus.") + monthlyBudgetStatusName(status);
}

MonthlyBudgetStatus monthlyBudgetStatusFromString(const QString& name) {
  for (MonthlyBudgetStatus status : kStatuses) {
    // The match is exact, including case: "Saved" reads as unknown.
    if (monthlyBudgetStatusName(status) == name) return status;
  }
  return MonthlyBudgetStatus::unknown;
}

}  // namespace brumelo
