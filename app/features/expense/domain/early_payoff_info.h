#pragma once
// What paying off an installment series early would cost: the preview shown before the payoff.
#include <QtGlobal>
#include <optional>
#include <vector>

#include "models/expense.h"

namespace brumelo {

struct EarlyPayoffInfo {
  qint64 currentAmount = 0;
  qint64 remainingAmount = 0;
  int remainingCount = 0;
  qint64 totalAfterPayoff = 0;

  bool operator==(const EarlyPayoffInfo&) const = default;
};

// The preview for paying off installment `current` of a series, given the series' live rows.
// The current row is the one numbered `current`, else the first row. Amounts are rounded half
// away from zero one by one, so the stored payoff (an unrounded sum) may differ by that rounding.
// Nothing when the series is empty or no later installment is left.
std::optional<EarlyPayoffInfo> earlyPayoffInfoOf(const std::vector<Expense>& series, int current);

}  // namespace brumelo
