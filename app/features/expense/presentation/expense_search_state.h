#pragma once
// What the search screen shows: its filters, the results of the newest search, whether a search
// has run, the categories of the category sheet and the currency of the amounts.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "features/expense/presentation/expense_filter_state.h"
#include "features/expense/presentation/expense_table_rows.h"
#include "models/category.h"

namespace brumelo {

struct ExpenseSearchSummary {
  int count = 0;
  qint64 total = 0;  // each amount cut to a whole number
  bool operator==(const ExpenseSearchSummary&) const = default;
};

struct ExpenseSearchState : ExpenseFilterState {
  ExpenseTableResults results;
  bool isLoading = false;
  bool hasSearched = false;  // set by the first search, never cleared
  // The sentence of the newest search's failure, in the interface language; empty after a success.
  QString failureText;
  CurrencyFormatter formatter{KrwConfig()};

  // A category or a period other than this month narrows the search (the reset button shows).
  bool hasActiveFilter() const { return !selectedCategoryIds.isEmpty() || periodFilter != PeriodFilter::thisMonth; }
  // The results that count toward the budget.
  ExpenseSearchSummary summary() const;

  bool operator==(const ExpenseSearchState&) const = default;
};

}  // namespace brumelo
