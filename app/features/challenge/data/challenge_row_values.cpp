/*
 * Reads single columns of a row into typed values. The readers check the stored type before they
 * unwrap the value and report a mismatch through wrongValue, while flag makes no such check.
 */
#include "features/challenge/data/challenge_row_values.h"

#include "core/error.h"
#include "core/time_text.h"

namespace brumelo::challenge {
namespace {

// Declared noreturn, so callers can unwrap the value right after their check. A text in the date
// column gives "Column date holds ..., expected an integer".
[[noreturn]] void wrongValue(const QString& column, const SqlValue& value, const char* expected) {
  throw AppException(QStringLiteral("Column %1 holds %2, expected %3")
                         .arg(column, value.toDisplayText(), QString::fromUtf8(expected)));
}

}  // namespace

std::optional<qint64> optionalInteger(const Row& row, const QString& column) {
  const SqlValue value = row.value(column);
  if (value.isNull()) return std::nullopt;
  if (!value.isInteger()) wrongValue(column, value, "an integer");
  return value.integer();
}

// NULL is not an integer either, so it throws here too.
qint64 requiredInteger(const Row& row, const QString& column) {
  const SqlValue value = row.value(column);
  if (!value.isInteger()) wrongValue(column, value, "an integer");
  return *value.integer();
}

std::optional<QDateTime> optionalEpochTime(const Row& row, const QString& column) {
  // A stored 0 is a real time, the start of 1970 in UTC, and not a missing one.
  const auto millis = optionalInteger(row, column);
  if (!millis) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(*millis, Qt::LocalTime);
}

std::optional<QDateTime> optionalTimeText(const Row& row, const QString& column) {
  const SqlValue value = row.value(column);
  if (value.isNull()) return std::nullopt;
  if (!value.isText()) wrongValue(column, value, "a date-time text");
  auto parsed = parseTimeText(*value.text());
  // Text that cannot be parsed fails with the same message as a value of another type.
  if (!parsed) wrongValue(column, value, "a date-time text");
  return parsed;
}

bool flag(const Row& row, const QString& column) { return row.value(column).integer() == 1; }

}  // namespace brumelo::challenge
