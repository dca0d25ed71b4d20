/*
 * Prints and hashes the four savings figures; the hash takes in the same fields the defaulted
 * equality compares, so a field added to the struct belongs in both functions here.
 */
#include "features/challenge/domain/savings_entity.h"

#include <QHashFunctions>

namespace brumelo {

QString SavingsEntity::toString() const {
  return QStringLiteral(
             "SavingsEntity(monthlyNoSpendDays: %1, monthlySavings: %2, streakSavings: %3, totalSavings: %4)")
      .arg(monthlyNoSpendDays)
      .arg(monthlySavings)
      .arg(streakSavings)
      .arg(totalSavings);
}

size_t qHash(const SavingsEntity& v, size_t seed) {
  return qHashMulti(seed, v.monthlyNoSpendDays, v.monthlySavings, v.streakSavings, v.totalSavings);
}

}  // namespace brumelo
