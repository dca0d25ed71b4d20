/*
 * Writes, compares and hashes date-times so that two equal instants count as the same only when
 * both or neither are UTC.
 */
#include "core/record_value.h"

#include <QHashFunctions>

#include "core/time_text.h"

namespace brumelo::record {

QString text(const QDateTime& value) {
  if (!value.isValid()) return QStringLiteral("null");
  if (value.timeSpec() == Qt::UTC) return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + u'Z';
  return formatDisplayTime(value);
}

bool sameTime(const QDateTime& a, const QDateTime& b) {
  return a == b && (a.timeSpec() == Qt::UTC) == (b.timeSpec() == Qt::UTC);
}

bool sameTime(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
  // Two absent times are equal; an absent and a present one are not.
  if (!a || !b) return a.has_value() == b.has_value();
  return sameTime(*a, *b);
}

size_t timeHash(const QDateTime& value, size_t seed) {
  QtPrivate::QHashCombine combine;
  // Invalid times all count as 0 milliseconds here, since they have no instant to hash.
  seed = combine(seed, value.isValid() ? value.toMSecsSinceEpoch() : qint64(0));
  return combine(seed, value.timeSpec() == Qt::UTC);
}

size_t timeHash(const std::optional<QDateTime>& value, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, value.has_value());
  return value ? timeHash(*value, seed) : seed;
}

}  // namespace brumelo::record
