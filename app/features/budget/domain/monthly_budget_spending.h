#pragma once
// What a calendar month spent against the budget: its expenses that are not excluded from the
// budget (fixed-expense rows included), each rounded to a whole amount before summing.
#include "core/result.h"

namespace brumelo {

class ExpenseRepository;

// A failed expense query gives a Failure with its message and no error object.
Result<qint64> monthlyBudgetSpending(ExpenseRepository& expenses, int year, int month);

}  // namespace brumelo
