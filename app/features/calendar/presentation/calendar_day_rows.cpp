/*
 * Hands one day's expenses to a list view and paints them as rows. setExpenses swaps the whole
 * list inside a model reset, and data() answers only with the id and a line of text. The delegate
 * takes nothing from data(): it uses the index's row number to fetch the expense from the model it
 * was built with, so the view has to show that same model, without a proxy that filters or
 * reorders rows.
 */
#include "features/calendar/presentation/calendar_day_rows.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

#include "core/saturating_add.h"
#include "features/calendar/presentation/calendar_style.h"
#include "services/category_service.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/category_icon.h"

namespace brumelo {
namespace {

// Cuts the text with an ellipsis, measured in the font it is drawn with. The painter keeps the
// font and pen set here.
void drawLine(QPainter& painter, const QRect& rect, const QFont& font, const QColor& color, const QString& text) {
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
}

}  // namespace

void CalendarDayRowsModel::setExpenses(std::vector<Expense> expenses) {
  // The reset makes attached views drop their indexes and ask again; references handed out by
  // expense() end with the old list.
  beginResetModel();
  expenses_ = std::move(expenses);
  endResetModel();
}

int CalendarDayRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(expenses_.size());
}

QVariant CalendarDayRowsModel::data(const QModelIndex& index, int role) const {
  // Checked before expense(), which indexes the vector without a bounds check.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Expense& row = expense(index.row());
  if (role == kIdRole) return row.id ? QVariant(*row.id) : QVariant();
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    return row.store + QStringLiteral(", ") + QString::number(truncatedAmount(row.amount));
  }
  return {};
}

// The model is borrowed and has to outlive the delegate; the category service is shared.
CalendarDayRowsDelegate::CalendarDayRowsDelegate(const CalendarDayRowsModel* model,
                                                 std::shared_ptr<const CategoryService> categories, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), categories_(std::move(categories)) {}

QSize CalendarDayRowsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {40, kRowHeight};
}

void CalendarDayRowsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  const Expense& expense = model_->expense(index.row());
  const AppColors& colors = AppColors::of(option.widget);
  const QRect cell = option.rect;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // A current row is marked only while the view holds the keyboard focus.
  const bool current = view && view->hasFocus() && view->currentIndex() == index;
  const bool clickable = expense.id.has_value();
  if (clickable && (current || (option.state & QStyle::State_MouseOver))) {
    painter->fillRect(cell, withAlphaF(calendarAccent(), current ? 0.10 : 0.04));
  }

  // QRect::center rounds down: a 60 high row at y 0 has its centre at 29, so the tile runs from 11
  // to 47.
  const QRectF tile(cell.left() + Metrics::spaceL, cell.center().y() - 18, 36, 36);
  painter->setPen(Qt::NoPen);
  painter->setBrush(withAlphaF(calendarAccent(), 0.10));
  painter->drawRoundedRect(tile, Metrics::radiusSmall, Metrics::radiusSmall);
  CategoryIcon::paint(*painter, tile, categories_->getEmojiSync(expense.categoryId), 18, false, std::nullopt,
                      std::nullopt, colors.brightness());

  const QString amount = formatter_.format(truncatedAmount(expense.amount));
  const QFont amountFont = AppTheme::font(Metrics::textBody, QFont::DemiBold);
  const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
  const int right = cell.right() - Metrics::spaceL;
  painter->setFont(amountFont);
  painter->setPen(expense.isExcludedFromBudget ? colors.textSecondary() : colors.textPrimary());
  painter->drawText(QRect(right - amountWidth, cell.top(), amountWidth, cell.height()),
                    Qt::AlignRight | Qt::AlignVCenter, amount);

  const QFont storeFont = AppTheme::font(Metrics::textBody, QFont::Medium);
  const QFont detailFont = AppTheme::font(Metrics::textCaption);
  const int line = QFontMetrics(storeFont).height();
  // The two lines meet at the row's centre: with the centre at 29 and a line of 20, the store
  // takes 9 to 29 and the details 29 to 49.
  const int top = cell.center().y() - line;
  const int textLeft = static_cast<int>(tile.right()) + Metrics::spaceM;
  const int textWidth = std::max(0, right - amountWidth - Metrics::spaceM - textLeft);
  drawLine(*painter, QRect(textLeft, top, textWidth, line), storeFont, colors.textPrimary(), expense.store);
  const QString time = QDateTime::fromMSecsSinceEpoch(expense.date).toLocalTime().toString(QStringLiteral("HH:mm"));
  drawLine(*painter, QRect(textLeft, top + line, textWidth, line), detailFont, colors.textSecondary(),
           categories_->getNameSync(expense.categoryId) + QStringLiteral("  ") + time);

  // Drawn last, above the row's content, and one unit inside, so the outer half of a stroke up to
  // 2 wide stays in the row.
  if (current) {
    painter->setPen(QPen(calendarAccent(), Metrics::focusRingWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(cell).adjusted(1, 1, -1, -1));
  }
  painter->restore();
}

}  // namespace brumelo

#include "moc_calendar_day_rows.cpp"
