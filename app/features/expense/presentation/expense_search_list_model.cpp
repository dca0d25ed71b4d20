/*
 * Turns the results into a flat list of entries that point into results_ by index, with optional
 * day headings between them. setResults() builds the entries and stores the results they refer to
 * within one model reset, so the two always match when a view or delegate reads them.
 */
#include "features/expense/presentation/expense_search_list_model.h"

#include <cmath>

#include "core/saturating_add.h"
#include "features/expense/presentation/expense_table_model.h"

namespace brumelo {

// A heading is added whenever the day differs from the previous result's, so results for days 5,
// 5, 4 give heading 5, results 0 and 1, heading 4, result 2. The results have to arrive ordered by
// day, or a day would get several headings.
std::vector<ExpenseSearchListModel::Entry> ExpenseSearchListModel::entriesFor(const ExpenseTableResults& results,
                                                                              bool grouped) {
  std::vector<Entry> entries;
  // The 64 is only spare room for headings; the vector grows if there are more.
  entries.reserve(static_cast<std::size_t>(results.size()) + (grouped ? 64 : 0));
  QDate day;
  for (int i = 0; i < results.size(); ++i) {
    const QDate next = results.localDay(i);
    if (grouped && next != day) entries.push_back({next, -1});
    day = next;
    entries.push_back({day, i});
  }
  return entries;
}

void ExpenseSearchListModel::setResults(ExpenseTableResults results, bool grouped) {
  // Skipping an unchanged list spares the view a reset, which would drop its current row.
  if (results == results_ && grouped == grouped_ && !entries_.empty()) return;
  grouped_ = grouped;
  beginResetModel();
  // Has to run before the results are moved away on the next line.
  entries_ = entriesFor(results, grouped);
  results_ = std::move(results);
  endResetModel();
}

int ExpenseSearchListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

void ExpenseSearchListModel::setFormatter(const CurrencyFormatter& formatter) {
  if (formatter_ && *formatter_ == formatter) return;
  formatter_ = formatter;
  // Only the accessible text contains the currency. The test for rows is needed because an empty
  // list has no first or last index.
  if (!entries_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {Qt::AccessibleTextRole});
}

QVariant ExpenseSearchListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Entry& e = entry(index.row());
  if (e.isHeading()) {
    if (role == kKeyRole) return e.day;
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return e.day.toString(Qt::ISODate);
    return {};
  }
  const Expense& expense = results_.at(e.result);
  if (role == kKeyRole) return expense.id ? QVariant(*expense.id) : QVariant();
  if (role == Qt::DisplayRole) return expense.store;
  if (role != Qt::AccessibleTextRole) return {};
  QStringList parts{expense.store};
  // Until a formatter is set, the text has just the store and the date.
  if (formatter_) parts << formatter_->format(truncatedAmount(expense.amount));
  parts << expenseTableDateTimeText(expense.date);
  return parts.join(QStringLiteral(", "));
}

}  // namespace brumelo

#include "moc_expense_search_list_model.cpp"
