#pragma once
// BudgetRepository over the budget and budget history data sources on the shared connection.
#include <memory>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "features/budget/data/budget_data_source.h"
#include "features/budget/data/budget_history_data_source.h"
#include "features/budget/data/budget_repository.h"

namespace brumelo {

class BudgetRepositoryImpl : public BudgetRepository {
 public:
  BudgetRepositoryImpl(std::shared_ptr<DatabaseHelper> helper, Clock clock);

  Result<std::optional<BudgetEntity>> getCurrent() override;
  Result<Unit> save(const BudgetEntity& budget) override;
  Result<Unit> update(const BudgetEntity& budget) override;
  Result<qint64> getBudgetForMonth(int year, int month) override;
  std::shared_ptr<void> readTogether() override;

 private:
  std::shared_ptr<DatabaseHelper> helper_;
  Clock clock_;
  BudgetDataSource budgets_;
  BudgetHistoryDataSource history_;
};

// The budget repository of the ledger, on the system clock.
extern const Provider<std::shared_ptr<BudgetRepository>> budgetRepositoryProvider;

}  // namespace brumelo
