/*
 * Builds a no-spend day from a database row and gives it text, equality and a hash. Equality and
 * hash cover the same four fields and must be changed together.
 */
#include "features/challenge/data/no_spend_day_entity.h"

#include <QHashFunctions>

#include "core/record_value.h"
#include "features/challenge/data/challenge_row_values.h"

namespace brumelo {

NoSpendDayEntity NoSpendDayEntity::fromMap(const Row& row) {
  NoSpendDayEntity day;
  day.id = challenge::optionalInteger(row, QStringLiteral("id"));
  // The one required column: a NULL date throws, while a NULL id or created_at stays empty and a
  // NULL daily_budget_saved becomes 0.
  day.date = QDateTime::fromMSecsSinceEpoch(challenge::requiredInteger(row, QStringLiteral("date")), Qt::LocalTime);
  day.dailyBudgetSaved = challenge::optionalInteger(row, QStringLiteral("daily_budget_saved")).value_or(0);
  day.createdAt = challenge::optionalTimeText(row, QStringLiteral("created_at"));
  return day;
}

QString NoSpendDayEntity::toString() const {
  using record::text;
  return QStringLiteral("NoSpendDayEntity(id: ") + text(id) + QStringLiteral(", date: ") + text(date) +
         QStringLiteral(", dailyBudgetSaved: ") + text(dailyBudgetSaved) + QStringLiteral(", createdAt: ") +
         text(createdAt) + QStringLiteral(")");
}

bool NoSpendDayEntity::operator==(const NoSpendDayEntity& o) const {
  return id == o.id && record::sameTime(date, o.date) && dailyBudgetSaved == o.dailyBudgetSaved &&
         record::sameTime(createdAt, o.createdAt);
}

size_t qHash(const NoSpendDayEntity& v, size_t seed) {
  QtPrivate::QHashCombine combine;
  // Mixing in whether an id is present keeps a missing id apart from the id 0, which value_or(0)
  // alone would make the same.
  seed = combine(seed, v.id.has_value());
  seed = combine(seed, v.id.value_or(0));
  seed = record::timeHash(v.date, seed);
  seed = combine(seed, v.dailyBudgetSaved);
  return record::timeHash(v.createdAt, seed);
}

}  // namespace brumelo
