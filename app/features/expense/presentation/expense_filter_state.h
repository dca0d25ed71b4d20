#pragma once
// The filters of a list of expenses, shared by the expense table and the search screen: the
// categories offered, the text, the ticked categories, the period with its custom dates, and the
// order. Each screen's state builds on it and reckons the period's range its own way.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "features/expense/presentation/expense_filter_options.h"
#include "features/expense/presentation/expense_table_rows.h"
#include "models/category.h"

namespace brumelo {

struct ExpenseFilterState {
  // The categories offered; an expense of another (one that is gone) is one of 기타.
  std::vector<Category> categories;
  QString searchText;
  QStringList selectedCategoryIds;
  PeriodFilter periodFilter = PeriodFilter::thisMonth;
  // Set together, only for the custom period.
  std::optional<QDateTime> customStartDate;
  std::optional<QDateTime> customEndDate;
  SortOption sortOption = SortOption::date;
  bool isAscending = false;

  ExpenseTableQuery query() const {
    return {searchText, selectedCategoryIds, sortOption, isAscending, ShownCategories(categories)};
  }

  // Ticks the category when it is offered, or unticks it when it was ticked.
  void toggleCategory(const QString& id);
  // A period other than custom drops the custom dates.
  void choosePeriod(PeriodFilter period);
  void chooseCustomRange(const QDateTime& start, const QDateTime& end);
  // The current order reverses its direction; another keeps the direction.
  void chooseSort(SortOption option);
  // No category ticked and the period back to this month.
  void resetCategoriesAndPeriod();

  bool operator==(const ExpenseFilterState&) const = default;
};

}  // namespace brumelo
