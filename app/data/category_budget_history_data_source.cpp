/*
 * Stores budget changes as rows that are added over time and works out from them which budget each
 * category had in a given month. Every public method first goes through ensureTable, so the table
 * comes into being on first use. Times are kept as text and compared as text in SQL, which is
 * right only while the stored form sorts in time order.
 */
#include "data/category_budget_history_data_source.h"

#include "core/calendar.h"
#include "core/time_text.h"
#include "data/database.h"
#include "data/database_helper.h"

namespace brumelo {
namespace {
// Used for the existence check and the insert; the SQL statements spell the name out, so a rename
// has to change both.
const QString kHistoryTable = QStringLiteral("category_budget_history");
}

CategoryBudgetHistoryDataSource::CategoryBudgetHistoryDataSource(DatabaseHelper& helper) : helper_(helper) {}

Database& CategoryBudgetHistoryDataSource::ensureTable() {
  Database& db = helper_.database();
  if (!db.tableExists(kHistoryTable)) {
    // One transaction covers the table and its index. It is opened only when the table is absent,
    // so ordinary calls skip it.
    Transaction transaction(db);
    db.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS category_budget_history ("
                       "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "category_id TEXT NOT NULL, "
                       "budget_amount INTEGER, "
                       "created_at TEXT NOT NULL)"));
    db.execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_category_budget_history_category_date "
                       "ON category_budget_history(category_id, created_at DESC)"));
    transaction.commit();
  }
  return db;
}

qint64 CategoryBudgetHistoryDataSource::save(const CategoryBudgetHistoryEntity& entity) {
  ensureTable();
  return helper_.insertAndReport(kHistoryTable, entity.toMap());
}

int CategoryBudgetHistoryDataSource::updateAllDatesTo(const QDateTime& time) {
  return ensureTable().execute(QStringLiteral("UPDATE category_budget_history SET created_at = ?"),
                               {formatTimeText(time)});
}

std::optional<QDateTime> CategoryBudgetHistoryDataSource::getOldestHistoryDate() {
  const auto row = ensureTable().queryFirst(
      QStringLiteral("SELECT MIN(created_at) as oldest FROM category_budget_history WHERE deleted_at IS NULL"));
  const SqlValue oldest = row ? row->value(QStringLiteral("oldest")) : SqlValue();
  // MIN over no live rows still yields one row, holding NULL, so this test is what catches an
  // empty history.
  if (oldest.isNull()) return std::nullopt;
  return parseStoredTime(oldest);
}

bool CategoryBudgetHistoryDataSource::hasAnyHistory() {
  const auto row = ensureTable().queryFirst(
      QStringLiteral("SELECT COUNT(*) as count FROM category_budget_history WHERE deleted_at IS NULL"));
  return row && row->value(QStringLiteral("count")).integer().value_or(0) > 0;
}

QHash<QString, std::optional<qint64>> CategoryBudgetHistoryDataSource::getBudgetsForMonth(int year, int month) {
  Database& db = ensureTable();
  // Day 0 of the following month is the last day of the month asked for: 2024 and 2 give 29
  // February 2024, 23:59:59.
  const QString bound = formatTimeText(calendar::localDateTime(year, month + 1, 0, 23, 59, 59));
  // The inner query finds each category's newest live time up to the bound, and the join fetches
  // the amount stored at that time. With 500 set on 10 January and 700 on 2 March, February gives
  // 500. The outer query tests deleted_at again because a deleted row may share its time with a
  // live one.
  const auto rows = db.query(
      QStringLiteral("SELECT h.category_id, h.budget_amount FROM category_budget_history h "
                     "INNER JOIN (SELECT category_id, MAX(created_at) as max_created FROM category_budget_history "
                     "WHERE deleted_at IS NULL AND created_at <= ? GROUP BY category_id) latest "
                     "ON h.category_id = latest.category_id AND h.created_at = latest.max_created "
                     "WHERE h.deleted_at IS NULL ORDER BY h.id ASC"),
      {bound});
  // Rows of one category with the same newest time (the start-up repair moves every row to one
  // date) are read in id order, so the greatest id wins.
  QHash<QString, std::optional<qint64>> budgets;
  for (const Row& row : rows) {
    // A later insert replaces an earlier one with the same key. A cleared budget keeps its key
    // with an absent amount, which differs from a category without history.
    budgets.insert(row.value(QStringLiteral("category_id")).text().value_or(QString()),
                   row.value(QStringLiteral("budget_amount")).integer());
  }
  return budgets;
}

}  // namespace brumelo
