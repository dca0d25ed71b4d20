#pragma once
// The way to read and write fixed expenses. Every operation returns a Result: Success with the
// data, or Failure with a fixed message (and the exception that caused it).
#include <QString>
#include <optional>
#include <vector>

#include "core/result.h"
#include "features/fixed_expense/data/fixed_expense_budget_line.h"
#include "models/fixed_expense.h"

namespace brumelo {

class FixedExpenseRepository {
 public:
  virtual ~FixedExpenseRepository() = default;

  virtual Result<std::vector<FixedExpense>> getAll() = 0;
  virtual Result<std::vector<FixedExpense>> getActiveOnly() = 0;
  virtual Result<std::optional<FixedExpense>> getById(const QString& id) = 0;
  virtual Result<Unit> save(const FixedExpense& fixedExpense) = 0;
  virtual Result<Unit> update(const FixedExpense& fixedExpense) = 0;
  virtual Result<Unit> remove(const QString& id) = 0;  // `delete`
  virtual Result<qint64> getTotalActiveAmount() = 0;
  virtual Result<qint64> getTotalAllActiveAmount() = 0;
  // Moves the live fixed expenses of one category to another; the number moved.
  virtual Result<int> moveCategory(const QString& fromCategoryId, const QString& toCategoryId) = 0;
  // The active fixed expenses as getActiveOnly gives them (same order, same failures), cut down to
  // what the month's total needs. A store that can read less of each row overrides it.
  virtual Result<std::vector<FixedExpenseBudgetLine>> getActiveBudgetLines();
};

}  // namespace brumelo
