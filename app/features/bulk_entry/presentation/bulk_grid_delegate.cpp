/*
 * Draws the grid's cells and provides their editors. Painting reads the model through its roles
 * and looks up the category by id in the table's list. For editing, createEditor builds a line
 * edit or a list, setEditorData fills it, and each change emits commitData, on which the view
 * calls setModelData. That writes to the table, whose dataChanged repaints the row and brings the
 * view back to setEditorData while the editor is still open, so both directions skip values that
 * are already equal.
 */
#include "features/bulk_entry/presentation/bulk_grid_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include "features/bulk_entry/domain/bulk_expense_table.h"
#include "theme/app_colors.h"
#include "theme/theme_metrics.h"
#include "widgets/category_icon.h"
#include "widgets/focus_ring.h"
#include "widgets/material_icons.h"

namespace brumelo {

namespace {

constexpr int kCategoryIconSize = 14;

// Null when the view's model is not the table itself, for example a proxy. Painting then falls
// back to the base class and no editor is created.
const BulkExpenseTable* tableOf(const QModelIndex& index) {
  return qobject_cast<const BulkExpenseTable*>(index.model());
}

// Null for a row without an id and for an id the list does not hold. The pointer refers into the
// table's own list and is valid until setCategories replaces it, so use it at once and don't keep
// it.
const Category* categoryWithId(const BulkExpenseTable& table, const QVariant& id) {
  if (!id.isValid()) return nullptr;
  for (const Category& category : table.categories()) {
    if (category.id == id.toString()) return &category;
  }
  return nullptr;
}

}  // namespace

QString BulkGridDelegate::hint(int column, bool categoriesKnown) {
  switch (column) {
    case BulkExpenseTable::dateColumn:
      return QStringLiteral("yyyy-MM-dd");
    case BulkExpenseTable::amountColumn:
      return QStringLiteral("0");
    case BulkExpenseTable::categoryColumn:
      // Without a list the category is typed by hand, so the hint names the field instead of
      // asking for a choice.
      return categoriesKnown ? QStringLiteral("선택") : QStringLiteral("카테고리");
    case BulkExpenseTable::storeColumn:
      return QStringLiteral("사용처");
    case BulkExpenseTable::memoColumn:
      return QStringLiteral("메모");
    default:
      return {};
  }
}

void BulkGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const BulkExpenseTable* table = tableOf(index);
  if (!table) return QStyledItemDelegate::paint(painter, option, index);
  const AppColors& colors = AppColors::of(option.widget);
  // The row's background, then the cell's own drawing without its text.
  const QVariant background = index.data(Qt::BackgroundRole);
  // Empty rows give an invalid value and get no tint.
  if (background.isValid()) painter->fillRect(option.rect, background.value<QColor>());
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  // Only this copy of the option loses its text: the style still draws selection and focus, and
  // the text is drawn further down with its own font, colour and icon.
  cell.text.clear();
  // initStyleOption has loaded the same background role into this brush. Left in, the translucent
  // tint would be laid on twice and come out stronger than in the model.
  cell.backgroundBrush = Qt::NoBrush;
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

  const QRect area = option.rect.adjusted(Metrics::spaceS, 0, -Metrics::spaceS, 0);
  // The font and pen set below belong to this cell; restore() at the end keeps them from reaching
  // the next one.
  painter->save();
  const int column = index.column();
  if (column == BulkExpenseTable::deleteColumn) {
    if (index.data(BulkExpenseTable::removableRole).toBool()) {
      MaterialIcons::instance().paint(*painter, option.rect, QStringLiteral("close"), colors.textSecondary(),
                                      Metrics::iconSmall - 2);
      // The ring sits inside the removable test, so the delete cell of a blank row shows neither
      // cross nor ring.
      if (option.state.testFlag(QStyle::State_HasFocus)) {
        paintFocusRing(*painter, QRectF(option.rect).adjusted(2, 2, -2, -2), Metrics::radiusSmall);
      }
    }
  } else if (column == BulkExpenseTable::numberColumn) {
    QFont font = option.font;
    font.setPixelSize(Metrics::textCaption);
    painter->setFont(font);
    painter->setPen(colors.textSecondary());
    painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
  } else {
    QString text = index.data().toString();
    QRect textArea = area;
    // A category found by its id takes precedence over the row's text, so a renamed category shows
    // its new name. Otherwise the text is drawn without an icon.
    const Category* category = column == BulkExpenseTable::categoryColumn
                                   ? categoryWithId(*table, index.data(BulkExpenseTable::categoryIdRole))
                                   : nullptr;
    if (category) {
      const QRectF iconArea(textArea.left(), textArea.center().y() - kCategoryIconSize / 2.0, kCategoryIconSize,
                            kCategoryIconSize);
      CategoryIcon::paint(*painter, iconArea, category->emoji, kCategoryIconSize, false, std::nullopt, std::nullopt,
                          colors.isDark() ? Brightness::dark : Brightness::light);
      // Moving the left edge also narrows the area, so the elision below measures only the space
      // beside the icon.
      textArea.setLeft(textArea.left() + kCategoryIconSize + Metrics::spaceXs);
      text = category->name;
    }
    QFont font = option.font;
    font.setPixelSize(text.isEmpty() ? Metrics::textCaption : Metrics::textSmall);
    painter->setFont(font);
    // Noted before the hint replaces the text, since text.isEmpty() would no longer tell a hint
    // from real content when the pen is chosen. The font size above relies on the same order.
    const bool hinted = text.isEmpty();
    if (hinted) text = hint(column, !table->categories().empty());
    painter->setPen(hinted ? colors.textSecondary() : option.palette.color(QPalette::Text));
    painter->drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, textArea.width()));
  }
  painter->restore();
}

