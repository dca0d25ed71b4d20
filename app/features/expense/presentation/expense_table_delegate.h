#pragma once
// Paints the expense table's cells: the selection checkbox, the two-line date, the category's
// icon tile, the store with its badges, the category, the memo and the amount, over the row's
// tint (selected or under the mouse) and a thin line between rows. A store, category or memo too
// long for its cell ends in an ellipsis, and the cell's tooltip shows the whole text; an amount is
// never cut (the view sizes its column to the widest).
#include <QStyledItemDelegate>
#include <functional>

namespace brumelo {

class CategoryService;
class ExpenseTableModel;

class ExpenseTableDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  ExpenseTableDelegate(const ExpenseTableModel* model, std::shared_ptr<const CategoryService> categories,
                       std::function<int()> hoveredRow, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // The whole text of a cell of `cell`'s size that is drawn cut, else nothing.
  QString cutText(const QRect& cell, const QModelIndex& index) const;

 private:
  const ExpenseTableModel* model_;
  std::shared_ptr<const CategoryService> categories_;
  std::function<int()> hoveredRow_;
};

}  // namespace brumelo
