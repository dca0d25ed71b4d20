/*
 * Turns mouse, keyboard and screen-reader input on the result list into signals that carry a row
 * or an expense id, and fits the columns to the viewport. It edits no expense and no selected ids
 * itself; whoever listens to the signals does that. Amount widths flow from measureAmounts, run on
 * a model reset or a change in the amount column, into layoutColumns, which also runs on a resize
 * and on a switch of select mode. Whether the checkbox column is hidden tells the other methods if
 * select mode is on.
 */
#include "features/expense/presentation/expense_table_view.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>

#include "features/expense/presentation/expense_table_delegate.h"
#include "features/expense/presentation/expense_table_model.h"
#include "features/expense/presentation/expense_table_style.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/item_view_focus.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kHeaderHeight = 36;
constexpr int kSelectWidth = 40;
constexpr int kDateWidth = 100;
constexpr int kIconWidth = 40;
constexpr int kAmountWidth = 110;  // at least; wider when an amount needs it

// How wide `text` can be drawn in `metrics`' font once its digits change: as wide as its digits
// all were the widest, so that a column measured by it holds every amount of as many digits.
int widestAdvance(const QFontMetrics& metrics, QString text) {
  // If 8 is the widest digit, "1,111" is measured as "8,888", so another amount of the same length
  // cannot outgrow the column. On a tie the earlier digit stays, which gives the same width.
  QChar widest = u'0';
  for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
    if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) widest = QChar(digit);
  }
  for (QChar& c : text) {
    if (c.isDigit()) c = widest;
  }
  return metrics.horizontalAdvance(text);
}

}  // namespace

ExpenseTableHeader::ExpenseTableHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionResizeMode(QHeaderView::Fixed);
  setMinimumSectionSize(24);  // the style's minimum would widen the 40-pixel columns
  setSectionsClickable(true);
  setHighlightSections(false);
  setFixedHeight(kHeaderHeight);
}

void ExpenseTableHeader::setAllSelected(bool all) {
  if (all == allSelected_) return;
  allSelected_ = all;
  viewport()->update();
}

void ExpenseTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const AppColors& colors = AppColors::of(this);
  painter->save();
  painter->fillRect(rect, colors.cardBackground());
  painter->setPen(colors.border());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  if (logicalIndex == ExpenseTableModel::kSelect) {
    QStyleOptionButton box;
    box.state = QStyle::State_Enabled | (allSelected_ ? QStyle::State_On : QStyle::State_Off);
    // The box is 16 pixels wide, so half of it is taken off the centre: a 40 by 36 section at the
    // origin has its centre at (19, 17) and its box at (11, 9).
    box.rect = QRect(rect.center() - QPoint(8, 8), QSize(16, 16));
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
  } else {
    painter->setFont(AppTheme::font(12, QFont::DemiBold));
    painter->setPen(colors.textSecondary());
    const Qt::Alignment align =
        (logicalIndex == ExpenseTableModel::kAmount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    painter->drawText(rect.adjusted(8, 0, -8, 0), align,
                      model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString());
  }
  painter->restore();
}

void ExpenseTableHeader::mouseReleaseEvent(QMouseEvent* event) {
  // Only the place of the release counts. While the checkbox column is hidden no position maps to
  // it, so the signal stays confined to select mode.
  if (event->button() == Qt::LeftButton && logicalIndexAt(event->position().toPoint()) == ExpenseTableModel::kSelect) {
    emit selectAllClicked();
  }
  QHeaderView::mouseReleaseEvent(event);
}

ExpenseTableView::ExpenseTableView(ExpenseTableModel* model, std::shared_ptr<const CategoryService> categories,
                                   QWidget* parent)
    : QTableView(parent), model_(model), header_(new ExpenseTableHeader(this)) {
  setModel(model);
  setHorizontalHeader(header_);
  setItemDelegate(new ExpenseTableDelegate(
      model, std::move(categories), [this] { return hoveredRow_; }, this));
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kExpenseTableRowHeight);
  setShowGrid(false);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The view's own selection is not the table's: the checkbox column shows the view model's.
  setSelectionMode(QAbstractItemView::NoSelection);
  // Connected after setModel, because setModel gives the view a new selection model and a
  // connection to the earlier one would hear nothing.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) { takeReaderToggles(selected); });
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setTabKeyNavigation(false);
  setAccessibleName(tr3(this, "지출", "支出", "Expenses"));
  releaseCurrentCellOnFocusOut(this, ExpenseTableModel::kIdRole);
  setSelectMode(false);
  connect(model, &QAbstractItemModel::modelReset, this, [this] {
    // Row numbers from before the reset may now mean other expenses, so the hover is dropped until
    // the mouse moves again.
    setHoveredRow(-1);
    measureAmounts();
  });
  // A change of currency redraws the amounts: their width changes with it.
  connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    if (from.column() <= ExpenseTableModel::kAmount && to.column() >= ExpenseTableModel::kAmount) measureAmounts();
  });
  // amountWidth_ starts at 0 and the measured width is at least 110, so this first call is sure to
  // lay out the columns.
  measureAmounts();
}

