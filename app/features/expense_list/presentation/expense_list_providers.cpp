/*
 * Provides the Sunday that the week list starts from, and the expenses of a month as read from the
 * repository and sorted.
 */
#include "features/expense_list/presentation/expense_list_providers.h"

#include <algorithm>

#include "core/calendar.h"
#include "features/expense/data/expense_repository_provider.h"

namespace brumelo {

QDateTime weekStartingSunday(const QDate& today) {
  // Qt numbers Monday 1 to Sunday 7, so the remainder makes Sunday 0: a Wednesday goes back 3
  // days, a Sunday none.
  return calendar::startOfDay(today.addDays(-(today.dayOfWeek() % 7)));
}

const StateProvider<QDateTime> selectedWeekProvider{"selectedWeekProvider",
                                                    [](Ref&) { return weekStartingSunday(QDate::currentDate()); }};

const ProviderFamily<FutureProvider<std::vector<Expense>>, QDate> monthlyExpensesProvider{
    "monthlyExpensesProvider", [](Ref& ref, QDate month) -> QCoro::Task<std::vector<Expense>> {
      const calendar::ClosedRange range = calendar::monthThrough(month.year(), month.month());
      Result<std::vector<Expense>> read = ref.watch(expenseRepositoryProvider)->getByDateRange(range.start, range.end);
      if (read.isFailure()) co_return std::vector<Expense>{};
      std::vector<Expense> expenses = std::move(read.data());
      // The stable sort keeps expenses with equal dates in the order the repository gave them.
      std::stable_sort(expenses.begin(), expenses.end(),
                       [](const Expense& a, const Expense& b) { return a.date > b.date; });
      co_return expenses;
    }};

}  // namespace brumelo
