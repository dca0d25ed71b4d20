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
#include "features/expense/presentation/expense_filter_state.h"
#include "features/expense/presentation/expense_table_rows.h"
#include "models/category.h"

namespace brumelo {

struct ExpenseTableState : ExpenseFilterState {
  ExpenseTableResults searchResults;
  bool isLoading = false;
  // The sentence of the newest search's failure, in the interface language; empty after a success.
  QString failureText;
  bool isExporting = false;
  QList<qint64> selectedIds;  // no id twice
  bool isSelectMode = false;
  CurrencyFormatter formatter{KrwConfig()};  // the currency the amounts are shown in

  bool isSelected(qint64 id) const { return selectedIds.contains(id); }
  // The ids of the results, in display order.
  QList<qint64> resultIds() const;
  // Every result is selected (and there is one).
  bool allResultsSelected() const;

  bool operator==(const ExpenseTableState&) const = default;
};

}  // namespace brumelo
