#include "features/sync/data/pulled_value_check.h"

#include <cmath>

#include "core/error.h"
#include "data/database.h"

namespace brumelo {
namespace {

// is_active and isActive count as flags, while issue_count does not, because its third letter is
// not a capital. The listed names are flags that follow neither pattern.
bool isFlagName(const QString& column) {
  if (column.startsWith(QLatin1String("is_"))) return true;
  if (column.size() > 2 && column.startsWith(QLatin1String("is")) && column.at(2).isUpper()) return true;
  return column == QLatin1String("ai_recognized") || column == QLatin1String("streak_ended_notified") ||
         column == QLatin1String("over_budget_shown_when_monthly_exhausted");
}

bool inRange(double value) { return std::isfinite(value) && std::abs(value) <= PulledValueCheck::kLargestNumber; }

[[noreturn]] void refuse(const QString& column, const SqlValue& value, const char* wanted) {
  QString shown = value.toDisplayText();
  if (shown.size() > 40) shown = shown.left(40) + QStringLiteral("…");
  throw AppException(QStringLiteral("%1 is not %2: %3").arg(column, QLatin1String(wanted), shown));
}

SqlValue checked(const QString& column, const SqlValue& value, PulledValueCheck::Kind kind) {
  using Kind = PulledValueCheck::Kind;
  if (value.isNull() || kind == Kind::any) return value;
  if (value.isBlob()) refuse(column, value, "a value of its kind");
  switch (kind) {
    case Kind::text:
      if (value.isText()) return value;
      // The whole number 42 becomes "42"; a real number is refused in a text column.
      if (const auto whole = value.integer(); whole && value.isInteger()) return SqlValue(QString::number(*whole));
      refuse(column, value, "text");
    case Kind::real: {
      double number = 0;
      bool ok = true;
      if (value.isText())
        number = value.text()->trimmed().toDouble(&ok);
      else
        number = value.real().value_or(0);
      if (!ok || !inRange(number)) refuse(column, value, "a number");
      // An integer keeps its type after the range check, while the text " 12.5 " comes back as the
      // number 12.5.
      if (value.isInteger()) return value;
      return SqlValue(number);
    }
    case Kind::integer:
    case Kind::flag: {
      qint64 whole = 0;
      bool ok = true;
      if (value.isInteger()) {
        whole = *value.integer();
      } else if (value.isText()) {
        whole = value.text()->trimmed().toLongLong(&ok);
      } else {
        // A value held as a real is refused here, even if it has no fraction.
        ok = false;
      }
      if (!ok || !inRange(static_cast<double>(whole))) refuse(column, value, "a whole number");
      if (kind == Kind::flag && whole != 0 && whole != 1) refuse(column, value, "0 or 1");
      return SqlValue(static_cast<long long>(whole));
    }
    case Kind::any:
      break;
  }
  return value;
}

}  // namespace

// The order of the tests matters: a type containing INT is settled first, so CHARINT is an
// integer. NUMERIC or an empty type matches nothing and gives any, which lets values through
// unchecked.
PulledValueCheck::Kind PulledValueCheck::kindOf(const QString& column, const QString& declaredType) {
  const QString type = declaredType.toUpper();
  if (type.contains(QLatin1String("INT"))) return isFlagName(column) ? Kind::flag : Kind::integer;
  if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")) ||
      type.contains(QLatin1String("CLOB")))
    return Kind::text;
  if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
      type.contains(QLatin1String("DOUB")))
    return Kind::real;
  return Kind::any;
}

PulledValueCheck::PulledValueCheck(Database& db, const QString& table) {
  Database::checkIdentifier(table);
  for (const Row& column : db.query(QStringLiteral("PRAGMA table_info(") + table + QStringLiteral(")"))) {
    const QString name = column.value(QStringLiteral("name")).text().value_or(QString());
    kinds_.insert(name, kindOf(name, column.value(QStringLiteral("type")).text().value_or(QString())));
  }
}

// Columns the local table does not have stay untouched. A refusal part-way leaves earlier columns
// already converted, so a row that threw should not be used further.
void PulledValueCheck::apply(Row& row) const {
  for (const QString& column : row.columns()) {
    const auto kind = kinds_.find(column);
    if (kind == kinds_.end()) continue;
    row.set(column, checked(column, row.value(column), *kind));
  }
}

}  // namespace brumelo
