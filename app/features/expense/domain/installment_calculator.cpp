#include "features/expense/domain/installment_calculator.h"

namespace brumelo {

std::vector<qint64> InstallmentCalculator::getInstallmentAmounts(qint64 total, int months) {
  if (months <= 1) return {total};
  // Integer division truncates toward zero; a negative total still rounds its share down.
  qint64 share = total / months;
  if (total % months != 0 && total < 0) --share;
  std::vector<qint64> amounts(static_cast<size_t>(months), share);
  amounts.back() = total - share * (months - 1);
  return amounts;
}

}  // namespace brumelo
