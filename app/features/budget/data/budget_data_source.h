#pragma once
// The table `budgets`. The current budget is the live row with the greatest id; rows that arrive
// by sync may be older and are then ignored. Database errors reach the caller.
#include <optional>

#include "core/clock.h"
#include "features/budget/data/budget_entity.h"

namespace brumelo {

class DatabaseHelper;

class BudgetDataSource {
 public:
  BudgetDataSource(DatabaseHelper& helper, Clock clock);

  std::optional<BudgetEntity> getCurrent();
  // Stamps created_at and updated_at with the same time, inserts, reports the row (with its id)
  // once committed, and returns the id.
  qint64 insert(const BudgetEntity& budget);
  // Rewrites the row with the budget's id (the stored creation time stays unless the budget
  // carries one) and returns the rows changed: 0 without an id or without such a row.
  int update(const BudgetEntity& budget);

 private:
  DatabaseHelper& helper_;
  Clock clock_;
};

}  // namespace brumelo
