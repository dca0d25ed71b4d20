/*
 * Connects repositories and services to the figures the screens watch, with the calculations
 * themselves left to other functions. The calendar follows the selected month, while the other two
 * figures always use today's date. Errors are logged in each case; the calendar and the category
 * budgets then pass them on, whereas today's spending falls back to an empty list.
 */
#include "features/dashboard/domain/dashboard_providers.h"

#include "core/calendar.h"
#include "core/clock.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/clock_provider.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "services/category_service.h"
#include "services/expense_data_version.h"

namespace brumelo {

// The value is the first of the month at local midnight; only its date is used by the calendar
// below.
const StateProvider<QDateTime> selectedMonthProvider{
    "selectedMonthProvider", [](Ref& ref) { return calendar::startOfDay(calendar::monthStart(brumelo::today(ref))); }};

const FutureProvider<CalendarMonthData> calendarDataProvider{
    "calendarDataProvider",
    [](Ref& ref) -> QCoro::Task<CalendarMonthData> {
      // Watching the month is what makes the calendar load again when the user moves to another
      // one.
      const QDate month = ref.watch(selectedMonthProvider).date();
      const std::shared_ptr<ExpenseRepository> expenses = ref.watch(expenseRepositoryProvider);
      const std::shared_ptr<BudgetRepository> budgets = ref.watch(budgetRepositoryProvider);
      try {
        // This is read, not watched, so a change of the fixed-expense service does not by itself
        // recompute the calendar. The call sits inside the try so that a failure to build the
        // service is logged as well.
        const std::shared_ptr<FixedExpenseService> fixedExpenses = ref.read(fixedExpenseServiceProvider);
        // The service is passed as a raw pointer; the shared pointer above keeps it alive during
        // the call.
        co_return calculateCalendarMonth(*budgets, fixedExpenses.get(), *expenses, month.year(), month.month(),
                                         brumelo::today(ref));
      } catch (...) {
        // The calendar shows its failed-load text; allowances without the fixed total would be wrong.
        logWarning(lcDashboard(),
                   QStringLiteral("[calendarDataProvider] Error: ") + errorText(std::current_exception()));
        throw;
      }
    },
    Lifetime::autoDispose};

const FutureProvider<std::vector<CategorySpendingItem>> todayCategorySpendingProvider{
    "todayCategorySpendingProvider",
    [](Ref& ref) -> QCoro::Task<std::vector<CategorySpendingItem>> {
      try {
        const std::shared_ptr<ExpenseRepository> expenses = ref.watch(expenseRepositoryProvider);
        const std::shared_ptr<CategoryService> categories = ref.read(categoryServiceProvider);
        const QDateTime today = calendar::startOfDay(brumelo::today(ref));
        // Both ends are today's midnight: the range is given in days, and the query relies on the
        // end day being included whole.
        const Result<std::vector<Expense>> rows = expenses->getByDateRange(today, today);
        // A failed result is no exception and would pass the catch below, so it is logged here
        // separately.
        if (rows.isFailure()) {
          logWarning(lcDashboard(), QStringLiteral("[todayCategorySpendingProvider] Error: ") + rows.message());
          co_return {};
        }
        // The lambda borrows `categories` by reference, which holds because the names are looked
        // up before the call returns and nothing keeps the function afterwards.
        co_return spendingByCategoryName(rows.data(), [&](const QString& id) { return categories->getNameSync(id); });
      } catch (...) {
        logWarning(lcDashboard(),
                   QStringLiteral("[todayCategorySpendingProvider] Error: ") + errorText(std::current_exception()));
        co_return {};
      }
    },
    Lifetime::autoDispose};

const FutureProvider<std::vector<CategoryBudgetEntity>> categoriesWithBudgetProvider{
    "categoriesWithBudgetProvider",
    [](Ref& ref) -> QCoro::Task<std::vector<CategoryBudgetEntity>> {
      // The repository's value is not used; watching it only ties this list to it. Both watches
      // come before the first co_await, so they are in place even if the service fails to build.
      ref.watch(expenseRepositoryProvider);
      // The spending beside each budget follows every change of the expenses, as the panels
      // shown with it do.
      ref.watch(expenseDataVersionProvider);
      try {
        const std::shared_ptr<CategoryBudgetService> service =
            co_await watchFuture(ref, categoryBudgetServiceFutureProvider);
        // Taken after the wait, so the month is the one current when the budgets are read.
        const QDate today = brumelo::today(ref);
        const auto budgets = service->getCategoriesWithBudget(today.year(), today.month());
        // A failed read (a month's sum beyond the range of an amount) is the panel's error, never
        // a list without budgets, which would read as "none set".
        if (budgets.isFailure()) throw AppException(budgets.message(), budgets.failureValue().cause);
        co_return budgets.data();
      } catch (...) {
        logWarning(lcDashboard(),
                   QStringLiteral("[categoriesWithBudgetProvider] Error: ") + errorText(std::current_exception()));
        // Logging alone would leave the coroutine without a result; the rethrow hands the error to
        // whoever watches.
        throw;
      }
    },
    Lifetime::autoDispose};

}  // namespace brumelo
