#pragma once
// The summary of one finished month: one row of `monthly_budget_history`, which the backend
// keeps in step with the phone.
#include <optional>

#include "core/row.h"
#include "features/budget/data/monthly_budget_status.h"

namespace brumelo {

struct MonthlyBudgetHistory {
  std::optional<qint64> id;
  int year = 0;
  int month = 0;  // 1 to 12
  qint64 budget = 0;
  qint64 spent = 0;
  qint64 saved = 0;  // budget − spent; negative when overspent
  MonthlyBudgetStatus status = MonthlyBudgetStatus::unknown;

  // "id" (when set), "year", "month", "budget", "spent", "saved", "status"; created_at is left
  // to the column default.
  Row toMap() const;
  // Throws AppException unless the six columns hold integers and text.
  static MonthlyBudgetHistory fromMap(const Row& row);
  // "MonthlyBudgetHistory(year: 2024, month: 3, budget: 500000, spent: 0, status:
  // MonthlyBudgetStatus.saved)"; the id and the saved amount are not written.
  QString toString() const;

  bool operator==(const MonthlyBudgetHistory&) const = default;
};

}  // namespace brumelo
