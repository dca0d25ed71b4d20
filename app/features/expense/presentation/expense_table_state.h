#pragma once
// What the expense table shows: its filters, the results of the last search, the categories of
// the checklist, select mode with the selected ids (in the order they were selected) and the
// currency of the amounts.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "features/expense/presentation/expense_filter_options.h"
#include "features/expense/presentation/expense_table_rows.h"
#include "models/category.h"

namespace brumelo {

struct ExpenseTableState {
  QString searchText;
  QStringList selectedCategoryIds;
  PeriodFilter periodFilter = PeriodFilter::thisMonth;
  // Set together, only for the custom period.
  std::optional<QDateTime> customStartDate;
  std::optional<QDateTime> customEndDate;
  SortOption sortOption = SortOption::date;
  bool isAscending = false;
  ExpenseTableResults searchResults;
  bool isLoading = false;
  std::vector<Category> categories;
  bool isExporting = false;
  QList<qint64> selectedIds;  // no id twice
  bool isSelectMode = false;
  CurrencyFormatter formatter{KrwConfig()};  // the currency the amounts are shown in

  bool isSelected(qint64 id) const { return selectedIds.contains(id); }
  // The ids of the results, in display order.
  QList<qint64> resultIds() const;
  // Every result is selected (and there is one).
  bool allResultsSelected() const;
  ExpenseTableQuery query() const { return {searchText, selectedCategoryIds, sortOption, isAscending}; }

  bool operator==(const ExpenseTableState&) const = default;
};

}  // namespace brumelo
