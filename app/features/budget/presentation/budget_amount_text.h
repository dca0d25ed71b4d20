#pragma once
// Budget amounts as the budget fields show them: digits grouped by commas whatever the currency.
#include <QString>

namespace brumelo {

// 1500000 gives "1,500,000"; a negative amount shows its magnitude.
QString groupedAmountText(qint64 amount);
// The digits of a field's text as a whole number; 0 for text without digits or too long a number.
qint64 amountFromGroupedText(const QString& text);

}  // namespace brumelo
