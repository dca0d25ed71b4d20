/*
 * Builds one checkable button per entry of kPeriods and stores it in chips_ under the same index,
 * which is how chip() later finds the button of a period. A click first puts the checked states
 * right and then emits picked, so a listener already sees the new choice.
 */
#include "features/statistics/presentation/period_chips.h"

#include <QPushButton>

#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/accessible_role.h"
#include "widgets/flow_layout.h"

namespace brumelo {
namespace {

// The order here is the order on screen, and the length has to match chips_ in the header.
constexpr std::array<statistics::PeriodFilter, 3> kPeriods{
    statistics::PeriodFilter::thisWeek, statistics::PeriodFilter::thisMonth, statistics::PeriodFilter::lastMonth};

QString chipText(statistics::PeriodFilter period) {
  switch (period) {
    case statistics::PeriodFilter::thisWeek:
      return QStringLiteral("이번 주");
    case statistics::PeriodFilter::thisMonth:
      return QStringLiteral("이번 달");
    // Every value other than the two above gets the last-month text, so a further period needs its
    // own case.
    default:
      return QStringLiteral("지난 달");
  }
}

}  // namespace

PeriodChips::PeriodChips(statistics::PeriodFilter current, QWidget* parent) : QWidget(parent) {
  auto* layout = new FlowLayout(this, Metrics::spaceS, Metrics::spaceS);
  layout->setContentsMargins(0, 0, 0, 0);
  for (std::size_t i = 0; i < kPeriods.size(); ++i) {
    const statistics::PeriodFilter period = kPeriods[i];
    auto* chip = new QPushButton(chipText(period), this);
    chip->setCheckable(true);
    readAsOption(chip);
    chip->setChecked(period == current);
    chip->setAccessibleName(chip->text());
    chip->setCursor(Qt::PointingHandCursor);
    setStyleRole(chip, StyleRole::pillChip);
    // The chip of the shown period stays checked; a click on it loads the period again.
    connect(chip, &QPushButton::clicked, this, [this, chip, period] {
      // A checkable button flips itself on a click, so the checked chip would turn off; setting
      // all of them leaves exactly one on. setChecked does not emit clicked, so this handler is
      // not entered again.
      for (QPushButton* other : chips_) other->setChecked(other == chip);
      emit picked(period);
    });
    layout->addWidget(chip);
    chips_[i] = chip;
  }
}

QPushButton* PeriodChips::chip(statistics::PeriodFilter period) const {
  for (std::size_t i = 0; i < kPeriods.size(); ++i)
    if (kPeriods[i] == period) return chips_[i];
  return nullptr;
}

}  // namespace brumelo

#include "moc_period_chips.cpp"
