/*
 * Reads and saves the summary row of a month. A save runs inside one transaction: it picks up the
 * cloud id of the row it is about to replace, inserts the new row, marks it as written, and queues
 * the observer's report for after the commit.
 */
#include "features/budget/data/monthly_budget_history_data_source.h"

#include <QStringList>

#include "data/database.h"
#include "data/database_helper.h"
#include "data/data_write_observer.h"

namespace brumelo {
namespace {
const QString kMonthlyTable = QStringLiteral("monthly_budget_history");
}

MonthlyBudgetHistoryDataSource::MonthlyBudgetHistoryDataSource(DatabaseHelper& helper) : helper_(helper) {}

std::optional<MonthlyBudgetHistory> MonthlyBudgetHistoryDataSource::getByYearMonth(int year, int month) {
  const auto row = helper_.database().queryFirst(
      QStringLiteral(
          "SELECT * FROM monthly_budget_history WHERE year = ? AND month = ? AND deleted_at IS NULL LIMIT 1"),
      {year, month});
  if (!row) return std::nullopt;
  return MonthlyBudgetHistory::fromMap(*row);
}

qint64 MonthlyBudgetHistoryDataSource::save(const MonthlyBudgetHistory& entry) {
  Database& db = helper_.database();
  Transaction transaction(db);
  Row row = entry.toMap();
  // This has to run before the insert, because INSERT OR REPLACE deletes the month's old row and
  // its cloud id with it.
  const auto previous = db.queryFirst(
      QStringLiteral(
          "SELECT cloud_id FROM monthly_budget_history WHERE year = ? AND month = ? AND cloud_id IS NOT NULL "
          "LIMIT 1"),
      {entry.year, entry.month});
  if (previous) row.set(QStringLiteral("cloud_id"), previous->value(QStringLiteral("cloud_id")));

  // The column names are this record's own, never outside text.
  const QStringList columns = row.columns();
  // The values are bound by position, so they must come in the same order as the column names.
  const SqlArgs values = [&] {
    SqlArgs args;
    for (const auto& [column, value] : row.entries()) args.push_back(value);
    return args;
  }();
  db.execute(QStringLiteral("INSERT OR REPLACE INTO monthly_budget_history (") + columns.join(QStringLiteral(", ")) +
                 QStringLiteral(") VALUES (") +
                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QStringLiteral(")"),
             values);
  // last_insert_rowid() knows only the connection's latest insert, so nothing else may be inserted
  // before this.
  const qint64 id = db.queryFirst(QStringLiteral("SELECT last_insert_rowid() AS id"))
                        ->value(QStringLiteral("id"))
                        .integer()
                        .value_or(0);

  DataWriteObserver& observer = helper_.writeObserver();
  observer.markWritten(db, kMonthlyTable, {SqlValue(id)});
  if (observer.wantsRows()) {
    // Read back from the table because the entry lacks what the database filled in, such as
    // created_at.
    const auto stored = db.queryFirst(QStringLiteral("SELECT * FROM monthly_budget_history WHERE id = ?"), {id});
    if (stored) db.afterCommit([&observer, row = *stored] { observer.rowWritten(kMonthlyTable, row); });
  }
  transaction.commit();
  return id;
}

}  // namespace brumelo
