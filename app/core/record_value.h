#pragma once
// How the fields of an immutable record compare and appear in its text form
// ("Type(field: value, …)"): numbers in decimal, flags as true/false, date-times as
// "2025-03-10 21:00:00.000" (with "Z" for UTC), absent values as "null".
#include <QDateTime>
#include <QString>
#include <optional>

namespace brumelo::record {

inline QString text(qint64 value) { return QString::number(value); }
inline QString text(int value) { return QString::number(value); }
inline QString text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString text(const QString& value) { return value; }
QString text(const QDateTime& value);
template <class T>
QString text(const std::optional<T>& value) {
  return value ? text(*value) : QStringLiteral("null");
}

// The same instant in the same kind of zone: a UTC time never equals the same local moment.
bool sameTime(const QDateTime& a, const QDateTime& b);
bool sameTime(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b);

// A hash of the instant and the kind of zone, so that times equal by sameTime hash alike.
size_t timeHash(const QDateTime& value, size_t seed = 0);
size_t timeHash(const std::optional<QDateTime>& value, size_t seed = 0);

}  // namespace brumelo::record
