#include "features/statistics/presentation/period_chips.h"

#include <QPushButton>

#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/flow_layout.h"

namespace brumelo {
namespace {

using statistics::PeriodFilter;

constexpr std::array<PeriodFilter, 3> kPeriods{PeriodFilter::thisWeek, PeriodFilter::thisMonth,
                                               PeriodFilter::lastMonth};

QString chipText(PeriodFilter period) {
  switch (period) {
    case PeriodFilter::thisWeek:
      return QStringLiteral("이번 주");
    case PeriodFilter::thisMonth:
      return QStringLiteral("이번 달");
    default:
      return QStringLiteral("지난 달");
  }
}

}  // namespace

PeriodChips::PeriodChips(PeriodFilter current, QWidget* parent) : QWidget(parent) {
  auto* layout = new FlowLayout(this, Metrics::spaceS, Metrics::spaceS);
  layout->setContentsMargins(0, 0, 0, 0);
  for (std::size_t i = 0; i < kPeriods.size(); ++i) {
    const PeriodFilter period = kPeriods[i];
    auto* chip = new QPushButton(chipText(period), this);
    chip->setCheckable(true);
    chip->setChecked(period == current);
    chip->setAccessibleName(chip->text());
    chip->setCursor(Qt::PointingHandCursor);
    setStyleRole(chip, StyleRole::pillChip);
    // The chip of the shown period stays checked; a click on it loads the period again.
    connect(chip, &QPushButton::clicked, this, [this, chip, period] {
      for (QPushButton* other : chips_) other->setChecked(other == chip);
      emit picked(period);
    });
    layout->addWidget(chip);
    chips_[i] = chip;
  }
}

QPushButton* PeriodChips::chip(PeriodFilter period) const {
  for (std::size_t i = 0; i < kPeriods.size(); ++i)
    if (kPeriods[i] == period) return chips_[i];
  return nullptr;
}

}  // namespace brumelo

#include "moc_period_chips.cpp"
