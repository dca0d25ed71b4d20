#pragma once
// The frame of the category pages: a read page over a period (this week, this month or last
// month) picked with its chips. A pick reads the period again; only the newest read is shown.
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/result.h"
#include "features/statistics/domain/period_filter.h"
#include "features/statistics/presentation/load_outcome.h"
#include "widgets/read_page.h"

namespace brumelo {

class PeriodChips;

class PeriodPage : public ReadPage {
  Q_OBJECT

 public:
  using ReadPage::ReadPage;

  statistics::PeriodFilter period() const { return period_; }
  // Picks a period as its chip does.
  void pickPeriod(statistics::PeriodFilter period);

 protected:
  // The chips of the period shown, for the top of the content.
  PeriodChips* makePeriodChips(QWidget* parent);
  QWidget* focusAfterRebuild(QWidget* content) override;

  // Shows the busy view, awaits `reading` (`what` names it in the log) and shows its outcome,
  // keeping its value in `into`, unless the page is gone or a newer read began meanwhile.
  template <class T>
  QCoro::Task<> readInto(QCoro::Task<Result<T>> reading, std::optional<T>& into, QString what) {
    const quint64 ticket = beginRead();
    QPointer<QWidget> self(this);
    LoadOutcome<T> outcome = co_await readOutcome(std::move(reading), self, std::move(what));
    if (!self || !isNewestRead(ticket)) co_return;
    if (outcome.value) into = std::move(outcome.value);
    finishRead(outcome.error);
  }

 private:
  statistics::PeriodFilter period_ = statistics::PeriodFilter::thisMonth;
};

}  // namespace brumelo
