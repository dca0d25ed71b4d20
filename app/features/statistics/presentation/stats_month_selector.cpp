/*
 * Lays out the two arrows around the month label and passes their clicks on as signals. The widget
 * keeps no month of its own: a click changes nothing here until the owner works out the new month,
 * for instance with monthBefore or monthAfter, and calls show(). Until the first such call the
 * label is empty.
 */
#include "features/statistics/presentation/stats_month_selector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "features/statistics/domain/kpi_tiles.h"
#include "features/statistics/presentation/stats_palette.h"
#include "features/statistics/presentation/tinted_box.h"
#include "theme/theme_metrics.h"
#include "widgets/calendar_arrows.h"
#include "widgets/page_chrome.h"

namespace brumelo {

StatsMonthSelector::StatsMonthSelector(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("monthSelector"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Metrics::spaceXs);
  const QColor icon = StatsPalette::of(this).textPrimary;
  previous_ = makeIconButton(QStringLiteral("chevron_left"), icon, previousMonthText(this), this);
  previous_->setObjectName(QStringLiteral("previousMonth"));
  next_ = makeIconButton(QStringLiteral("chevron_right"), icon, nextMonthText(this), this);
  next_->setObjectName(QStringLiteral("nextMonth"));
  auto* box = new TintedBox(Qt::transparent, StatsPalette::of(this).border, Metrics::radiusSmall, this);
  auto* boxRow = new QHBoxLayout(box);
  boxRow->setContentsMargins(Metrics::spaceL, Metrics::spaceXs + Metrics::spaceXxs, Metrics::spaceL,
                             Metrics::spaceXs + Metrics::spaceXxs);
  // The invalid colour makes makeStatsLabel use the palette's primary text colour.
  label_ = makeStatsLabel({}, Metrics::textBody, QFont::DemiBold, {}, box);
  label_->setObjectName(QStringLiteral("monthLabel"));
  boxRow->addWidget(label_);
  row->addWidget(previous_);
  row->addWidget(box);
  row->addWidget(next_);
  connect(previous_, &QPushButton::clicked, this, &StatsMonthSelector::previousRequested);
  connect(next_, &QPushButton::clicked, this, &StatsMonthSelector::nextRequested);
}

// This overload hides QWidget::show() for callers that hold this type; they can use
// setVisible(true) to make the widget visible.
void StatsMonthSelector::show(int year, int month, bool current) {
  label_->setText(QStringLiteral("%1년 %2월").arg(year).arg(month));
  // The accessible name does not follow the text by itself once set, so each month sets both.
  label_->setAccessibleName(label_->text());
  next_->setEnabled(!current);
}

QString StatsMonthSelector::labelText() const { return label_->text(); }

std::pair<int, int> monthBefore(int year, int month) { return previousYearMonth(year, month); }

std::pair<int, int> monthAfter(int year, int month) {
  // Expects a month from 1 to 12: (2026, 12) gives (2027, 1) and (2026, 5) gives (2026, 6).
  return month == 12 ? std::pair{year + 1, 1} : std::pair{year, month + 1};
}

}  // namespace brumelo

#include "moc_stats_month_selector.cpp"
