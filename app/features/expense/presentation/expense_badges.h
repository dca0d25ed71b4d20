#pragma once
// The small badges under an expense's amount or store: installment ("💳 3/12"), fixed ("📌 고정")
// and excluded from the budget, in that order. The expense table and the expense list row draw
// them alike, each with its own colour for the excluded badge.
#include <QColor>
#include <QString>
#include <vector>

#include "models/expense.h"

class QPainter;
class QPointF;

namespace brumelo {

class AppLocalizations;

struct ExpenseBadge {
  QString text;
  QColor foreground;
  QColor background;
};

// `excludedColor`: the excluded badge's text colour (its background is the same at 8 %).
// `emojiGap`: the text between the emoji and what follows it.
std::vector<ExpenseBadge> expenseBadges(const Expense& expense, const AppLocalizations& localizations,
                                        const QColor& excludedColor, const QString& emojiGap = QStringLiteral(" "));

// Paints the badges left to right from `topLeft` with 4 pixels between them: 10-pixel medium text
// on its background, corners of `radius`. Answers the width drawn.
qreal paintExpenseBadges(QPainter& painter, const QPointF& topLeft, const std::vector<ExpenseBadge>& badges,
                         qreal radius);
// The width that paintExpenseBadges takes for `badges`.
qreal expenseBadgesWidth(const std::vector<ExpenseBadge>& badges);
// The height of a badge line.
qreal expenseBadgeHeight();

}  // namespace brumelo
