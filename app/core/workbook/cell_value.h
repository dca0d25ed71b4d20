#pragma once
// One cell's value as read from a workbook.
#include <QDate>
#include <QString>
#include <QTime>

namespace brumelo::workbook {

struct CellValue {
  enum class Kind { Text, Number, Boolean, Error, Date };

  Kind kind = Kind::Text;
  QString text;       // Text; the code of an Error ("#DIV/0!")
  double number = 0;  // Number; Boolean as 0 or 1
  QDate date;         // Date: always a valid date
  QTime time;         // Date: 00:00 when the cell holds a date only

  static CellValue ofText(QString text);
  static CellValue ofNumber(double number);
  static CellValue ofBoolean(bool value);
  static CellValue ofError(QString code);
  static CellValue ofDate(QDate date, QTime time = QTime(0, 0));

  // The text a person reads for the value: a text as it is; a whole number in plain digits and
  // any other in its shortest decimal form; "true" or "false"; an error's code; a date as the
  // ISO-8601 text of that moment in UTC with milliseconds (2026-04-12T00:00:00.000Z).
  QString textForm() const;

  bool operator==(const CellValue&) const = default;
};

}  // namespace brumelo::workbook
