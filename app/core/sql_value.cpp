/*
 * Typed reads of the variant: each accessor probes for the alternatives it accepts and gives
 * nothing otherwise, so NULL and a wrong type look alike to the caller.
 */
#include "core/sql_value.h"

#include <QLocale>

namespace brumelo {

std::optional<qint64> SqlValue::integer() const {
  if (const auto* v = std::get_if<qint64>(&value_)) return *v;
  return std::nullopt;
}

std::optional<double> SqlValue::real() const {
  if (const auto* v = std::get_if<double>(&value_)) return *v;
  // Widening is exact only up to 2^53 in magnitude: 9007199254740993 reads as 9007199254740992.
  if (const auto* v = std::get_if<qint64>(&value_)) return static_cast<double>(*v);
  return std::nullopt;
}

std::optional<QString> SqlValue::text() const {
  if (const auto* v = std::get_if<QString>(&value_)) return *v;
  return std::nullopt;
}

QString SqlValue::toDisplayText() const {
  if (isNull()) return QStringLiteral("null");
  if (const auto* v = std::get_if<qint64>(&value_)) return QString::number(*v);
  // The fewest digits that read back as the same double; 2.0 prints as "2", like an integer.
  if (const auto* v = std::get_if<double>(&value_)) return QString::number(*v, 'g', QLocale::FloatingPointShortest);
  if (const auto* v = std::get_if<QString>(&value_)) return *v;
  return QStringLiteral("<blob>");
}

}  // namespace brumelo
