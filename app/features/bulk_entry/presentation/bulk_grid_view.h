#pragma once
// The bulk entry grid's view: Tab walks the cells a user fills in (date, amount, category, store,
// memo) and the delete mark of each row that has one, in reading order, and leaves the grid after
// the last of them (Shift+Tab before the first), so the keyboard never stays trapped in a grid of
// thousands of rows. On a delete mark, Delete, Backspace, Space or Enter removes its row.
#include <QTableView>

namespace brumelo {

class BulkGridView : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;

 signals:
  // The keyboard asked to delete the row.
  void removeRequested(int row);

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  bool focusNextPrevChild(bool next) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The next (or previous) Tab stop after `from`; an invalid `from` starts before the first cell
  // (after the last one). Invalid when there is none.
  QModelIndex stepFrom(const QModelIndex& from, bool next) const;
  bool isStop(int row, int column) const;
};

}  // namespace brumelo
