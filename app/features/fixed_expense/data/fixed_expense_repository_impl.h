/*
 * Puts the repository interface on top of the SQLite data source, so that callers get Results
 * where the data source throws.
 */
#pragma once
#include <memory>

#include "features/fixed_expense/data/fixed_expense_data_source.h"
#include "features/fixed_expense/data/fixed_expense_repository.h"

namespace brumelo {

class FixedExpenseRepositoryImpl : public FixedExpenseRepository {
 public:
  explicit FixedExpenseRepositoryImpl(std::shared_ptr<FixedExpenseDataSource> dataSource);

  Result<std::vector<FixedExpense>> getAll() override;
  Result<std::vector<FixedExpense>> getActiveOnly() override;
  Result<std::optional<FixedExpense>> getById(const QString& id) override;
  Result<Unit> save(const FixedExpense& fixedExpense) override;
  Result<Unit> update(const FixedExpense& fixedExpense) override;
  Result<Unit> remove(const QString& id) override;
  Result<qint64> getTotalActiveAmount() override;
  Result<qint64> getTotalAllActiveAmount() override;
  Result<int> moveCategory(const QString& fromCategoryId, const QString& toCategoryId) override;
  // Replaces the base version, which builds whole records first, with a read that decodes only
  // what a budget line needs.
  Result<std::vector<FixedExpenseBudgetLine>> getActiveBudgetLines() override;

 private:
  // Every method uses it without a null check, so the constructor must be given one.
  std::shared_ptr<FixedExpenseDataSource> dataSource_;
};

}  // namespace brumelo
