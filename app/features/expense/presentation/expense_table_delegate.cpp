/*
 * Draws the cells of the expense table and answers its tooltip requests. paint() takes the row's
 * values straight from the model instead of through item roles, lays down the row's tint first and
 * then draws what the column calls for on top. cutText() measures a text again with the same font
 * and padding to tell whether paint() had to shorten it, and helpEvent() shows a tooltip just for
 * those. Selection, hover and keyboard focus are asked for anew at each paint, so a change shows
 * once the view repaints.
 */
#include "features/expense/presentation/expense_table_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QPainter>
#include <QStyleOptionButton>

#include "features/expense/presentation/expense_badges.h"
#include "features/expense/presentation/expense_table_model.h"
#include "features/expense/presentation/expense_table_style.h"
#include "l10n/app_localizations.h"
#include "services/category_service.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/category_icon.h"

namespace brumelo {
namespace {

// Serves both drawing and measuring: a font changed in paint() alone would make cutText() misjudge
// which stores are cut.
QFont storeFont() { return AppTheme::font(13, QFont::Medium); }
QFont smallFont() { return AppTheme::font(12); }

}  // namespace

// The model is a plain pointer that is not owned, so it must outlive the delegate. `hoveredRow` is
// called while painting and must hold a callable, since calling an empty std::function throws.
ExpenseTableDelegate::ExpenseTableDelegate(const ExpenseTableModel* model,
                                           std::shared_ptr<const CategoryService> categories,
                                           std::function<int()> hoveredRow, QObject* parent)
    : QStyledItemDelegate(parent),
      model_(model),
      categories_(std::move(categories)),
      hoveredRow_(std::move(hoveredRow)) {}

QString ExpenseTableDelegate::cutText(const QRect& cell, const QModelIndex& index) const {
  // An index kept from before a reset may point past the last row, and the model's row access
  // checks no bounds.
  if (!index.isValid() || index.row() >= model_->rowCount()) return {};
  QString text;
  QFont font = smallFont();
  switch (index.column()) {
    case ExpenseTableModel::kStore:
      text = model_->storeText(index.row());
      font = storeFont();
      break;
    case ExpenseTableModel::kCategory:
      text = model_->categoryName(index.row());
      break;
    case ExpenseTableModel::kMemo:
      text = model_->memoText(index.row());
      break;
    default:
      return {};
  }
  // The padding comes off both sides, as in the rectangle paint() draws in. With 80 left, a text
  // 80 wide fits and gives nothing, while one 81 wide is returned whole.
  const int room = cell.width() - 2 * kExpenseTableCellPadding;
  return QFontMetrics(font).horizontalAdvance(text) > room ? text : QString();
}

bool ExpenseTableDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString whole = cutText(option.rect, index);
  if (whole.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
    return false;
  }
  // Shown as plain text: a store named "<b>x</b>" reads as typed.
  QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(whole, Qt::WhiteSpaceNormal), view->viewport(),
                     option.rect);
  return true;
}

QSize ExpenseTableDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(40, kExpenseTableRowHeight);
}

