/*
 * Makes one pass over the series, adding the installments numbered after the current one, then
 * sets that sum beside the current payment.
 */
#include "features/expense/domain/early_payoff_info.h"

#include <algorithm>
#include <cmath>

#include "core/saturating_add.h"

namespace brumelo {

std::optional<EarlyPayoffInfo> earlyPayoffInfoOf(const std::vector<Expense>& series, int current) {
  if (series.empty()) return std::nullopt;
  const auto found =
      std::find_if(series.begin(), series.end(), [&](const Expense& e) { return e.installmentCurrent == current; });
  const Expense& currentRow = found != series.end() ? *found : series.front();

  EarlyPayoffInfo info;
  for (const Expense& e : series) {
    // A row without an installment number counts as 0 and so is skipped for a `current` of 0 or
    // more. With `current` 3 in a series of 5, only rows 4 and 5 are added.
    if (e.installmentCurrent.value_or(0) <= current) continue;
    info.remainingAmount = saturatingAdd(info.remainingAmount, roundedAmount(e.amount));
    ++info.remainingCount;
  }
  if (info.remainingCount == 0) return std::nullopt;
  info.currentAmount = roundedAmount(currentRow.amount);
  info.totalAfterPayoff = saturatingAdd(info.currentAmount, info.remainingAmount);
  return info;
}

}  // namespace brumelo
