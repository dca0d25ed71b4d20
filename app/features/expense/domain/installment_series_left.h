#pragma once
// What deleting an installment series removes: its live rows as they are stored now, which after
// an early payoff are fewer than the months and carry the paid-off remainder.
#include <QtGlobal>
#include <optional>
#include <vector>

#include "models/expense.h"

namespace brumelo {

struct InstallmentSeriesLeft {
  int rows = 0;                         // live rows of the series
  qint64 total = 0;                     // their amounts added, then cut to a whole number
  std::optional<qint64> monthlyAmount;  // the regular payment; none once the series was paid off early

  bool operator==(const InstallmentSeriesLeft&) const = default;
};

// `series` is the group's live rows; `shownAmount` the amount of the row on screen.
InstallmentSeriesLeft installmentSeriesLeftOf(const std::vector<Expense>& series, qint64 shownAmount);

}  // namespace brumelo
