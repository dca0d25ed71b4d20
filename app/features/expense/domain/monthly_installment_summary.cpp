/*
 * Gives a month's summary a readable text and a hash, both built from the same four fields.
 */
#include "features/expense/domain/monthly_installment_summary.h"

#include <QHashFunctions>

#include "core/record_value.h"

namespace brumelo {

QString MonthlyInstallmentSummary::toString() const {
  return QStringLiteral("MonthlyInstallmentSummary(year: ") + record::text(year) + QStringLiteral(", month: ") +
         record::text(month) + QStringLiteral(", installments: ") + record::listText(installments, expenseRecordText) +
         QStringLiteral(", totalAmount: ") + record::text(totalAmount) + u')';
}

// Equal summaries must hash alike, so only what operator== compares may enter. Each step feeds its
// result to the next as the seed.
size_t qHash(const MonthlyInstallmentSummary& v, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, v.year);
  seed = combine(seed, v.month);
  seed = expensesHash(v.installments, seed);
  return combine(seed, v.totalAmount);
}

}  // namespace brumelo
