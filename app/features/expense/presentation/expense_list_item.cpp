/*
 * Paints one expense as a list row straight onto a painter, with no widgets. The icon tile takes
 * the left and the amount with its badges the right; the store and detail lines get the width
 * between them. The right column is therefore measured before the middle text is cut. Expenses
 * excluded from the budget go through the same steps in fainter colours.
 */
#include "features/expense/presentation/expense_list_item.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "core/currency/currency_formatter.h"
#include "features/expense/presentation/expense_badges.h"
#include "l10n/texts.h"
#include "services/category_service.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/category_icon.h"
#include "core/saturating_add.h"

namespace brumelo {
namespace {

constexpr int kListPadding = 16;
constexpr int kListTile = 44;

// Replaces the colour's alpha outright. The colour comes by value, so the caller's own is
// untouched.
QColor faded(QColor color, qreal opacity) {
  color.setAlphaF(opacity);
  return color;
}

}  // namespace

QString ExpenseListItem::formatNumber(qint64 value) {
  // The negation is done unsigned because the lowest qint64 has no positive counterpart:
  // -9223372036854775808 gives 9223372036854775808 here, where a signed negation would overflow.
  const quint64 magnitude = value < 0 ? 0ULL - static_cast<quint64>(value) : static_cast<quint64>(value);
  const QString digits = formatGroupedDigits(magnitude, QLocale(QLocale::English));
  return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString ExpenseListItem::formatAmount(double amount, const QString& currencySuffix) {
  return formatNumber(truncatedAmount(amount)) + currencySuffix;
}

// A missing memo, an empty one and the auto-registration note add nothing, so the category stands
// alone. The note is recognised by an exact match with its text in the current language. "Food"
// with the memo "lunch" gives "Food · lunch".
QString ExpenseListItem::detailLine(const Expense& expense, const QString& categoryName,
                                    const AppLocalizations& localizations) {
  const QString autoMemo =
      Texts{"고정지출 자동 등록", "固定費の自動登録", "Fixed expense auto-registered"}.in(localizations);
  if (!expense.memo || expense.memo->isEmpty() || *expense.memo == autoMemo) return categoryName;
  return categoryName + QStringLiteral(" · ") + *expense.memo;
}

void ExpenseListItem::paint(QPainter& painter, const QRect& rect, const Expense& expense, const QString& currencySuffix,
                            const CategoryService& categories, const AppLocalizations& localizations,
                            Brightness brightness) {
  // The painter is the caller's: the restore at the end keeps this row's font, pen and opacity
  // from reaching what is painted next.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const AppColors& colors = AppColors::forBrightness(brightness);
  const QColor text = colors.textPrimary();
  const bool greyed = expense.isExcludedFromBudget;

  // QRect's centre rounds down, which the added 1 makes up for. In a row 72 high from 0, the
  // centre is 35, so the tile starts at 35 - 22 + 1 = 14 and leaves 14 above and below.
  const QRectF tile(rect.left() + kListPadding, rect.center().y() - kListTile / 2.0 + 1, kListTile, kListTile);
  painter.setOpacity(greyed ? 0.35 : 1.0);
  CategoryIcon::paint(painter, tile, categories.getEmojiSync(expense.categoryId), 22, true, kListTile, 12, brightness);
  painter.setOpacity(1.0);

  const QFont amountFont = AppTheme::font(15, QFont::DemiBold);
  const QString amount = formatAmount(expense.amount, currencySuffix);
  std::vector<ExpenseBadge> badges = expenseBadges(expense, localizations, faded(text, 0.4), QString());
  // The list row lays its badges on lighter fills than the table's.
  std::size_t badge = 0;
  // Relies on the installment badge coming first and the fixed-expense badge next. The index moves
  // on only for a badge that is present, so a fixed expense without installments recolours entry
  // 0.
  if (expense.isInstallment) badges[badge++].background = faded(QColor(0x3B, 0x82, 0xF6), 0.15);
  if (expense.isFixedExpense) badges[badge++].background = faded(QColor(0xF5, 0x9E, 0x0B), 0.15);
  const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
  const int right = rect.right() - kListPadding;
  const int textLeft = static_cast<int>(tile.right()) + 12;

  // The right column: the amount, right-aligned badges under it.
  const qreal badgeHeight = expenseBadgeHeight();
  // The gap of 4 and the badge height count only when there are badges; otherwise the amount is
  // centred alone.
  const int columnHeight = QFontMetrics(amountFont).height() + (badges.empty() ? 0 : 4 + static_cast<int>(badgeHeight));
  const int columnTop = rect.center().y() - columnHeight / 2;
  painter.setFont(amountFont);
  painter.setPen(greyed ? faded(text, 0.3) : text);
  painter.drawText(QRect(right - amountWidth, columnTop, amountWidth, QFontMetrics(amountFont).height()),
                   Qt::AlignRight | Qt::AlignVCenter, amount);
  int columnWidth = amountWidth;
  if (!badges.empty()) {
    const qreal badgesWidth = expenseBadgesWidth(badges);
    paintExpenseBadges(painter, QPointF(right - badgesWidth, columnTop + QFontMetrics(amountFont).height() + 4), badges,
                       4);
    // The wider of amount and badges sets the column. Rounding up, 50.2 to 51, keeps the text
    // clear of the last badge's edge.
    columnWidth = std::max(columnWidth, static_cast<int>(std::ceil(badgesWidth)));
  }

  // The middle column: the store, then the category and the memo, cut with an ellipsis.
  const int textWidth = std::max(0, right - columnWidth - 12 - textLeft);
  const QFont storeFont = AppTheme::font(15, QFont::Medium);
  const QFont detailFont = AppTheme::font(13);
  const int storeHeight = QFontMetrics(storeFont).height();
  const int detailHeight = QFontMetrics(detailFont).height();
  // Centres both lines as one block with a gap of 2: heights of 20 and 16 make 38, so the store
  // line starts 19 above the centre.
  const int top = rect.center().y() - (storeHeight + 2 + detailHeight) / 2;
  painter.setFont(storeFont);
  painter.setPen(greyed ? faded(text, 0.3) : text);
  painter.drawText(QRect(textLeft, top, textWidth, storeHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(storeFont).elidedText(expense.store, Qt::ElideRight, textWidth));
  painter.setFont(detailFont);
  painter.setPen(greyed ? faded(text, 0.25) : colors.textSecondary());
  const QString detail = detailLine(expense, categories.getNameSync(expense.categoryId), localizations);
  painter.drawText(QRect(textLeft, top + storeHeight + 2, textWidth, detailHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(detailFont).elidedText(detail, Qt::ElideRight, textWidth));

  painter.setPen(colors.dividerLight());
  painter.drawLine(rect.left() + kListPadding, rect.bottom(), rect.right() - kListPadding, rect.bottom());
  painter.restore();
}

}  // namespace brumelo