void ExpenseTableView::measureAmounts() {
  const QFontMetrics metrics(expenseTableAmountFont());
  int widest = metrics.horizontalAdvance(
      model_->headerData(ExpenseTableModel::kAmount, Qt::Horizontal, Qt::DisplayRole).toString());
  for (const QString& text : model_->extremeAmountTexts()) widest = std::max(widest, widestAdvance(metrics, text));
  // Padding counts on both sides: a text of 120 pixels gives 120 + 16 = 136, while one of 80 gives
  // 96 and the column stays at 110.
  const int width = std::max(kAmountWidth, widest + 2 * kExpenseTableCellPadding);
  if (width == amountWidth_) return;
  amountWidth_ = width;
  layoutColumns();
}

QRect ExpenseTableView::visualRect(const QModelIndex& index) const {
  if (!isVisible()) return {};
  return QTableView::visualRect(index);
}

void ExpenseTableView::setSelectMode(bool on) {
  setColumnHidden(ExpenseTableModel::kSelect, !on);
  // A reader's Toggle on a cell selects it through the view's selection, which needs a mode that
  // lets it; the view's own clicks and keys still select nothing (selectionCommand).
  setSelectionMode(on ? QAbstractItemView::MultiSelection : QAbstractItemView::NoSelection);
  // Must follow setColumnHidden, whose result layoutColumns reads to decide whether 40 pixels are
  // set aside for the checkbox.
  layoutColumns();
}

// MultiSelection alone would let a click on a checkbox cell select it, and takeReaderToggles would
// then emit rowClicked beside the one from mouseReleaseEvent. A listener that toggles the row
// would undo its own change.
QItemSelectionModel::SelectionFlags ExpenseTableView::selectionCommand(const QModelIndex&, const QEvent*) const {
  return QItemSelectionModel::NoUpdate;
}

void ExpenseTableView::takeReaderToggles(const QItemSelection& selected) {
  QList<int> rows;
  // Rows are gathered first and reported last, each once, so a listener that reacts to rowClicked
  // finds the view's own selection already empty.
  for (const QModelIndex& index : selected.indexes()) {
    if (index.column() == ExpenseTableModel::kSelect && !rows.contains(index.row())) rows << index.row();
  }
  // Clearing the selection below fires selectionChanged again with nothing newly selected; that
  // nested call ends here.
  if (selected.isEmpty()) return;
  // Let go at once, so that the next Toggle selects again and the view shows no selection of its own.
  selectionModel()->clearSelection();
  if (isColumnHidden(ExpenseTableModel::kSelect)) return;
  for (const int row : rows) emit rowClicked(row);
}

// With a viewport of 800, select mode on and amounts at 110, the fixed columns take 290 and leave
// 510. A share is then 127 with 2 left over, so store gets 256 and category and memo 127 each,
// which fills the width exactly. When the fixed columns alone exceed the viewport, the share is 0
// rather than negative.
void ExpenseTableView::layoutColumns() {
  const bool selecting = !isColumnHidden(ExpenseTableModel::kSelect);
  const int fixed = (selecting ? kSelectWidth : 0) + kDateWidth + kIconWidth + amountWidth_;
  const int share = std::max(0, viewport()->width() - fixed) / 4;
  const int remainder = std::max(0, viewport()->width() - fixed) - 4 * share;
  // Set even while the column is hidden: the header keeps the size for when the section is shown.
  setColumnWidth(ExpenseTableModel::kSelect, kSelectWidth);
  setColumnWidth(ExpenseTableModel::kDate, kDateWidth);
  setColumnWidth(ExpenseTableModel::kIcon, kIconWidth);
  setColumnWidth(ExpenseTableModel::kStore, 2 * share + remainder);
  setColumnWidth(ExpenseTableModel::kCategory, share);
  setColumnWidth(ExpenseTableModel::kMemo, share);
  setColumnWidth(ExpenseTableModel::kAmount, amountWidth_);
}

