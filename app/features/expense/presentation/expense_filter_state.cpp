/*
 * Carries out the filter changes on a plain value, leaving drawing and searching to the callers.
 */
#include "features/expense/presentation/expense_filter_state.h"

#include <algorithm>

namespace brumelo {

void ExpenseFilterState::toggleCategory(const QString& id) {
  // Unticking comes first and needs no offered category, so a tick left from a deleted one can
  // still be removed.
  if (selectedCategoryIds.removeOne(id)) return;
  // A category no longer offered (deleted since the control that asked was drawn) is never ticked.
  if (std::any_of(categories.begin(), categories.end(), [&id](const Category& c) { return c.id == id; })) {
    selectedCategoryIds.append(id);
  }
}

void ExpenseFilterState::choosePeriod(PeriodFilter period) {
  periodFilter = period;
  if (period != PeriodFilter::custom) {
    customStartDate.reset();
    customEndDate.reset();
  }
}

void ExpenseFilterState::chooseCustomRange(const QDateTime& start, const QDateTime& end) {
  periodFilter = PeriodFilter::custom;
  customStartDate = start;
  customEndDate = end;
}

// From date descending, choosing amount gives amount descending; choosing amount again gives
// amount ascending.
void ExpenseFilterState::chooseSort(SortOption option) {
  if (sortOption == option) {
    isAscending = !isAscending;
  } else {
    sortOption = option;
  }
}

void ExpenseFilterState::resetCategoriesAndPeriod() {
  selectedCategoryIds.clear();
  choosePeriod(PeriodFilter::thisMonth);
}

}  // namespace brumelo