QWidget* BulkGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  Q_UNUSED(option);
  const BulkExpenseTable* table = tableOf(index);
  if (!table) return nullptr;
  // Opening an editor is what reports the row here, for any column that gets one.
  emit rowFocused(index.row());
  const int column = index.column();
  // The list is offered only when there is something to choose; until then the category is a plain
  // text field.
  if (column == BulkExpenseTable::categoryColumn && !table->categories().empty()) {
    auto* combo = new QComboBox(parent);
    combo->setAccessibleName(QStringLiteral("%1행 카테고리").arg(index.row() + 1));
    combo->setPlaceholderText(QStringLiteral("선택"));
    for (const Category& category : table->categories()) {
      // The id travels as the item's data: setEditorData finds the entry by it and setModelData
      // reads it back, so two categories of the same name stay distinct.
      combo->addItem(CategoryIcon::icon(category.emoji, kCategoryIconSize), category.name, category.id);
    }
    // A choice is taken at once, as the list closes.
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this, combo] {
      // The cast is needed because createEditor is const while the commitData signal is not.
      // activated comes from the user's choice and not from setCurrentIndex, so filling the list
      // does not commit anything.
      auto* self = const_cast<BulkGridDelegate*>(this);
      emit self->commitData(combo);
    });
    return combo;
  }
  auto* edit = new QLineEdit(parent);
  edit->setFrame(false);
  // On the category column this line is reached only while no categories are known, hence the
  // fixed false.
  edit->setPlaceholderText(hint(column, false));
  // The header's " *" is removed for screen readers: the amount cell at row index 1 is named "2행
  // 금액".
  edit->setAccessibleName(
      QStringLiteral("%1행 %2")
          .arg(index.row() + 1)
          .arg(table->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().remove(QStringLiteral(" *"))));
  if (column == BulkExpenseTable::amountColumn) edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  // Each keystroke reaches the row, so its background and delete button follow at once.
  connect(edit, &QLineEdit::textEdited, this, [this, edit] {
    // textEdited does not fire for setText, so a refresh by setEditorData cannot start another
    // commit.
    auto* self = const_cast<BulkGridDelegate*>(this);
    emit self->commitData(edit);
  });
  return edit;
}

void BulkGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // A row without an id finds no entry, and the resulting -1 leaves the list unselected with its
    // placeholder showing.
    combo->setCurrentIndex(combo->findData(index.data(BulkExpenseTable::categoryIdRole)));
    return;
  }
  auto* edit = qobject_cast<QLineEdit*>(editor);
  // The guard keeps the cursor in place: each keystroke comes back here through dataChanged, and
  // setText would move the cursor to the end while the user types in the middle.
  if (edit && edit->text() != index.data(Qt::EditRole).toString()) edit->setText(index.data(Qt::EditRole).toString());
}

void BulkGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    auto* table = qobject_cast<BulkExpenseTable*>(model);
    // Nothing is written when no entry is selected or the id is the row's own, so the further
    // commit when the editor closes leaves the row alone.
    if (table && combo->currentIndex() >= 0 &&
        combo->currentData().toString() != index.data(BulkExpenseTable::categoryIdRole).toString()) {
      table->chooseCategory(index.row(), combo->currentData().toString());
    }
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) model->setData(index, edit->text(), Qt::EditRole);
}

}  // namespace brumelo

#include "moc_bulk_grid_delegate.cpp"
