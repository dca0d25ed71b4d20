#pragma once
// The installment rows that fall in one month, with their total.
#include <QString>
#include <cstddef>
#include <vector>

#include "models/expense.h"

namespace brumelo {

struct MonthlyInstallmentSummary {
  int year = 0;
  int month = 0;                      // 1..12
  std::vector<Expense> installments;  // date ascending
  qint64 totalAmount = 0;

  QString toString() const;
  bool operator==(const MonthlyInstallmentSummary&) const = default;
};

size_t qHash(const MonthlyInstallmentSummary& value, size_t seed = 0);

}  // namespace brumelo
