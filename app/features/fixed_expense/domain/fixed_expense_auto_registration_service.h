#pragma once
// Turns each active fixed expense into one expense of the current month and stamps the fixed
// expense with the month. A month is registered at most once per fixed expense: an expense already
// linked to it and dated in the month (registered by a run whose stamp failed, or entered by hand)
// counts as the registration. A month registered on another device too comes down with a pull; the
// two are folded into the first registered.
#include <memory>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/result.h"
#include "models/expense.h"
#include "models/fixed_expense.h"

namespace brumelo {

class CategoryService;
class ExpenseRepository;
class FixedExpenseRepository;
class FixedExpenseRegistrationHold;

class FixedExpenseAutoRegistrationService {
 public:
  // Without a category service, category ids are taken as given; while `hold` is held, a run
  // registers nothing.
  FixedExpenseAutoRegistrationService(std::shared_ptr<FixedExpenseRepository> fixedExpenses,
                                      std::shared_ptr<ExpenseRepository> expenses,
                                      std::shared_ptr<CategoryService> categories, Clock clock,
                                      std::shared_ptr<FixedExpenseRegistrationHold> hold = nullptr);

  // The data is the number of expenses written by this run.
  Result<int> registerMonthlyFixedExpenses();
  // Leaves one live registration per fixed expense and month in the previous and the current
  // month: the first registered (the earliest created, then the lowest id); the others are
  // deleted, and the deletion goes up as any other. The data is the number deleted.
  Result<int> foldDuplicateRegistrations();
  // Saves the expense of `fixedExpense` for the month; the data is the new expense's id.
  Result<qint64> registerExpenseFromFixed(const FixedExpense& fixedExpense, int year, int month);

  // The expense registered for the month: dated on the payment day, or on the month's last day
  // when the month is shorter.
  Expense expenseFor(const FixedExpense& fixedExpense, int year, int month) const;

 private:
  std::shared_ptr<FixedExpenseRepository> fixedExpenses_;
  std::shared_ptr<ExpenseRepository> expenses_;
  std::shared_ptr<CategoryService> categories_;
  Clock clock_;
  std::shared_ptr<FixedExpenseRegistrationHold> hold_;
};

extern const Provider<std::shared_ptr<FixedExpenseAutoRegistrationService>> fixedExpenseAutoRegistrationServiceProvider;

}  // namespace brumelo
