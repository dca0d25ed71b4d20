#pragma once
// The week list model: the expenses of the selected week grouped by day, newest day first, each
// with its total, its budget-relevant spending and its daily allowance (what may be spent per day
// for the rest of the month so that the month's budget holds). No screen draws it; the scaffold
// and the sync refresh keep it up to date. A load reads only the months the week touches.
#include <QCoroTask>
#include <QDate>
#include <map>
#include <memory>

#include "core/clock.h"
#include "core/providers/state_holder.h"
#include "core/providers/state_provider.h"
#include "features/expense_list/presentation/expense_list_ui_state.h"

namespace brumelo {

class BudgetRepository;
class CategoryService;
class ExpenseRepository;
struct ExpenseSpendingRow;
class FixedExpenseService;

class ExpenseListViewModel : public StateHolder<ExpenseListUiState> {
 public:
  // The message of a failed expense read.
  static const QString kReadFailure;

  // `fixedExpenses` may be null. `selectedWeek`: the Sunday at which the week starts. With
  // `loadAtOnce` the first load starts in the constructor.
  ExpenseListViewModel(std::shared_ptr<ExpenseRepository> expenses, std::shared_ptr<BudgetRepository> budgets,
                       std::shared_ptr<FixedExpenseService> fixedExpenses, std::shared_ptr<CategoryService> categories,
                       QDateTime selectedWeek, Clock clock, bool loadAtOnce = true);

  // Both intents run a full load; the task ends when it has.
  QCoro::Task<> onIntent(ExpenseListIntent intent);

  // The allowance of `day` from the budgets, fixed total and daily spending of the last load.
  qint64 dailyAllowance(const QDate& day) const;

 private:
  QCoro::Task<> loadExpenses();
  // The month's spending per local day, of the rows read for the days first to last.
  void buildDailySpent(const std::vector<ExpenseSpendingRow>& rows, const QDate& first, const QDate& last);
  void buildWeeklyState(const std::vector<Expense>& expenses, const std::vector<Category>& categories);

  std::shared_ptr<ExpenseRepository> expenses_;
  std::shared_ptr<BudgetRepository> budgets_;
  std::shared_ptr<FixedExpenseService> fixedExpenses_;
  std::shared_ptr<CategoryService> categories_;
  QDateTime selectedWeek_;
  Clock clock_;
  std::map<int, qint64> monthlyBudgets_;  // year-month number → budget
  qint64 fixedTotal_ = 0;
  std::map<QDate, qint64> dailySpent_;
};

extern const StateHolderProvider<ExpenseListViewModel> expenseListViewModelProvider;

}  // namespace brumelo
