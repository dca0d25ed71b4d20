/*
 * Queries the live rows of no_spend_days and turns them into entities, keeping the order the SQL
 * gives.
 */
#include "features/challenge/data/no_spend_day_data_source.h"

#include "core/calendar.h"
#include "data/database.h"
#include "data/database_helper.h"

namespace brumelo {
namespace {

// One malformed row makes fromMap throw, so the whole call fails and no partial list is returned.
std::vector<NoSpendDayEntity> noSpendDays(const std::vector<Row>& rows) {
  std::vector<NoSpendDayEntity> days;
  days.reserve(rows.size());
  for (const Row& row : rows) days.push_back(NoSpendDayEntity::fromMap(row));
  return days;
}

}  // namespace

// Only a reference is kept, so the helper must outlive this object.
NoSpendDayDataSource::NoSpendDayDataSource(DatabaseHelper& helper) : helper_(helper) {}

std::vector<NoSpendDayEntity> NoSpendDayDataSource::getAll() {
  return noSpendDays(helper_.database().query(
      QStringLiteral("SELECT * FROM no_spend_days WHERE deleted_at IS NULL ORDER BY date DESC")));
}

std::vector<NoSpendDayEntity> NoSpendDayDataSource::getByMonth(int year, int month) {
  const QDateTime start = calendar::localDateTime(year, month, 1);
  // Day 0 of the following month is the last day of this one: for month 2 of 2024, day 0 of month
  // 3 is 29 February.
  const QDateTime end = calendar::localDateTime(year, month + 1, 0, 23, 59, 59);
  return noSpendDays(helper_.database().query(
      QStringLiteral("SELECT * FROM no_spend_days WHERE date >= ? AND date <= ? AND deleted_at IS NULL "
                     "ORDER BY date ASC"),
      {start.toMSecsSinceEpoch(), end.toMSecsSinceEpoch()}));
}

}  // namespace brumelo
