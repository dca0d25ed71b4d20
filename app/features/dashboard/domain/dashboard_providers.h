#pragma once
// Figures of the dashboard, calendar and statistics tabs that the dashboard view model does not
// hold. Each is released when no screen watches it; the scaffold invalidates them when it refreshes
// their tab after a data change. A failure is logged; the calendar month fails (its screen shows
// the failed load), the others give an empty result.
#include <QDateTime>
#include <vector>

#include "core/providers/future_provider.h"
#include "core/providers/state_provider.h"
#include "features/budget/domain/category_budget_entity.h"
#include "features/dashboard/domain/calendar_month_data.h"
#include "features/dashboard/domain/category_spending_item.h"

namespace brumelo {

// The first day (local midnight) of the month the calendar shows; it starts at the current month.
extern const StateProvider<QDateTime> selectedMonthProvider;

// Each day of the month of selectedMonthProvider; an error when the fixed total cannot be read.
extern const FutureProvider<CalendarMonthData> calendarDataProvider;

// Today's living spending per category name, largest first.
extern const FutureProvider<std::vector<CategorySpendingItem>> todayCategorySpendingProvider;

// The current month's budgets of the categories that have one, read again whenever the expense data
// version grows.
extern const FutureProvider<std::vector<CategoryBudgetEntity>> categoriesWithBudgetProvider;

}  // namespace brumelo
