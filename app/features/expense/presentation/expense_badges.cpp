/*
 * Builds an expense's badges as plain data, then measures or paints that data, so a caller can
 * reserve room before drawing. Language and colours are settled when the badges are built; the
 * later steps need only the list. Measuring and painting share the font, the padding and the gap
 * rule, and these must change together or the measured width no longer matches the drawn one.
 */
#include "features/expense/presentation/expense_badges.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "l10n/texts.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

constexpr qreal kBadgePaddingX = 5;
constexpr qreal kBadgePaddingY = 2;
constexpr qreal kBadgeSpacing = 4;

// Works on its own copy, so the opaque colour passed in can still serve as the text colour.
QColor withAlphaByte(QColor color, int alpha) {
  color.setAlpha(alpha);
  return color;
}

QFont badgeFont() { return AppTheme::font(10, QFont::Medium); }

}  // namespace

std::vector<ExpenseBadge> expenseBadges(const Expense& expense, const AppLocalizations& localizations,
                                        const QColor& excludedColor, const QString& emojiGap) {
  std::vector<ExpenseBadge> badges;
  if (expense.isInstallment) {
    const QColor blue = QColor::fromRgb(0x21, 0x96, 0xF3);
    // Missing numbers read as 1, giving "1/1". The alpha 0x26 is 38 of 255, so the background is
    // the text colour at about 15 %.
    badges.push_back({QStringLiteral("💳") + emojiGap + QString::number(expense.installmentCurrent.value_or(1)) +
                          QLatin1Char('/') + QString::number(expense.installmentMonths.value_or(1)),
                      blue, withAlphaByte(blue, 0x26)});
  }
  if (expense.isFixedExpense) {
    const QColor orange = QColor::fromRgb(0xFF, 0x98, 0x00);
    badges.push_back({QStringLiteral("📌") + emojiGap + Texts{"고정", "固定", "Fixed"}.in(localizations), orange,
                      withAlphaByte(orange, 0x26)});
  }
  if (expense.isExcludedFromBudget) {
    badges.push_back({Texts{"지출제외", "支出除外", "Exclude from total"}.in(localizations), excludedColor,
                      withAlphaByte(excludedColor, 20)});  // 8 %
  }
  return badges;
}

qreal expenseBadgesWidth(const std::vector<ExpenseBadge>& badges) {
  const QFontMetricsF metrics(badgeFont());
  qreal width = 0;
  for (const ExpenseBadge& badge : badges) {
    // The padding makes even an empty badge 10 wide, so a width above 0 means that a badge came
    // before. Texts of 20 and 30 give 30 + 4 + 40 = 74.
    if (width > 0) width += kBadgeSpacing;
    width += metrics.horizontalAdvance(badge.text) + 2 * kBadgePaddingX;
  }
  return width;
}

// Depends on the font alone, so it is the same for an empty list.
qreal expenseBadgeHeight() { return QFontMetricsF(badgeFont()).height() + 2 * kBadgePaddingY; }

qreal paintExpenseBadges(QPainter& painter, const QPointF& topLeft, const std::vector<ExpenseBadge>& badges,
                         qreal radius) {
  // Keeps the font, pen and antialiasing set here from leaking into the caller's later drawing.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont font = badgeFont();
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  qreal x = topLeft.x();
  for (const ExpenseBadge& badge : badges) {
    // The same gap rule as in expenseBadgesWidth: x has moved off the left edge only once a badge
    // is drawn.
    if (x > topLeft.x()) x += kBadgeSpacing;
    const QRectF box(x, topLeft.y(), metrics.horizontalAdvance(badge.text) + 2 * kBadgePaddingX, expenseBadgeHeight());
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, badge.background);
    painter.setPen(badge.foreground);
    painter.drawText(box, Qt::AlignCenter, badge.text);
    x = box.right();
  }
  painter.restore();
  // No gap follows the last badge, and an empty list gives 0.
  return x - topLeft.x();
}

}  // namespace brumelo
