#pragma once
// How the fields of an immutable record compare and appear in its text form
// ("Type(field: value, …)"): numbers in decimal, flags as true/false, date-times as
// "2025-03-10 21:00:00.000" (with "Z" for UTC), absent values as "null".
#include <QDateTime>
#include <QHashFunctions>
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

// A list as "[a, b]", each element written by textOf.
template <class List, class TextOf>
QString listText(const List& items, TextOf textOf) {
  QString out = QStringLiteral("[");
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += QStringLiteral(", ");
    first = false;
    out += textOf(item);
  }
  return out + u']';
}

// Absent and present values hash apart even when the present value hashes like the default.
template <class T>
size_t optionalHash(const std::optional<T>& value, size_t seed = 0) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, value.has_value());
  return value ? combine(seed, *value) : seed;
}

// The elements in order, so that the same elements in another order hash apart.
template <class List>
size_t listHash(const List& items, size_t seed = 0) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, qsizetype(items.size()));
  for (const auto& item : items) seed = combine(seed, item);
  return seed;
}

// The same instant in the same kind of zone: a UTC time never equals the same local moment.
bool sameTime(const QDateTime& a, const QDateTime& b);
bool sameTime(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b);

// A hash of the instant and the kind of zone, so that times equal by sameTime hash alike.
size_t timeHash(const QDateTime& value, size_t seed = 0);
size_t timeHash(const std::optional<QDateTime>& value, size_t seed = 0);

}  // namespace brumelo::record
