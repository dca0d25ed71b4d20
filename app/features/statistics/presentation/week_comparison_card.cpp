/*
 * Lays out, from top to bottom, the week's dates, the total with its badge and a sentence on the
 * change. The amounts and the percentage come ready in the summary, and only the sign of the
 * percentage is judged here. A positive change gives the red badge, a negative one the green
 * badge, and zero leaves out both badge and sentence.
 */
#include "features/statistics/presentation/week_comparison_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/statistics/domain/weekly_chart_model.h"
#include "features/statistics/domain/weekly_summary_service.h"
#include "features/statistics/presentation/pill_label.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/flow_layout.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"

namespace brumelo {
namespace {

// Spending more is shown as the unwelcome direction, so a rise is red and a fall green, each as
// dark text on a pale fill of the same hue.
constexpr QRgb kRiseFill = 0xFFFFEBEE;
constexpr QRgb kRiseText = 0xFFD32F2F;
constexpr QRgb kFallFill = 0xFFE8F5E9;
constexpr QRgb kFallText = 0xFF388E3C;

}  // namespace

WeekComparisonCard::WeekComparisonCard(const WeeklySummaryEntity& summary, const CurrencyConfig& config,
                                       QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("weekComparisonCard"));
  setStyleRole(this, StyleRole::summaryBox);
  const AppColors& colors = AppColors::of(this);
  const QColor primary = AppTheme::active().colorScheme().primary;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl);
  layout->setSpacing(Metrics::spaceM);

  auto* range = new QHBoxLayout;
  range->setSpacing(Metrics::spaceS);
  auto* calendarIcon = new QLabel(this);
  calendarIcon->setPixmap(
      MaterialIcons::instance().pixmap(QStringLiteral("calendar_today"), primary, Metrics::iconSmall));
  range->addWidget(calendarIcon);
  range->addWidget(makePlainLabel(weekRangeText(summary.weekStart.date(), summary.weekEnd.date()), Metrics::textBody,
                                  QFont::Medium, colors.textSecondary(), this));
  // Takes up the rest of the row, so the icon and the dates stay together on the left.
  range->addStretch(1);
  layout->addLayout(range);

  // The badge follows the total, or goes under it when a long total leaves it no room.
  auto* totalRow = new QWidget(this);
  auto* flow = new FlowLayout(totalRow, Metrics::spaceS, Metrics::spaceXs);
  flow->setContentsMargins(0, 0, 0, 0);
  total_ = makePlainLabel(weeklyCardAmount(summary.totalAmount, config), Metrics::textFigureLarge, QFont::Bold,
                          colors.textPrimary(), totalRow);
  total_->setObjectName(QStringLiteral("weekTotal"));
  flow->addWidget(total_);
  const double change = summary.changePercentage;
  // Compared with exactly 0, before any rounding for display: a change of 0.01 still gets a badge.
  if (change != 0) {
    const bool rise = change > 0;
    badge_ = new PillLabel(WeeklySummaryService::formatChangePercentage(change),
                           QColor::fromRgba(rise ? kRiseText : kFallText),
                           QColor::fromRgba(rise ? kRiseFill : kFallFill), Metrics::radiusSmall, totalRow);
    badge_->setObjectName(QStringLiteral("weekChangeBadge"));
    badge_->setIcon(rise ? QStringLiteral("trending_up") : QStringLiteral("trending_down"));
    flow->addWidget(badge_);
  }
  layout->addWidget(totalRow);

  // The same test as for the badge, so the two appear together or not at all. A change of 12.5
  // gives the red badge with the rising arrow and "Spent more than last week"; -8 gives the green
  // one and the praise.
  if (change != 0) {
    const QString text =
        change > 0 ? tr3(this, "지난 주보다 더 지출했어요", "先週より多く使いました", "Spent more than last week")
                   : tr3(this, "지난 주보다 절약했어요!", "先週より節約しました！", "Saved more than last week!");
    line_ = makePlainLabel(text, Metrics::textSmall, QFont::Normal, colors.textSecondary(), this);
    line_->setObjectName(QStringLiteral("weekComparisonLine"));
    line_->setWordWrap(true);
    layout->addWidget(line_);
  }
  // When the card is given more height than it needs, the spare room gathers at the bottom instead
  // of spreading between the rows.
  layout->addStretch(1);
}

}  // namespace brumelo

#include "moc_week_comparison_card.cpp"
