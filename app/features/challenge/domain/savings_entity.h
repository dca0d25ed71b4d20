#pragma once
// What the no-spend days saved: in a month, in the current streak and in all.
#include <QString>
#include <cstddef>

namespace brumelo {

struct SavingsEntity {
  qint64 monthlyNoSpendDays = 0;
  qint64 monthlySavings = 0;
  qint64 streakSavings = 0;
  qint64 totalSavings = 0;

  QString toString() const;
  bool operator==(const SavingsEntity&) const = default;
};

size_t qHash(const SavingsEntity& value, size_t seed = 0);

}  // namespace brumelo
