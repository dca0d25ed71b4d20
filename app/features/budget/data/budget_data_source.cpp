/*
 * Reads and writes budget rows and tells the write observer about each change. A write opens a
 * transaction, changes the row, marks it through reportAfterCommit() and commits; the observer's
 * singletonWritten runs only after that commit. Rows are built by BudgetEntity, with the time
 * taken from the injected clock.
 */
#include "features/budget/data/budget_data_source.h"

#include "core/time_text.h"
#include "data/database.h"
#include "data/database_helper.h"
#include "data/data_write_observer.h"

namespace brumelo {
namespace {

const QString kBudgetsTable = QStringLiteral("budgets");

// Inside the write's transaction: the settings are marked for upload with it.
void reportAfterCommit(DatabaseHelper& helper, Database& db, Row row) {
  DataWriteObserver& observer = helper.writeObserver();
  observer.markWritten(db, kBudgetsTable, {row.value(QStringLiteral("id"))});
  db.afterCommit([&observer, row = std::move(row)] { observer.singletonWritten(row); });
}

}  // namespace

BudgetDataSource::BudgetDataSource(DatabaseHelper& helper, Clock clock) : helper_(helper), clock_(std::move(clock)) {}

std::optional<BudgetEntity> BudgetDataSource::getCurrent() {
  const auto row = helper_.database().queryFirst(
      QStringLiteral("SELECT * FROM budgets WHERE deleted_at IS NULL ORDER BY id DESC LIMIT 1"));
  if (!row) return std::nullopt;
  return BudgetEntity::fromMap(*row);
}

qint64 BudgetDataSource::insert(const BudgetEntity& budget) {
  Database& db = helper_.database();
  Transaction transaction(db);
  const QDateTime now = clock_();
  Row row = budget.toMap(now);
  // Replaces any creation time the budget carried; one reading of the clock serves both columns.
  row.set(QStringLiteral("created_at"), formatTimeText(now));
  const qint64 id = db.insert(kBudgetsTable, row);
  // The id is known only after the insert, and the report needs it.
  row.set(QStringLiteral("id"), id);
  reportAfterCommit(helper_, db, std::move(row));
  transaction.commit();
  return id;
}

int BudgetDataSource::update(const BudgetEntity& budget) {
  if (!budget.id) return 0;
  Database& db = helper_.database();
  Transaction transaction(db);
  Row row = budget.toMap(clock_());
  const int changed = db.update(kBudgetsTable, row, QStringLiteral("id = ?"), {*budget.id});
  // Nothing to mirror when no row has that id.
  if (changed > 0) {
    row.set(QStringLiteral("id"), *budget.id);
    reportAfterCommit(helper_, db, row);
  }
  transaction.commit();
  return changed;
}

}  // namespace brumelo
