/*
 * Builds values through factories that set the kind together with the fields it uses, and turns
 * them back into text by switching on that kind. Fields a kind does not use keep their defaults,
 * so two values made from the same input compare equal.
 */
#include "core/workbook/cell_value.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <utility>

namespace brumelo::workbook {

CellValue CellValue::ofText(QString text) {
  CellValue v;
  v.text = std::move(text);
  return v;
}
CellValue CellValue::ofNumber(double number) {
  CellValue v;
  v.kind = Kind::Number;
  v.number = number;
  return v;
}
CellValue CellValue::ofBoolean(bool value) {
  CellValue v = ofNumber(value ? 1.0 : 0.0);
  v.kind = Kind::Boolean;
  return v;
}
CellValue CellValue::ofError(QString code) {
  CellValue v = ofText(std::move(code));
  v.kind = Kind::Error;
  return v;
}
CellValue CellValue::ofDate(QDate date, QTime time) {
  CellValue v;
  v.kind = Kind::Date;
  v.date = date;
  v.time = time;
  return v;
}

QString CellValue::textForm() const {
  switch (kind) {
    case Kind::Text:
    case Kind::Error:
      return text;
    case Kind::Boolean:
      return number != 0 ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Date:
      // UTC only labels the stored date and time with "Z"; nothing is shifted by the local zone.
      return QDateTime(date, time, Qt::UTC).toString(Qt::ISODateWithMs);
    case Kind::Number:
      break;
  }
  // Below 2^53 every whole double is exact, so the digits are the number's own.
  if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0) {
    return QString::number(static_cast<qint64>(number));
  }
  // The fewest digits that still read back as the same double: 0.1 stays "0.1".
  return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

}  // namespace brumelo::workbook
