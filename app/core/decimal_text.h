#pragma once
// A real number written with a fixed number of decimals, halves rounded away from zero (Qt's own
// formatting rounds halves to even): 0.125 with two decimals is "0.13", 12.5 with none "13".
#include <QString>

namespace brumelo {

QString decimalText(double value, int decimals);

}  // namespace brumelo