// `index` must name an existing row, as nothing here checks it. The painter's state is saved first
// and restored last, so a new column must leave the switch by break: a return would carry its pen,
// brush or clip into the next cell.
void ExpenseTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const int row = index.row();
  const Expense& expense = model_->expenseAt(row);
  const AppColors& colors = AppColors::of(option.widget);
  const QColor accent = expenseTableAccent();
  const QRect cell = option.rect;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);

  const bool selected = model_->isSelected(row);
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // The view's own selection is off, so the keyboard's current row needs a mark of its own.
  const bool keyboardRow = view && view->hasFocus() && view->currentIndex().row() == row;
  // The tints do not add up: a selected row under the mouse gets 0.08, not 0.12.
  if (selected || keyboardRow || row == hoveredRow_()) {
    QColor tint = accent;
    tint.setAlphaF(selected ? 0.08 : 0.04);
    painter->fillRect(cell, tint);
  }
  painter->setPen(colors.dividerLight());
  painter->drawLine(cell.bottomLeft(), cell.bottomRight());
  // Both lines stay inside the cell: with its top at 0 and a height of 40, the 2 wide pen covers 0
  // to 2 around y 1 and 38 to 40 around y 39. QRect's right() is one short of the edge, hence the
  // + 1 that lets neighbouring cells' lines meet.
  if (keyboardRow) {
    painter->setPen(QPen(accent, 2));
    painter->drawLine(QPointF(cell.left(), cell.top() + 1), QPointF(cell.right() + 1, cell.top() + 1));
    painter->drawLine(QPointF(cell.left(), cell.bottom()), QPointF(cell.right() + 1, cell.bottom()));
  }

  const QRect inner = cell.adjusted(kExpenseTableCellPadding, 0, -kExpenseTableCellPadding, 0);
  const QFont small = smallFont();
  switch (index.column()) {
    case ExpenseTableModel::kSelect: {
      QStyleOptionButton box;
      box.state = QStyle::State_Enabled | (selected ? QStyle::State_On : QStyle::State_Off);
      const QSize indicator(16, 16);
      box.rect = QRect(cell.center() - QPoint(indicator.width() / 2, indicator.height() / 2), indicator);
      const QWidget* widget = option.widget;
      (widget ? widget->style() : QApplication::style())
          ->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
      break;
    }
    case ExpenseTableModel::kDate: {
      const QFont dateFont = AppTheme::font(13, QFont::Medium);
      const int dateHeight = QFontMetrics(dateFont).height();
      const int timeHeight = QFontMetrics(small).height();
      const int top = cell.center().y() - (dateHeight + timeHeight) / 2;
      drawElidedText(*painter, QRect(inner.left(), top, inner.width(), dateHeight), dateFont, colors.textPrimary(),
                     expenseTableDateText(expense.date));
      drawElidedText(*painter, QRect(inner.left(), top + dateHeight, inner.width(), timeHeight), small,
                     colors.textSecondary(),
                     QDateTime::fromMSecsSinceEpoch(expense.date).toLocalTime().toString(QStringLiteral("HH:mm")));
      break;
    }
    case ExpenseTableModel::kIcon: {
      // center() names a whole pixel, and the half added centres the tile on the middle of it: for
      // a centre at 20 it runs from 4.5 to 36.5.
      const QRectF tile(cell.center().x() - 16 + 0.5, cell.center().y() - 16 + 0.5, 32, 32);
      QColor tint = accent;
      tint.setAlphaF(0.10);
      painter->setPen(Qt::NoPen);
      painter->setBrush(tint);
      painter->drawRoundedRect(tile, 8, 8);
      CategoryIcon::paint(*painter, tile, categories_->getEmojiSync(expense.categoryId), 18, false, std::nullopt,
                          std::nullopt, colors.brightness());
      break;
    }
    case ExpenseTableModel::kStore: {
      const QFont store = storeFont();
      const std::vector<ExpenseBadge> badges =
          expenseBadges(expense, AppLocalizations::of(option.widget), colors.textSecondary());
      const int storeHeight = QFontMetrics(store).height();
      // The 3 is the gap above the badges, counted only when there are some. A store 18 high with
      // badges 16 high around a centre at 30 starts at 12 and its badges at 33; without badges it
      // starts at 21.
      const int badgeHeight = badges.empty() ? 0 : 3 + static_cast<int>(expenseBadgeHeight());
      const int top = cell.center().y() - (storeHeight + badgeHeight) / 2;
      drawElidedText(*painter, QRect(inner.left(), top, inner.width(), storeHeight), store, colors.textPrimary(),
                     model_->storeText(row));
      if (!badges.empty()) {
        // Badges that need more room than the cell has stop at its padding instead of running into
        // the next column; restore() lifts the clip.
        painter->setClipRect(inner);
        paintExpenseBadges(*painter, QPointF(inner.left(), top + storeHeight + 3), badges, 3);
      }
      break;
    }
    case ExpenseTableModel::kCategory:
      drawElidedText(*painter, inner, small, colors.textSecondary(), model_->categoryName(row));
      break;
    case ExpenseTableModel::kMemo:
      drawElidedText(*painter, inner, small, colors.textSecondary(), model_->memoText(row));
      break;
    case ExpenseTableModel::kAmount:
      // Never cut: the view gives the column the width of the widest amount.
      painter->setFont(expenseTableAmountFont());
      painter->setPen(expense.isExcludedFromBudget ? colors.textSecondary() : colors.textPrimary());
      painter->drawText(inner, Qt::AlignRight | Qt::AlignVCenter, model_->amountText(row));
      break;
    default:
      break;
  }
  painter->restore();
}

}  // namespace brumelo

#include "moc_expense_table_delegate.cpp"
