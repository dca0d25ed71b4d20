#pragma once
// How an installment purchase's total is split into monthly amounts.
#include <QtGlobal>
#include <vector>

namespace brumelo {

class InstallmentCalculator {
 public:
  // `months` amounts, first month first: every month but the last pays the floor of the even
  // share and the last takes the remainder, so the amounts always add up to the total. One month
  // or fewer is the one-element list of the total.
  static std::vector<qint64> getInstallmentAmounts(qint64 total, int months);
};

}  // namespace brumelo
