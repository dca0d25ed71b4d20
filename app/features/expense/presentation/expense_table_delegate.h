#pragma once
// Paints the expense table's cells: the selection checkbox, the two-line date, the category's
// icon tile, the store with its badges, the category, the memo and the amount, over the row's
// tint (selected or under the mouse) and a thin line between rows.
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

 private:
  const ExpenseTableModel* model_;
  std::shared_ptr<const CategoryService> categories_;
  std::function<int()> hoveredRow_;
};

}  // namespace brumelo
