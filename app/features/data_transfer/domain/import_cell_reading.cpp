/*
 * Turns spreadsheet cells into dates and amounts, taking a typed cell's value directly and
 * matching other cells by their text. A cell that gives no date yields nothing and one that gives
 * no amount yields 0; parseImportRow skips the row for either.
 */
#include "features/data_transfer/domain/import_cell_reading.h"

#include <QRegularExpression>
#include <cmath>

#include "core/workbook/cell_value.h"

namespace brumelo {

namespace {

constexpr double kLargestAmount = 1e15;

// NaN, infinities and values past the limit become 0. A negative amount passes here and is turned
// down by parseImportRow, which wants more than 0.
double acceptedAmount(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestAmount ? value : 0.0; }

}  // namespace

std::optional<QDate> importCellDate(const workbook::CellValue* value) {
  if (!value) return std::nullopt;
  if (value->kind == workbook::CellValue::Kind::Date) return value->date;
  const QString text = value->textForm().trimmed();
  if (text.isEmpty()) return std::nullopt;
  // A date may be followed by a time or words, never by more digits: "1/5/20251" is no date.
  static const QRegularExpression patterns[] = {
      QRegularExpression(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?!\\d)")),
      QRegularExpression(QStringLiteral("^(\\d{4})\\.(\\d{1,2})\\.(\\d{1,2})(?!\\d)")),
      QRegularExpression(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})(?!\\d)")),
      QRegularExpression(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?!\\d)")),
  };
  // The index decides how the captures are read: the first three patterns give year, month, day,
  // the last month, day, year. "1/5/2025" matches the last and becomes 5 January 2025.
  for (int i = 0; i < 4; ++i) {
    const QRegularExpressionMatch m = patterns[i].match(text);
    if (!m.hasMatch()) continue;
    const int a = m.captured(1).toInt();
    const int b = m.captured(2).toInt();
    const int c = m.captured(3).toInt();
    // Only a real calendar date: 2025-02-30 or 25/01/2025 would otherwise roll over into another
    // month or year and be stored without a word.
    const QDate date = i < 3 ? QDate(a, b, c) : QDate(c, a, b);
    if (!date.isValid() || date.year() < 1) return std::nullopt;
    return date;
  }
  return std::nullopt;
}

double importCellAmount(const workbook::CellValue* value) {
  if (!value) return 0;
  if (value->kind == workbook::CellValue::Kind::Number) return acceptedAmount(value->number);
  QString text = value->textForm();
  // "₩1,500원" becomes "1500" here. Spaces inside the number go too, so "1 500" reads the same.
  for (const QString& drop : {QStringLiteral(","), QStringLiteral(" "), QStringLiteral("원"), QStringLiteral("₩"),
                              QStringLiteral("円"), QStringLiteral("¥")}) {
    text.remove(drop);
  }
  text = text.trimmed();
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
  if (!number.match(text).hasMatch()) return 0;
  bool ok = false;
  const double parsed = text.toDouble(&ok);
  return ok ? acceptedAmount(parsed) : 0;
}

}  // namespace brumelo
