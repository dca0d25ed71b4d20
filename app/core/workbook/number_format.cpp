#include "core/workbook/number_format.h"

#include <QDate>
#include <cmath>

namespace brumelo::workbook {

bool isDateFormatId(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool isDateFormatCode(const QString& code) {
  // Only the first section (positive numbers) decides.
  bool quoted = false;
  bool bracket = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code.at(i);
    if (quoted) {
      quoted = c != QLatin1Char('"');
      continue;
    }
    if (bracket) {
      // [h], [mm], [ss]: elapsed time; other brackets are colours, conditions and locales.
      if (c == QLatin1Char(']'))
        bracket = false;
      else if (QStringLiteral("hHmMsS").contains(c) && code.at(i - 1) == QLatin1Char('['))
        return true;
      continue;
    }
    if (c == QLatin1Char('"'))
      quoted = true;
    else if (c == QLatin1Char('['))
      bracket = true;
    else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*'))
      ++i;  // next char is literal
    else if (c == QLatin1Char(';'))
      return false;
    else if (code.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
      i += 6;
    else if (QStringLiteral("yYmMdDhHsSgGeE").contains(c)) {
      // E followed by + or - is a scientific exponent.
      if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < code.size() &&
          (code.at(i + 1) == QLatin1Char('+') || code.at(i + 1) == QLatin1Char('-'))) {
        continue;
      }
      return true;
    }
  }
  return false;
}

std::optional<CellValue> dateFromSerial(double serial, bool date1904) {
  constexpr double kLastSerial1900 = 2958466.0;  // 10000-01-01
  const double last = date1904 ? kLastSerial1900 - 1462 : kLastSerial1900;
  if (!std::isfinite(serial) || serial < 0 || serial >= last) return std::nullopt;
  qint64 milliseconds = std::llround(serial * 86400000.0);
  qint64 days = milliseconds / 86400000;
  const int msOfDay = static_cast<int>(milliseconds % 86400000);
  QDate base;
  if (date1904) {
    base = QDate(1904, 1, 1);
  } else if (days == 60) {
    return std::nullopt;
  } else {
    // Serial 1 is 1 January 1900; from 61 on the phantom leap day shifts the count by one.
    base = days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
  }
  const QDate date = base.addDays(days);
  if (!date.isValid() || date.year() > 9999) return std::nullopt;
  return CellValue::ofDate(date, QTime::fromMSecsSinceStartOfDay(msOfDay));
}

}  // namespace brumelo::workbook
