#include "features/bulk_entry/domain/bulk_expense_row.h"

#include <QRegularExpression>
#include <cmath>

namespace brumelo {

namespace {

constexpr double kLargestRowAmount = 1e15;
constexpr int kFirstKeptYear = 2000;

struct DatePattern {
  QRegularExpression expression;
  int yearField;  // -1: the pattern has no year
  int monthField;
  int dayField;
};

const std::vector<DatePattern>& datePatterns() {
  static const std::vector<DatePattern> patterns = {
      {QRegularExpression(QStringLiteral("^(\\d+)-(\\d+)-(\\d+)$")), 1, 2, 3},
      {QRegularExpression(QStringLiteral("^(\\d+)/(\\d+)/(\\d+)$")), 1, 2, 3},
      {QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)$")), 1, 2, 3},
      {QRegularExpression(QStringLiteral("^(\\d+)/(\\d+)/(\\d+)$")), 3, 1, 2},
      {QRegularExpression(QStringLiteral("^(\\d+)-(\\d+)$")), -1, 1, 2},
  };
  return patterns;
}

// A field's number, or nothing when its digits are too many for one.
std::optional<int> fieldNumber(const QRegularExpressionMatch& match, int field) {
  bool ok = false;
  const int value = match.captured(field).toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

bool BulkExpenseRow::isEmpty() const { return date.isEmpty() && amount.isEmpty() && store.isEmpty(); }

bool BulkExpenseRow::isValid(int currentYear) const {
  if (date.isEmpty() && amount.isEmpty()) return false;
  if (!bulkAmount(amount)) return false;
  return parseBulkDate(date, currentYear).has_value();
}

std::optional<double> bulkAmount(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
  const QString trimmed = text.trimmed();
  if (!number.match(trimmed).hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(value) || value <= 0 || value > kLargestRowAmount) return std::nullopt;
  return value;
}

std::optional<QDate> parseBulkDate(const QString& text, int currentYear) {
  const QString trimmed = text.trimmed();
  for (const DatePattern& pattern : datePatterns()) {
    const QRegularExpressionMatch match = pattern.expression.match(trimmed);
    if (!match.hasMatch()) continue;
    const std::optional<int> month = fieldNumber(match, pattern.monthField);
    const std::optional<int> day = fieldNumber(match, pattern.dayField);
    const std::optional<int> year =
        pattern.yearField < 0 ? std::optional<int>(0) : fieldNumber(match, pattern.yearField);
    if (!month || !day || !year) continue;
    // The date as written must exist (a yearless one in a leap year, so 02-29 passes here).
    const int writtenYear = *year >= 1 ? *year : kFirstKeptYear;
    if (!QDate(writtenYear, *month, *day).isValid()) continue;
    const QDate date(*year < kFirstKeptYear ? currentYear : *year, *month, *day);
    // 1996-02-29 in a year without that day is no date either.
    if (!date.isValid()) continue;
    return date;
  }
  return std::nullopt;
}

QString bulkAmountDigits(const QString& cell) {
  const QString whole = cell.section(QLatin1Char('.'), 0, 0);
  QString digits;
  bool negative = false;
  for (const QChar c : whole) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      digits.append(c);
    } else if (c == QLatin1Char('-') && digits.isEmpty()) {
      negative = true;
    }
  }
  if (negative && !digits.isEmpty()) digits.prepend(QLatin1Char('-'));
  return digits;
}

std::optional<QString> bulkCategoryIdNamed(const QString& name, const std::vector<Category>& categories) {
  for (const Category& category : categories) {
    if (category.name == name) return category.id;
  }
  return std::nullopt;
}

BulkExpenseRow bulkRowFromCells(const QStringList& cells, const std::vector<Category>& categories) {
  const auto cell = [&cells](int index) { return index < cells.size() ? cells[index].trimmed() : QString(); };
  BulkExpenseRow row;
  row.date = cell(0);
  row.amount = bulkAmountDigits(cell(1));
  row.category = cell(2);
  if (cells.size() > 2) row.categoryId = bulkCategoryIdNamed(row.category, categories);
  row.store = cell(3);
  row.memo = cell(4);
  return row;
}

}  // namespace brumelo
