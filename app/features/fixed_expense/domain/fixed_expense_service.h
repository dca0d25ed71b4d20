#pragma once
// The use cases of fixed expenses: creating one with checks, changing, pausing, skipping a month,
// the budget exclusion, deleting it with the expenses it produced, and the sums the budget needs.
// It keeps no state between calls.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/result.h"
#include "models/fixed_expense.h"

namespace brumelo {

class CategoryService;
class ExpenseRepository;
class FixedExpenseRepository;

class FixedExpenseService {
 public:
  // Without an expense repository, deleting and the budget exclusion leave linked expenses alone;
  // without a category service, category ids are taken as given.
  FixedExpenseService(std::shared_ptr<FixedExpenseRepository> repository, std::shared_ptr<ExpenseRepository> expenses,
                      std::shared_ptr<CategoryService> categories, Clock clock);

  // The record's creation arguments, but a caller that says nothing about the budget gets an
  // excluded fixed expense (the expense entry relies on it).
  struct AddArgs {
    QString name;
    qint64 amount = 0;
    int paymentDay = 1;
    std::optional<QString> categoryId{};
    bool isExcludedFromBudget = true;
    std::optional<int> lastRegisteredMonth{};
  };
  Result<FixedExpense> addFixedExpense(const AddArgs& args);
  Result<FixedExpense> updateFixedExpense(const FixedExpense& fixedExpense);

  Result<std::optional<FixedExpense>> getFixedExpense(const QString& id);
  Result<std::vector<FixedExpense>> getActiveFixedExpenses();
  Result<std::vector<FixedExpense>> getAllFixedExpenses();
  Result<qint64> getTotalActiveAmount();
  Result<qint64> getTotalAllActiveAmount();

  Result<FixedExpense> toggleActive(const QString& id);
  Result<FixedExpense> skipMonth(const QString& id, int year, int month);
  // The data is the number of linked expenses changed.
  Result<int> updateBudgetExclusion(const QString& fixedExpenseId, bool excluded);
  Result<Unit> deleteFixedExpense(const QString& id);
  // Active fixed expenses counted against the budget and not skipped in that month.
  Result<qint64> getEffectiveAmountForMonth(int year, int month);

 private:
  std::optional<QString> knownCategory(const std::optional<QString>& categoryId) const;
  // Reads the record, changes it with `change` and stores the copy.
  template <class Change>
  Result<FixedExpense> changeStored(const QString& id, Change&& change);

  std::shared_ptr<FixedExpenseRepository> repository_;
  std::shared_ptr<ExpenseRepository> expenses_;
  std::shared_ptr<CategoryService> categories_;
  Clock clock_;
};

extern const Provider<std::shared_ptr<FixedExpenseService>> fixedExpenseServiceProvider;

}  // namespace brumelo
