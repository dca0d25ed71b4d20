#pragma once
// The table `monthly_budget_history`: one summary row a month (UNIQUE(year, month)). Database
// errors reach the caller.
#include <optional>

#include "features/budget/data/monthly_budget_history.h"

namespace brumelo {

class DatabaseHelper;

class MonthlyBudgetHistoryDataSource {
 public:
  explicit MonthlyBudgetHistoryDataSource(DatabaseHelper& helper);

  // The live row of that month.
  std::optional<MonthlyBudgetHistory> getByYearMonth(int year, int month);
  // Replaces any row of the same month, soft-deleted ones included, keeping its cloud id so that
  // the backend replaces its row instead of adding one; reports the stored row once committed.
  qint64 save(const MonthlyBudgetHistory& entry);

 private:
  DatabaseHelper& helper_;
};

}  // namespace brumelo
