#pragma once
// The rows of the bulk entry grid as a table model: one record per row, shared with a running
// save. Columns: number, date, amount, category, store, memo, delete. An edit redraws its whole
// row, so the row's background and delete button follow each keystroke.
#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "features/bulk_entry/domain/bulk_expense_row.h"
#include "models/category.h"

namespace brumelo {

class BulkExpenseTable : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { numberColumn, dateColumn, amountColumn, categoryColumn, storeColumn, memoColumn, deleteColumn };
  static constexpr int kColumnCount = 7;
  static constexpr int kInitialRows = 5;
  static constexpr int kRowsAfterBlock = 3;

  // The row's state, for its background: empty, valid or not.
  enum class RowState { empty, valid, invalid };
  enum Role { rowStateRole = Qt::UserRole + 1, categoryIdRole, removableRole };

  explicit BulkExpenseTable(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const std::vector<std::shared_ptr<BulkExpenseRow>>& rows() const { return rows_; }
  const BulkExpenseRow& row(int index) const { return *rows_.at(index); }
  RowState rowState(int index) const;

  // The year a date without one is saved in (this year unless set).
  int currentYear() const { return currentYear_; }
  void setCurrentYear(int year);

  const std::vector<Category>& categories() const { return categories_; }
  void setCategories(std::vector<Category> categories);

  void addRows(int count);
  // Removes the row unless it is the only one.
  void removeRow(int index);
  // Chooses a category for the row; its text becomes the category's name.
  void chooseCategory(int index, const QString& categoryId);
  // Puts the records in place of every row.
  void replaceRows(std::vector<BulkExpenseRow> rows);
  // Takes these records out of the grid (rows a save stored).
  void removeRecords(const std::vector<std::shared_ptr<BulkExpenseRow>>& records);

  // Pastes tab-separated lines from the row `start` (clamped) on; returns the number of lines
  // pasted (0: only blank lines, nothing changed) and the first row used.
  struct Pasted {
    int lines = 0;
    int startRow = 0;
  };
  Pasted paste(const QString& text, int start);

  // The message a paste shows.
  static QString pastedMessage(const Pasted& pasted);

  // Why the amount of the row `index` does not read (in the active language), empty when it does
  // or the row is empty.
  QString amountReason(int index) const;
  // The first row whose amount does not read, with its reason, and how many more there are
  // ("3행: …"); empty when every filled row's amount reads.
  QString amountReasons() const;

 private:
  void rowChanged(int index);

  std::vector<std::shared_ptr<BulkExpenseRow>> rows_;
  std::vector<Category> categories_;
  int currentYear_;
};

}  // namespace brumelo
