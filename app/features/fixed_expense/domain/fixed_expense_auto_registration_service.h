#pragma once
// Turns each active fixed expense into one expense of the current month and stamps the fixed
// expense with the month. A month is registered at most once per fixed expense: an expense already
// linked to it and dated in the month (registered by a run whose stamp failed, or entered by hand;
// with the ledger given, also one the user deleted since) counts as the registration, save a
// payment of an earlier month the user moved into it. The expense and its stamp are written together and, when no session
// is active, kept to go up together at the next session's start: the other device reads the stamp
// as "registered" and would otherwise never see the month's expense. While `hold` is held (until
// this ledger's copy is up to date, features/fixed_expense/domain/fixed_expense_registration_hold.h)
// nothing is registered. A month registered on another device too comes down with a pull; such
// duplicates are folded into one.
#include <QList>
#include <memory>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/result.h"
#include "models/expense.h"
#include "models/fixed_expense.h"

namespace brumelo {

class CategoryService;
class DatabaseHelper;
class ExpenseRepository;
class FixedExpenseRepository;
class FixedExpenseRegistrationHold;

class FixedExpenseAutoRegistrationService {
 public:
  // Without a category service, category ids are taken as given; while `hold` is held (a month it
  // had not seen holds it), a run registers nothing. `ledger` is the repositories' ledger: each
  // fixed expense's expense and stamp are written in one transaction of it and kept for the next
  // session; without it they are written one after the other and go up only while a session is
  // active.
  FixedExpenseAutoRegistrationService(std::shared_ptr<FixedExpenseRepository> fixedExpenses,
                                      std::shared_ptr<ExpenseRepository> expenses,
                                      std::shared_ptr<CategoryService> categories, Clock clock,
                                      std::shared_ptr<FixedExpenseRegistrationHold> hold = nullptr,
                                      std::shared_ptr<DatabaseHelper> ledger = nullptr);

  // Registers the fixed expenses of the account the run's writes begin in (none: the account that
  // last synced the ledger) and those of no account; another account's stay as they are. The data
  // is the number of expenses written by this run.
  Result<int> registerMonthlyFixedExpenses();
  // Folds the duplicate registrations of the previous and the current month, of `pulledMonths`
  // (yyyymm: the months of the payments a pull brought, which may be older) and, with the ledger at
  // hand, of every month in which a fixed expense has more than one live payment (a duplicate an
  // earlier pull brought but could not fold, a table having failed or the pull cut short). A row is a
  // registration of a fixed expense's month when it is linked to the fixed expense, dated on that
  // month's payment day and was written in that month; it is untouched while its update time is
  // its creation time. Of a fixed expense's month, untouched registrations beside one the user
  // changed are deleted; with none changed, all but the first registered (the earliest created,
  // then the lowest id) are. A row moved to another day or month, or edited, is never
  // deleted here. With the ledger at hand, the months of a fixed expense deleted since are folded
  // too, by the payment day it held. Only the payments of `account`'s fixed expenses (and of those
  // no account took yet) are folded, and the deletes are that account's writes, kept for it when
  // its session is not active; with no account given, the account the run's writes begin in (none:
  // the account that last synced the ledger). The deletion goes up as any other; the data is the
  // number deleted.
  Result<int> foldDuplicateRegistrations(const QList<int>& pulledMonths = {}, const QString& account = {});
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
  std::shared_ptr<DatabaseHelper> ledger_;
};

extern const Provider<std::shared_ptr<FixedExpenseAutoRegistrationService>> fixedExpenseAutoRegistrationServiceProvider;

}  // namespace brumelo
