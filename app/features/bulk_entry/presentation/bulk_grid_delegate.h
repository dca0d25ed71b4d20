#pragma once
// Draws and edits the cells of the bulk entry grid: one editor at a time over the cell being
// edited (a line edit, or a category list once categories are known), hints in grey over empty
// cells, the category's icon, and the cross of a row that can be deleted.
#include <QStyledItemDelegate>

namespace brumelo {

class BulkGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  // The hint a cell shows while empty.
  static QString hint(int column, bool categoriesKnown);

 signals:
  // A cell of the row took the keyboard focus: the row a paste starts at.
  void rowFocused(int row) const;
};

}  // namespace brumelo
