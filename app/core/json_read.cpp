/*
 * Reads one key of a JSON object as a given type. Each reader first answers nothing for an absent
 * or null key, then hands a wrong type to wrongType, which throws with the key's name. The numeric
 * readers share finite() and add their own range or fraction rule to the double it returns.
 */
#include "core/json_read.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

#include "core/error.h"

namespace brumelo {

namespace json_read {
namespace {

// Being noreturn, it ends the caller's path, so the code after a failed check can rely on the
// type.
[[noreturn]] void wrongType(const QString& key, const char* expected) {
  throw AppException(QStringLiteral("JSON key \"%1\" is not %2").arg(key, QLatin1String(expected)));
}

std::optional<double> finite(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isDouble()) wrongType(key, "a number");
  const double number = value.toDouble();
  if (!std::isfinite(number)) wrongType(key, "a finite number");
  return number;
}

}  // namespace

std::optional<QString> string(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isString()) wrongType(key, "text");
  return value.toString();
}

std::optional<bool> boolean(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isBool()) wrongType(key, "a bool");
  return value.toBool();
}

std::optional<int> integer(const QJsonObject& json, const QString& key) {
  const std::optional<double> number = finite(json, key);
  if (!number) return std::nullopt;
  // The range is tested before the cast because converting an out-of-range double to int is
  // undefined. 3.0 passes as 3, while 3.5 throws.
  if (std::trunc(*number) != *number || *number < std::numeric_limits<int>::min() ||
      *number > std::numeric_limits<int>::max()) {
    wrongType(key, "a whole number");
  }
  return static_cast<int>(*number);
}

std::optional<qint64> truncated(const QJsonObject& json, const QString& key) {
  const std::optional<double> number = finite(json, key);
  if (!number) return std::nullopt;
  // Cut first, then checked: 2.9 gives 2 and -2.9 gives -2. The lower bound itself is allowed,
  // since -2^63 fits qint64.
  const double whole = std::trunc(*number);
  // 2^63 is the first double beyond qint64.
  if (whole >= 9223372036854775808.0 || whole < -9223372036854775808.0) wrongType(key, "a 64-bit number");
  return static_cast<qint64>(whole);
}

// The fallback stands in for an absent or null key only; a value of the wrong type still throws.
int intOr(const QJsonObject& json, const char* key, int fallback) {
  return integer(json, QLatin1String(key)).value_or(fallback);
}

std::optional<double> real(const QJsonObject& json, const QString& key) { return finite(json, key); }

std::optional<QJsonObject> object(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isObject()) wrongType(key, "an object");
  return value.toObject();
}

}  // namespace json_read

}  // namespace brumelo
