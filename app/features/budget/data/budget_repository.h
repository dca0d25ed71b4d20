#pragma once
// The monthly budget and the budget in force for a month, as Results.
#include <memory>
#include <optional>

#include "core/result.h"
#include "features/budget/data/budget_entity.h"

namespace brumelo {

class BudgetRepository {
 public:
  virtual ~BudgetRepository() = default;

  // Success with nothing when no budget is set.
  virtual Result<std::optional<BudgetEntity>> getCurrent() = 0;
  // Stores a new budget row and a history entry for it, both or neither.
  virtual Result<Unit> save(const BudgetEntity& budget) = 0;
  // Rewrites the row with the budget's id; a history entry only when the amount changed.
  virtual Result<Unit> update(const BudgetEntity& budget) = 0;
  // The newest history amount up to the month's end; without one the current budget (0 when
  // none is set), so a month before the first history entry is not given 0.
  virtual Result<qint64> getBudgetForMonth(int year, int month) = 0;
  // Keeps one read transaction open on the ledger until the value is dropped, so that a
  // calculation's reads (the budget, the fixed expenses, the spending) take the ledger's lock once
  // and see one state of it. Null where there is no ledger or the transaction cannot begin: the
  // reads then go one by one.
  virtual std::shared_ptr<void> readTogether() { return nullptr; }
};

}  // namespace brumelo
