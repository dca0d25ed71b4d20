/*
 * Counts and sums the rows in one pass, and a single early-payoff row is enough to leave the
 * monthly amount unset.
 */
#include "features/expense/domain/installment_series_left.h"

#include "core/saturating_add.h"

namespace brumelo {

InstallmentSeriesLeft installmentSeriesLeftOf(const std::vector<Expense>& series, qint64 shownAmount) {
  InstallmentSeriesLeft left;
  AmountTotal total;
  bool paidOff = false;
  for (const Expense& row : series) {
    ++left.rows;
    total.add(row.amount);
    paidOff = paidOff || row.isEarlyPayoff;
  }
  // The cut comes once, after the sum: 10.6 and 10.6 give 21, not 20.
  left.total = total.whole();
  if (!paidOff) left.monthlyAmount = shownAmount;
  return left;
}

}  // namespace brumelo
