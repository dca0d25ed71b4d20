/*
 * Draws each search row straight from the list model, with no widget behind it. The view asks
 * sizeHint() for the height and then paint() for the content, and both branch the same way: a
 * heading entry first, then the full or the compact row according to grouped_. The formatter and
 * grouped_ are set from outside and only stored, so the view has to be laid out or repainted by
 * whoever changes them. The grouping flag given to the model is a separate one and has to agree
 * with this one.
 */
#include "features/expense/presentation/expense_search_delegate.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

#include "core/saturating_add.h"
#include "features/expense/presentation/expense_list_item.h"
#include "features/expense/presentation/expense_search_list_model.h"
#include "features/expense/presentation/expense_search_period.h"
#include "features/expense/presentation/expense_table_style.h"
#include "l10n/app_localizations.h"
#include "services/category_service.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/category_icon.h"

namespace brumelo {

// The model is held as a plain pointer and has to outlive the delegate's use. today is kept as a
// function and called while painting, so "today" and "yesterday" move on after midnight at the
// next repaint.
ExpenseSearchDelegate::ExpenseSearchDelegate(const ExpenseSearchListModel* model,
                                             std::shared_ptr<const CategoryService> categories,
                                             std::function<QDate()> today, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), categories_(std::move(categories)), today_(std::move(today)) {}

// Any code other than USD and JPY gets the won sign.
QString ExpenseSearchDelegate::currencySuffix(const CurrencyFormatter& formatter) {
  const QString& code = formatter.config().code();
  if (code == QLatin1String("USD")) return QStringLiteral("$");
  if (code == QLatin1String("JPY")) return QStringLiteral("円");
  return QStringLiteral("원");
}

// The row kind decides only the height: 36 for a heading, 72 for a full row, 60 for a compact one.
// The width is a fixed 40 whatever the text, since the texts are fitted to the rectangle given to
// paint().
QSize ExpenseSearchDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  if (!index.isValid()) return {};
  if (model_->entry(index.row()).isHeading()) return QSize(40, kHeadingHeight);
  return QSize(40, grouped_ ? ExpenseListItem::kHeight : kCompactHeight);
}

void ExpenseSearchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const int row = index.row();
  const ExpenseSearchListModel::Entry& entry = model_->entry(row);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (entry.isHeading()) {
    paintHeading(*painter, option, entry.day);
    painter->restore();
    // Returning here keeps the hover tint and the focus frame off headings. The painter is
    // restored first, as every save() needs its restore().
    return;
  }
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // The row counts as current only while the view has the keyboard focus. Without a view in
  // option.widget it is never current, and only the mouse tint remains.
  const bool current = view && view->hasFocus() && view->currentIndex().row() == row;
  if (current || (option.state & QStyle::State_MouseOver)) {
    QColor tint = expenseTableAccent();
    // A row that is both current and under the mouse takes the stronger tint.
    tint.setAlphaF(current ? 0.10 : 0.04);
    painter->fillRect(option.rect, tint);
  }
  if (grouped_) {
    const AppColors& colors = AppColors::of(option.widget);
    ExpenseListItem::paint(*painter, option.rect, model_->expense(row), currencySuffix(formatter_), *categories_,
                           AppLocalizations::of(option.widget), colors.brightness());
  } else {
    paintCompact(*painter, option, row);
  }
  if (current) {
    // Drawn after the content so that nothing covers it. A 2 px pen reaches 1 px to either side of
    // its line, so the inset of 1 keeps the frame inside the row: a 100 by 60 row gets a 98 by 58
    // rectangle.
    painter->setPen(QPen(expenseTableAccent(), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
  }
  painter->restore();
}

void ExpenseSearchDelegate::paintHeading(QPainter& painter, const QStyleOptionViewItem& option,
                                         const QDate& day) const {
  const AppColors& colors = AppColors::of(option.widget);
  QColor band = expenseTableAccent();
  band.setAlphaF(0.06);
  painter.fillRect(option.rect, band);
  const QString text = expenseSearchDayHeading(day, today_(), AppLocalizations::of(option.widget).language());
  drawElidedText(painter, option.rect.adjusted(Metrics::spaceXl, 0, -Metrics::spaceXl, 0),
                 AppTheme::font(13, QFont::DemiBold), colors.textSecondary(), text);
}

// Works inwards from both ends: date column and icon tile from the left, amount from the right,
// and the store and category get what is left between them.
void ExpenseSearchDelegate::paintCompact(QPainter& painter, const QStyleOptionViewItem& option, int row) const {
  const Expense& expense = model_->expense(row);
  const AppColors& colors = AppColors::of(option.widget);
  const QRect cell = option.rect;
  painter.setPen(colors.dividerLight());
  painter.drawLine(cell.bottomLeft(), cell.bottomRight());

  const QDateTime time = QDateTime::fromMSecsSinceEpoch(expense.date).toLocalTime();
  const QFont small = AppTheme::font(12);
  const QFont strong = AppTheme::font(13, QFont::Medium);
  // The taller font's height serves both lines, so the upper and lower texts of the two columns
  // line up.
  const int line = QFontMetrics(strong).height();
  // The two lines meet at the middle of the row. With a centre at y = 29 and a line of 18, the
  // first starts at 11 and the second at 29.
  const int top = cell.center().y() - line;
  const int left = cell.left() + Metrics::spaceXl;

  constexpr int kDateWidth = 64;
  drawElidedText(painter, QRect(left, top, kDateWidth, line), strong, colors.textPrimary(),
                 expenseSearchShortDate(time.date(), today_(), AppLocalizations::of(option.widget).language()));
  // The hour is not padded but the minute is, so five past nine reads "9:05".
  drawElidedText(painter, QRect(left, top + line, kDateWidth, line), small, colors.textSecondary(),
                 QStringLiteral("%1:%2").arg(time.time().hour()).arg(time.time().minute(), 2, 10, QLatin1Char('0')));

  const QRectF tile(left + kDateWidth + Metrics::spaceS, cell.center().y() - 16, 32, 32);
  QColor tint = expenseTableAccent();
  tint.setAlphaF(0.10);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tint);
  painter.drawRoundedRect(tile, 8, 8);
  CategoryIcon::paint(painter, tile, categories_->getEmojiSync(expense.categoryId), 18, false, std::nullopt,
                      std::nullopt, colors.brightness());

  const QString amount = formatter_.format(truncatedAmount(expense.amount));
  const QFont amountFont = expenseTableAmountFont();
  // Measured with the font it is drawn in. The amount gets its full width and is not elided; the
  // store and category give way instead.
  const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
  const int right = cell.right() - Metrics::spaceXl;
  painter.setFont(amountFont);
  painter.setPen(expense.isExcludedFromBudget ? colors.textSecondary() : colors.textPrimary());
  painter.drawText(QRect(right - amountWidth, cell.top(), amountWidth, cell.height()),
                   Qt::AlignRight | Qt::AlignVCenter, amount);

  const int textLeft = static_cast<int>(tile.right()) + Metrics::spaceM;
  // With the right edge at 300, an amount 80 wide and textLeft at 150, the texts get 70 less one
  // spaceM. The lower bound of 0 keeps the width from going negative when the amount is very long.
  const int textWidth = std::max(0, right - amountWidth - Metrics::spaceM - textLeft);
  drawElidedText(painter, QRect(textLeft, top, textWidth, line), strong, colors.textPrimary(), expense.store);
  drawElidedText(painter, QRect(textLeft, top + line, textWidth, line), small, colors.textSecondary(),
                 categories_->getNameSync(expense.categoryId));
}

}  // namespace brumelo

#include "moc_expense_search_delegate.cpp"