void ExpenseTableView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  layoutColumns();
}

void ExpenseTableView::setHoveredRow(int row) {
  if (row == hoveredRow_) return;
  hoveredRow_ = row;
  viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // The delegate asks for the hovered row as it paints, so the row left behind and the row entered
  // both need a repaint.
  viewport()->update();
}

void ExpenseTableView::mouseMoveEvent(QMouseEvent* event) {
  // rowAt answers -1 below the last row, which ends the hover there.
  setHoveredRow(rowAt(event->position().toPoint().y()));
  QTableView::mouseMoveEvent(event);
}

void ExpenseTableView::leaveEvent(QEvent* event) {
  setHoveredRow(-1);
  QTableView::leaveEvent(event);
}

void ExpenseTableView::mouseReleaseEvent(QMouseEvent* event) {
  // Read before the base class handles the release, since its signals could let a listener change
  // the rows.
  const int row = rowAt(event->position().toPoint().y());
  QTableView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && row >= 0) {
    // Makes the clicked row current before reporting it, so Enter, Space, Delete and the menu key
    // carry on from there.
    setCurrentIndex(model_->index(row, ExpenseTableModel::kStore));
    emit rowClicked(row);
  }
}

void ExpenseTableView::keyPressEvent(QKeyEvent* event) {
  // Outside select mode both keys take the ordinary path to the base class at the end.
  if (!isColumnHidden(ExpenseTableModel::kSelect)) {
    if (event->matches(QKeySequence::SelectAll)) {
      emit selectAllRequested();
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      emit leaveSelectModeRequested();
      return;
    }
  }
  const int row = currentIndex().isValid() ? currentIndex().row() : -1;
  if (row >= 0) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        emit rowClicked(row);
        return;
      case Qt::Key_Delete:
        // A row without an id has nothing to delete, yet the key still counts as handled.
        if (const std::optional<qint64> id = expenseIdAt(row)) emit deleteRequested(*id);
        return;
      default:
        break;
    }
  }
  QTableView::keyPressEvent(event);
}

// The current row is marked across all of its cells, not only the current one.
void ExpenseTableView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  viewport()->update();
}

void ExpenseTableView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  viewport()->update();
}

void ExpenseTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  viewport()->update();
}

void ExpenseTableView::contextMenuEvent(QContextMenuEvent* event) {
  // The menu key has no row under a pointer, so it uses the current one; with no current cell
  // row() is -1 and no menu opens.
  const int row = event->reason() == QContextMenuEvent::Mouse ? rowAt(event->pos().y()) : currentIndex().row();
  if (row < 0) return;
  const QPoint at = event->reason() == QContextMenuEvent::Mouse
                        ? event->globalPos()
                        : viewport()->mapToGlobal(visualRect(model_->index(row, ExpenseTableModel::kStore)).center());
  showRowMenu(row, at);
}

std::optional<qint64> ExpenseTableView::expenseIdAt(int row) const {
  if (row < 0 || row >= model_->rowCount()) return std::nullopt;
  return model_->expenseAt(row).id;
}

void ExpenseTableView::showRowMenu(int row, const QPoint& globalPos) {
  const std::optional<qint64> id = expenseIdAt(row);
  if (!id) return;
  auto* menu = new QMenu(this);
  // popup returns at once and the menu lives on, so it frees itself on closing instead of piling
  // up under the view.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const AppColors& colors = AppColors::of(this);
  setStyleRole(menu, StyleRole::tallMenu);
  QAction* edit = menu->addAction(MaterialIcons::instance().icon(QStringLiteral("edit"), colors.textPrimary(), 20),
                                  tr3(this, "수정", "編集", "Edit"));
  QAction* remove = menu->addAction(MaterialIcons::instance().icon(QStringLiteral("delete"), expenseTableDanger(), 20),
                                    tr3(this, "삭제", "削除", "Delete"));
  edit->setEnabled(!model_->expenseAt(row).isUnreadable);  // a row that cannot be read can only be deleted
  connect(edit, &QAction::triggered, this, [this, id = *id] { emit editRequested(id); });
  connect(remove, &QAction::triggered, this, [this, id = *id] { emit deleteRequested(id); });
  menu->popup(globalPos);
}

}  // namespace brumelo

#include "moc_expense_table_view.cpp"
