#pragma once
// How the import reads a date and an amount out of a cell.
#include <QDate>
#include <optional>

namespace brumelo {

namespace workbook {
struct CellValue;
}

// The date of a date cell, or of a text starting yyyy-M-d, yyyy.M.d, yyyy/M/d or M/d/yyyy and
// not followed by another digit. Only real calendar dates: nothing for 2025-02-30 or 25/01/2025,
// an absent cell, another text, or a date Qt cannot hold.
std::optional<QDate> importCellDate(const workbook::CellValue* value);

// The amount of a number cell, or of a text once separators and currency signs are dropped:
// an optional sign, digits with an optional fraction and exponent. 0 for anything else, and for
// a value that is not finite or beyond 10^15 in magnitude.
double importCellAmount(const workbook::CellValue* value);

}  // namespace brumelo
