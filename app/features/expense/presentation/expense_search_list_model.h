#pragma once
// The search results as list rows. Ordered by date, each calendar day that has results starts
// with a heading row for that day; other orders give the results alone. Rows are painted by the
// view's delegate, so a result costs no widget.
#include <QAbstractListModel>
#include <QDate>
#include <optional>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "features/expense/presentation/expense_table_rows.h"

namespace brumelo {

class ExpenseSearchListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  struct Entry {
    QDate day;        // the local day of the heading or of the result
    int result = -1;  // index into the results; -1 for a day heading
    bool isHeading() const { return result < 0; }
    bool operator==(const Entry&) const = default;
  };

  // A result's expense id, a heading's day: the row a view keeps current when the results are read again.
  static constexpr int kKeyRole = Qt::UserRole + 1;

  using QAbstractListModel::QAbstractListModel;

  // Replaces the rows; `grouped` inserts the day headings.
  void setResults(ExpenseTableResults results, bool grouped);
  // The currency of the amounts that name the rows to a screen reader.
  void setFormatter(const CurrencyFormatter& formatter);

  // The rows for `results`; exposed for the benchmark and tests.
  static std::vector<Entry> entriesFor(const ExpenseTableResults& results, bool grouped);

  int rowCount(const QModelIndex& parent = {}) const override;
  // A result's accessible text names it as the expense table's row does: store, amount, date.
  QVariant data(const QModelIndex& index, int role) const override;

  const Entry& entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }
  const Expense& expense(int row) const { return results_.at(entry(row).result); }

 private:
  ExpenseTableResults results_;
  std::optional<CurrencyFormatter> formatter_;
  std::vector<Entry> entries_;
  bool grouped_ = true;
};

}  // namespace brumelo
