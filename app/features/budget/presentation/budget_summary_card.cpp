/*
 * Builds a card of three rows: the budget, the fixed expenses and, below a divider, the difference
 * between them. The amounts are formatted once, in the constructor, and there is no way to update
 * them, so new figures need a new card. The labels are children of the card, and the pointers the
 * accessors hand out are valid only as long as it lives. The rounded background is painted by the
 * card itself.
 */
#include "features/budget/presentation/budget_summary_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/currency/currency_formatter.h"
#include "features/budget/presentation/budget_colors.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/plain_label.h"

namespace brumelo {
namespace {

// Lays out symbol and title on the left and the value on the right, with a stretch taking the
// space between. Returns the value label so that the card can keep it.
QLabel* addSummaryRow(QVBoxLayout* layout, const QString& symbol, const QString& title, const QString& value,
                      QFont::Weight weight, const QColor& valueColor, QWidget* parent) {
  const AppColors& colors = AppColors::of(parent);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(makePlainLabel(symbol, 14, QFont::Normal, colors.textPrimary(), parent));
  row->addWidget(makePlainLabel(title, 13, QFont::Normal, colors.textSecondary(), parent));
  row->addStretch(1);
  QLabel* valueLabel = makePlainLabel(value, 13, weight, valueColor, parent);
  valueLabel->setAccessibleName(title);
  row->addWidget(valueLabel);
  layout->addLayout(row);
  return valueLabel;
}

}  // namespace

BudgetSummaryCard::BudgetSummaryCard(qint64 monthlyBudget, qint64 totalFixedExpense, const CurrencyFormatter& formatter,
                                     QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("BudgetSummaryCard"));
  // The text colours are read here, once, while paintEvent asks the theme for its fill on each
  // paint.
  const QColor onSurface = AppTheme::active().colorScheme().onSurface;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(0);
  budgetValue_ =
      addSummaryRow(layout, QStringLiteral("💰"),
                    tr3(this, QStringLiteral("월 예산"), QStringLiteral("月予算"), QStringLiteral("Monthly Budget")),
                    formatter.format(monthlyBudget), QFont::Medium, onSurface, this);
  layout->addSpacing(6);
  fixedValue_ = addSummaryRow(
      layout, QStringLiteral("📌"),
      tr3(this, QStringLiteral("고정지출"), QStringLiteral("固定費"), QStringLiteral("Fixed Expense")),
      // Subtracted from the budget, so shown with a minus; nothing to subtract has no sign.
      totalFixedExpense == 0 ? formatter.format(0) : QStringLiteral("-") + formatter.format(totalFixedExpense),
      QFont::Medium, budgetColors::fixedExpense(), this);
  layout->addSpacing(6);
  layout->addWidget(makeDivider(this));
  layout->addSpacing(6);
  // A budget below the fixed total leaves less than nothing: that shows as a negative amount in red.
  qint64 available = 0;
  // The difference of two 64-bit amounts can leave the range, so it is held at the nearest end.
  // Subtracting a negative total can only overflow upwards, hence the maximum; otherwise it falls
  // below the minimum, as with -2 minus the largest amount.
  if (qSubOverflow(monthlyBudget, totalFixedExpense, &available)) {
    available = totalFixedExpense < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  }
  // A budget of 1,500,000 with fixed expenses of 1,800,000 leaves -300,000, shown in the over
  // colour. Exactly 0 still uses the normal colour.
  availableValue_ = addSummaryRow(
      layout, QStringLiteral("💵"),
      tr3(this, QStringLiteral("가용예산"), QStringLiteral("使える予算"), QStringLiteral("Available Budget")),
      formatter.formatSigned(available), QFont::DemiBold, available < 0 ? budgetColors::over() : onSurface, this);
}

// Replaces the frame's own painting, so no QFrame border is drawn. The fill is 30 % opaque and
// lets the page behind show through; the child labels paint on top of it.
void BudgetSummaryCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = AppTheme::active().colorScheme().surfaceContainerHighest;
  fill.setAlphaF(0.3);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 12, 12);
  painter.fillPath(path, fill);
}

}  // namespace brumelo

#include "moc_budget_summary_card.cpp"
