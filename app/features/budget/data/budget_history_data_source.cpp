/*
 * Adds entries to the budget history and finds the one in force on a day. A month's lookup is
 * turned into a lookup for its last day, so both share one query.
 */
#include "features/budget/data/budget_history_data_source.h"

#include "core/calendar.h"
#include "core/time_text.h"
#include "data/database.h"
#include "data/database_helper.h"

namespace brumelo {

BudgetHistoryDataSource::BudgetHistoryDataSource(DatabaseHelper& helper) : helper_(helper) {}

qint64 BudgetHistoryDataSource::save(const BudgetHistoryEntity& entry) {
  return helper_.insertAndReport(QStringLiteral("budget_history"), entry.toMap());
}

std::optional<BudgetHistoryEntity> BudgetHistoryDataSource::getBudgetForMonth(int year, int month) {
  // Day 0 of the next month is the month's last day, December included.
  return getBudgetAtDate(calendar::localDateTime(year, month + 1, 0));
}

std::optional<BudgetHistoryEntity> BudgetHistoryDataSource::getBudgetAtDate(const QDateTime& date) {
  // The day is taken in local time, as the stored texts are local: 20:00 UTC on 31 March is
  // already 1 April at UTC+9. The time of day is dropped, so an entry made at 18:00 counts for a
  // date given as 09:00.
  const QDate day = date.toLocalTime().date();
  const QDateTime bound = calendar::localDateTime(day.year(), day.month(), day.day(), 23, 59, 59);
  const auto row = helper_.database().queryFirst(
      QStringLiteral("SELECT * FROM budget_history WHERE created_at <= ? AND deleted_at IS NULL "
                     "ORDER BY created_at DESC, id DESC LIMIT 1"),
      {formatTimeText(bound)});
  if (!row) return std::nullopt;
  return BudgetHistoryEntity::fromMap(*row);
}

}  // namespace brumelo
