#include "features/expense_entry/presentation/expense_amount_text.h"

#include <limits>

namespace brumelo {

qint64 amountFromText(const QString& text) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  qint64 amount = 0;
  for (QChar ch : text) {
    // The view model holds whole units: the cents after a point are not part of the amount.
    if (ch == u'.') break;
    if (ch < u'0' || ch > u'9') continue;
    const int digit = ch.unicode() - u'0';
    if (amount > (kMax - digit) / 10) return 0;
    amount = amount * 10 + digit;
  }
  return amount;
}

}  // namespace brumelo
