#pragma once
// The expense table's rows as an item model: one row per result in display order, one column
// per field. The delegate paints the cells from expenseAt(); the display texts are there for
// screen readers and keyboard search. Selection lives in the view model, not in the view.
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/currency/currency_formatter.h"
#include "features/expense/presentation/expense_table_rows.h"

namespace brumelo {

class ExpenseTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kSelect, kDate, kIcon, kStore, kCategory, kMemo, kAmount, kColumnCount };
  // A row's expense id, in every column: the row a view keeps current when the results are read again.
  static constexpr int kIdRole = Qt::UserRole + 1;

  using CategoryName = std::function<QString(const QString& categoryId)>;

  ExpenseTableModel(CategoryName categoryName, CurrencyFormatter formatter, QObject* parent = nullptr);

  void setResults(const ExpenseTableResults& results);
  void setSelection(const QList<qint64>& selectedIds);
  void setFormatter(const CurrencyFormatter& formatter);

  const Expense& expenseAt(int row) const { return results_.at(row); }
  bool isSelected(int row) const;
  QString categoryName(int row) const { return categoryName_(expenseAt(row).categoryId); }
  // The amount as the table shows it: cut toward zero, in the selected currency.
  QString amountText(int row) const;
  // The store, or for a row that cannot be read what it is; the memo, or what can be done with it.
  QString storeText(int row) const;
  QString memoText(int row) const;
  // The texts of the largest and the smallest amount shown, the candidates for the widest amount.
  QStringList extremeAmountTexts() const;
  const CurrencyFormatter& formatter() const { return formatter_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // The select column's cells are check boxes, named after their row: "선택, 카페, 5,000원, 3/14 (토) 09:30".
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  CategoryName categoryName_;
  CurrencyFormatter formatter_;
  ExpenseTableResults results_;
  QList<qint64> selectedIds_;
};

// "M/d (E)" with the Korean short weekday, in every language: "3/14 (토)".
QString expenseTableDateText(qint64 millis);
// The date column's text: the date as above and the local time, "3/14 (토) 09:30".
QString expenseTableDateTimeText(qint64 millis);

}  // namespace brumelo
