#pragma once
// Which number formats show a date, and the date a serial number stands for.
#include <QString>
#include <optional>

#include "core/workbook/cell_value.h"

namespace brumelo::workbook {

// Built-in format ids that show dates or times, the CJK ones included.
bool isDateFormatId(int id);
// A custom format code that shows a date or time (quoted text, escapes, colours and locale tags
// left aside).
bool isDateFormatCode(const QString& code);

// The date (and time) of a serial number in the 1900 or 1904 date system; nothing for a serial
// outside the years 1900 (1904) to 9999, and for 29 February 1900, a day the 1900 system counts
// but the calendar never had.
std::optional<CellValue> dateFromSerial(double serial, bool date1904);

}  // namespace brumelo::workbook
