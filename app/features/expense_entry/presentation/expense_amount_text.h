#pragma once
// The amount that the entry form's amount text stands for, in whole currency units.
#include <QString>

namespace brumelo {

// The digits before the first decimal point, with every other character (group separators,
// currency signs) dropped: "12,000원" is 12000 and "12.50" is 12. Text without digits, or digits
// beyond 64 bits, give 0.
qint64 amountFromText(const QString& text);

}  // namespace brumelo
