#pragma once
// The expense table's result list: a QTableView of fixed-height rows painted by the delegate, a
// header whose first section is the select-all checkbox in select mode, the amount column as wide
// as the widest amount shown, store / category / memo sharing the rest 2 : 1 : 1 (they elide). A click, Enter or Space
// reports the row; a right click or the menu key offers edit and delete; the Delete key asks to delete the current row.
#include <QHeaderView>
#include <QTableView>
#include <memory>
#include <optional>

namespace brumelo {

class CategoryService;
class ExpenseTableModel;

class ExpenseTableHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit ExpenseTableHeader(QWidget* parent = nullptr);
  void setAllSelected(bool all);
  bool allSelected() const { return allSelected_; }

 signals:
  void selectAllClicked();

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool allSelected_ = false;
};

class ExpenseTableView : public QTableView {
  Q_OBJECT

 public:
  ExpenseTableView(ExpenseTableModel* model, std::shared_ptr<const CategoryService> categories,
                   QWidget* parent = nullptr);

  void setSelectMode(bool on);
  // No place while the table is hidden (another tab or page shows): a screen reader then finds
  // its cells not showing, as it finds the table.
  QRect visualRect(const QModelIndex& index) const override;
  ExpenseTableHeader* header() const { return header_; }
  int hoveredRow() const { return hoveredRow_; }

 signals:
  void rowClicked(int row);
  // By the expense's id, which a new search cannot move the way it moves rows: the menu asks
  // for it before its action is chosen.
  void editRequested(qint64 expenseId);
  void deleteRequested(qint64 expenseId);
  // Keyboard forms of the header checkbox and of the cancel button, offered in select mode only.
  void selectAllRequested();
  void leaveSelectModeRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Never from the view's own clicks and keys: its selection carries only a reader's Toggle.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;

 private:
  // A reader's Toggle on a row's box selects the box's cell: the row is clicked, as Space does.
  void takeReaderToggles(const QItemSelection& selected);
  void layoutColumns();
  void measureAmounts();
  void setHoveredRow(int row);
  void showRowMenu(int row, const QPoint& globalPos);
  // The id of the expense shown in `row`, if the row holds a stored one.
  std::optional<qint64> expenseIdAt(int row) const;

  ExpenseTableModel* model_;
  ExpenseTableHeader* header_;
  int hoveredRow_ = -1;
  int amountWidth_ = 0;
};

}  // namespace brumelo
