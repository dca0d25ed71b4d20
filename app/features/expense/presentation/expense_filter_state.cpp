#include "features/expense/presentation/expense_filter_state.h"

namespace brumelo {

void ExpenseFilterState::toggleCategory(const QString& id) {
  if (!selectedCategoryIds.removeOne(id)) selectedCategoryIds.append(id);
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
