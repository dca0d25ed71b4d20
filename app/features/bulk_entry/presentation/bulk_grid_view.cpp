/*
 * Steers the keyboard through the bulk grid. isStop decides which cells count and stepFrom
 * searches for the next one; moveCursor, focusNextPrevChild and closeEditor share that search, so
 * Tab follows one path with or without an open editor. Row removal is only signalled, and the
 * model is not touched here.
 */
#include "features/bulk_entry/presentation/bulk_grid_view.h"

#include <QKeyEvent>

#include "features/bulk_entry/domain/bulk_expense_table.h"

namespace brumelo {

bool BulkGridView::isStop(int row, int column) const {
  const QModelIndex index = model()->index(row, column);
  if (column == BulkExpenseTable::deleteColumn) return index.data(BulkExpenseTable::removableRole).toBool();
  return index.flags().testFlag(Qt::ItemIsEditable);
}

QModelIndex BulkGridView::stepFrom(const QModelIndex& from, bool next) const {
  if (!model()) return {};
  const int columns = model()->columnCount();
  const int cells = model()->rowCount() * columns;
  // Cells are numbered row by row. From the memo cell of row 0, cell 5, the next is 6, the delete
  // mark; if that row is blank, 7 is a number cell and 8, the date of row 1, is the stop. Starting
  // at -1 or at the cell count lets the first step land on the first or last cell.
  int cell = from.isValid() ? from.row() * columns + from.column() : (next ? -1 : cells);
  for (cell += next ? 1 : -1; cell >= 0 && cell < cells; cell += next ? 1 : -1) {
    if (isStop(cell / columns, cell % columns)) return model()->index(cell / columns, cell % columns);
  }
  return {};
}

QModelIndex BulkGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // The base closeEditor asks for these two actions when Tab ends an edit.
  if (action == MoveNext || action == MovePrevious) return stepFrom(currentIndex(), action == MoveNext);
  return QTableView::moveCursor(action, modifiers);
}

bool BulkGridView::focusNextPrevChild(bool next) {
  // Entering the grid by Tab lands on its first stop (Shift+Tab: its last), inside it Tab moves on.
  const QModelIndex target = hasFocus() ? stepFrom(currentIndex(), next) : QModelIndex();
  if (target.isValid()) {
    setCurrentIndex(target);
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void BulkGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const bool tabbed = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
  const bool next = hint == QAbstractItemDelegate::EditNextItem;
  if (!tabbed || stepFrom(currentIndex(), next).isValid()) return QTableView::closeEditor(editor, hint);
  // Tab from the last cell: the editor closes and the focus leaves the grid.
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  // The grid takes the focus first, so the search for the next widget starts from the grid and not
  // from the closing editor.
  setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  QWidget::focusNextPrevChild(next);
}

void BulkGridView::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  // On a blank row's delete cell the keys below keep their usual table behaviour.
  const bool onMark = current.isValid() && current.column() == BulkExpenseTable::deleteColumn &&
                      current.data(BulkExpenseTable::removableRole).toBool();
  switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (onMark && event->modifiers() == Qt::NoModifier) {
        emit removeRequested(current.row());
        event->accept();
        return;
      }
      break;
    default:
      break;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace brumelo

#include "moc_bulk_grid_view.cpp"
