#include "features/statistics/presentation/period_page.h"

#include <QPushButton>

#include "core/async.h"
#include "features/statistics/presentation/period_chips.h"

namespace brumelo {

void PeriodPage::pickPeriod(statistics::PeriodFilter period) {
  period_ = period;
  runGuarded(load());
}

PeriodChips* PeriodPage::makePeriodChips(QWidget* parent) {
  auto* chips = new PeriodChips(period_, parent);
  // A chip's click comes from inside the content that the read replaces: start it afterwards.
  connect(chips, &PeriodChips::picked, this, [this](statistics::PeriodFilter period) {
    QMetaObject::invokeMethod(
        this, [this, period] { pickPeriod(period); }, Qt::QueuedConnection);
  });
  return chips;
}

QWidget* PeriodPage::focusAfterRebuild(QWidget* content) {
  auto* chips = content->findChild<PeriodChips*>();
  return chips ? chips->chip(period_) : nullptr;
}

}  // namespace brumelo

#include "moc_period_page.cpp"
