#pragma once
// A calendar year's budget-counted spending split by month and by category name.
#include <memory>

#include "core/providers/provider.h"
#include "core/result.h"
#include "features/statistics/domain/yearly_category_expense_entity.h"

namespace brumelo {

class CategoryService;
class ExpenseRepository;

class YearlyCategoryExpenseService {
 public:
  YearlyCategoryExpenseService(std::shared_ptr<ExpenseRepository> expenses,
                               std::shared_ptr<CategoryService> categories);

  // Categories that resolve to the same name are one entry; a deleted category counts under the
  // name the category service falls back to. A failed read passes its message on.
  Result<YearlyCategoryExpenseEntity> getYearlyExpense(int year) const;

 private:
  std::shared_ptr<ExpenseRepository> expenses_;
  std::shared_ptr<CategoryService> categories_;
};

// Made again when the category list changes.
extern const Provider<std::shared_ptr<YearlyCategoryExpenseService>> yearlyCategoryExpenseServiceProvider;

}  // namespace brumelo
