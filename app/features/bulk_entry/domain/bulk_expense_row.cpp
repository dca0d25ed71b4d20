/*
 * Turns the texts of a grid row into exact values or a reason for refusing them. Amounts go
 * through readBulkAmount, which works on decimal digits and returns a whole number or a problem
 * that bulkAmountProblemText puts into words. Dates go through parseBulkDate, which tries a list
 * of patterns in order until one gives a real day. BulkExpenseRow::isValid combines both, and
 * bulkRowFromCells builds a row from cells without refusing any, so unreadable digits stay visible
 * in it.
 */
#include "features/bulk_entry/domain/bulk_expense_row.h"

#include <QRegularExpression>
#include <algorithm>

#include "l10n/texts.h"

namespace brumelo {

namespace {

// Below 2^53, so an amount within the limit stays exact when the save converts it to double.
constexpr qint64 kLargestRowAmount = 1000000000000000;
// Earlier years are replaced by the current one. Being a leap year, 2000 also serves to test a
// date written without a year.
constexpr int kFirstKeptYear = 2000;

struct DatePattern {
  QRegularExpression expression;
  int yearField;  // -1: the pattern has no year
  int monthField;
  int dayField;
};

// The order matters, since the first pattern that gives a real date wins. "12/25/2024" matches the
// year-first slash pattern as month 25, fails there and is read by the month-first one. The
// expressions are built once and shared by later calls.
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

// The texts are not trimmed here, so a single space already makes the row count as filled.
bool BulkExpenseRow::isEmpty() const { return date.isEmpty() && amount.isEmpty() && store.isEmpty(); }

bool BulkExpenseRow::isValid(int currentYear) const {
  if (!bulkAmount(amount)) return false;
  return parseBulkDate(date, currentYear).has_value();
}

BulkAmountReading readBulkAmount(const QString& text) {
  using Problem = BulkAmountProblem;
  const auto refused = [](Problem problem) { return BulkAmountReading{std::nullopt, problem}; };
  QString body = text;
  for (const QString& unit : {QStringLiteral("원"), QStringLiteral("₩"), QStringLiteral("円"), QStringLiteral("¥"),
                              QStringLiteral("$")}) {
    // Removes the sign wherever it stands, not only at the ends.
    body.remove(unit);
  }
  body.removeIf([](QChar c) { return c.isSpace(); });
  // Blank text is a missing amount, while a lone "₩" is text without a number.
  if (body.isEmpty()) return refused(text.trimmed().isEmpty() ? Problem::missing : Problem::notANumber);
  // Commas only between groups of three digits; any other comma could be a decimal one.
  static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
  if (body.contains(u',')) {
    // The grouped form has no exponent, so "1,000e3" is refused here as well as "1,23".
    if (!grouped.match(body).hasMatch()) return refused(Problem::ambiguousSeparators);
    body.remove(u',');
  } else {
    // Two points, or one before exactly three digits ("1.234"), may be points that group.
    static const QRegularExpression pointGrouped(QStringLiteral("^[+-]?\\d{1,3}\\.\\d{3}$"));
    if (body.count(u'.') > 1 || pointGrouped.match(body).hasMatch()) return refused(Problem::ambiguousSeparators);
  }
  static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
  const QRegularExpressionMatch match = number.match(body);
  const QString whole = match.captured(2);
  const QString fraction = match.captured(3);
  // Each part of the expression is optional, so "." or "e5" matches it without holding a digit.
  if (!match.hasMatch() || (whole.isEmpty() && fraction.isEmpty())) return refused(Problem::notANumber);

  // The value is digits × 10^power, read in decimal, never through a double.
  QString digits = whole + fraction;
  while (digits.startsWith(u'0')) digits.remove(0, 1);
  if (digits.isEmpty() || match.captured(1) == QStringLiteral("-")) return refused(Problem::notPositive);
  // An exponent this far out decides alone (the digits are far fewer), so it is held there.
  constexpr qint64 kFarExponent = 1000000;
  const QString exponentText = match.captured(4);
  bool exponentRead = true;
  qint64 exponent = exponentText.isEmpty() ? 0 : exponentText.toLongLong(&exponentRead);
  // The exponent overflowed 64 bits; only its sign still matters.
  if (!exponentRead) exponent = exponentText.startsWith(u'-') ? -kFarExponent : kFarExponent;
  qint64 power = std::clamp(exponent, -kFarExponent, kFarExponent) - fraction.size();
  // Trailing zeros can cancel a negative power: "1.50e1" gives digits 150 and power -1, then 15
  // and 0, so it reads as 15. With "3.5" the power stays at -1 and the amount is refused as a
  // fraction.
  while (power < 0 && digits.endsWith(u'0')) {
    digits.chop(1);
    ++power;
  }
  if (power < 0) return refused(Problem::fraction);
  // 10^15 has 16 digits.
  if (digits.size() + power > 16) return refused(Problem::tooLarge);
  // At most 16 digits remain, zeros of the power included, so neither the conversion nor the loop
  // can overflow. The length alone lets "2e15" through, which the comparison after the loop
  // refuses.
  qint64 value = digits.toLongLong();
  for (qint64 i = 0; i < power; ++i) value *= 10;
  if (value > kLargestRowAmount) return refused(Problem::tooLarge);
  return {value, Problem::none};
}

std::optional<qint64> bulkAmount(const QString& text) { return readBulkAmount(text).amount; }

QString bulkAmountProblemText(BulkAmountProblem problem) {
  switch (problem) {
    case BulkAmountProblem::none:
      return {};
    case BulkAmountProblem::missing:
      return tr3(QStringLiteral("금액을 입력해 주세요."), QStringLiteral("金額を入力してください。"),
                 QStringLiteral("Enter an amount."));
    case BulkAmountProblem::notANumber:
      return tr3(QStringLiteral("금액을 숫자로 읽을 수 없습니다."), QStringLiteral("金額を数値として読み取れません。"),
                 QStringLiteral("The amount is not a number."));
    case BulkAmountProblem::notPositive:
      return tr3(QStringLiteral("금액은 0보다 커야 합니다."), QStringLiteral("金額は0より大きくしてください。"),
                 QStringLiteral("The amount must be more than 0."));
    case BulkAmountProblem::tooLarge:
      return tr3(QStringLiteral("금액이 너무 큽니다. 1,000조까지 입력할 수 있습니다."),
                 QStringLiteral("金額が大きすぎます。1,000兆まで入力できます。"),
                 QStringLiteral("The amount is too large; it can be at most 1,000,000,000,000,000."));
    case BulkAmountProblem::fraction:
      return tr3(QStringLiteral("금액은 소수점 없이 정수로 입력해 주세요."),
                 QStringLiteral("金額は小数点なしの整数で入力してください。"),
                 QStringLiteral("Enter the amount as a whole number, without decimals."));
    case BulkAmountProblem::ambiguousSeparators:
      return tr3(QStringLiteral("금액의 구분 기호를 읽을 수 없습니다. 쉼표는 세 자리마다만 써 주세요."),
                 QStringLiteral("金額の区切り記号を読み取れません。カンマは3桁ごとにだけ使ってください。"),
                 QStringLiteral("The amount's separators are unclear; use commas only between groups of three digits."));
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new problem lacks its text.
  return {};
}

// A pattern that matches but gives no real date does not end the search; the next one is tried.
std::optional<QDate> parseBulkDate(const QString& text, int currentYear) {
  const QString trimmed = text.trimmed();
  for (const DatePattern& pattern : datePatterns()) {
    const QRegularExpressionMatch match = pattern.expression.match(trimmed);
    if (!match.hasMatch()) continue;
    const std::optional<int> month = fieldNumber(match, pattern.monthField);
    const std::optional<int> day = fieldNumber(match, pattern.dayField);
    // A missing year becomes 0, which the lines below treat like any year before 2000.
    const std::optional<int> year =
        pattern.yearField < 0 ? std::optional<int>(0) : fieldNumber(match, pattern.yearField);
    if (!month || !day || !year) continue;
    // The date as written must exist (a yearless one in a leap year, so 02-29 passes here).
    const int writtenYear = *year >= 1 ? *year : kFirstKeptYear;
    // Tested with the written year before it is replaced: "1999-02-29" is refused even when the
    // current year is a leap year.
    if (!QDate(writtenYear, *month, *day).isValid()) continue;
    const QDate date(*year < kFirstKeptYear ? currentYear : *year, *month, *day);
    // 1996-02-29 in a year without that day is no date either.
    if (!date.isValid()) continue;
    return date;
  }
  return std::nullopt;
}

QString bulkAmountCellText(const QString& cell) {
  if (const std::optional<qint64> amount = bulkAmount(cell)) return QString::number(*amount);
  // isDigit also accepts digits outside ASCII, which the amount expressions do not. Such a cell
  // keeps its text instead of turning empty.
  const bool hasDigit = std::any_of(cell.cbegin(), cell.cend(), [](QChar c) { return c.isDigit(); });
  return hasDigit ? cell.trimmed() : QString();
}

std::optional<QString> bulkCategoryIdNamed(const QString& name, const std::vector<Category>& categories) {
  for (const Category& category : categories) {
    // The comparison is exact, upper and lower case included, and with duplicate names the earlier
    // category wins.
    if (category.name == name) return category.id;
  }
  return std::nullopt;
}

BulkExpenseRow bulkRowFromCells(const QStringList& cells, const std::vector<Category>& categories) {
  // Short rows give empty texts for the cells they lack; cells past the fifth are ignored.
  const auto cell = [&cells](int index) { return index < cells.size() ? cells[index].trimmed() : QString(); };
  BulkExpenseRow row;
  row.date = cell(0);
  row.amount = bulkAmountCellText(cell(1));
  row.category = cell(2);
  // Without a category cell no lookup is made, so a category with an empty name cannot match by
  // accident. An unknown name leaves the id unset and its text in the row, and the save then uses
  // its default category.
  if (cells.size() > 2) row.categoryId = bulkCategoryIdNamed(row.category, categories);
  row.store = cell(3);
  row.memo = cell(4);
  return row;
}

}  // namespace brumelo
