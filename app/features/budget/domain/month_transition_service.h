#pragma once
// Archives each month that has ended since the last check into the monthly budget history, with
// the budget in force in that month and what it really spent. The last month checked is kept
// under "last_checked_month" as YYYY-MM; the first run only records the current month.
#include <memory>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/result.h"

namespace brumelo {

class BudgetRepository;
class DatabaseHelper;
class ExpenseRepository;
class PreferenceStore;

class MonthTransitionService {
 public:
  MonthTransitionService(std::shared_ptr<BudgetRepository> budgets, std::shared_ptr<ExpenseRepository> expenses,
                         std::shared_ptr<DatabaseHelper> helper, std::shared_ptr<PreferenceStore> preferences,
                         Clock clock);

  // The number of months passed since the last check. Any error (an unreadable stored month, a
  // failed query) is a Failure "월 전환 처리 실패: …" and leaves the stored month as it was,
  // so the next load tries again; months archived before the error keep their rows.
  Result<int> checkAndHandleMonthTransition();

 private:
  void archiveMonth(int year, int month);

  std::shared_ptr<BudgetRepository> budgets_;
  std::shared_ptr<ExpenseRepository> expenses_;
  std::shared_ptr<DatabaseHelper> helper_;
  std::shared_ptr<PreferenceStore> preferences_;
  Clock clock_;
};

extern const Provider<std::shared_ptr<MonthTransitionService>> monthTransitionServiceProvider;

}  // namespace brumelo
