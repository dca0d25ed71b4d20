#include "features/fixed_expense/data/fixed_expense_data_source.h"

#include <sqlite3.h>

#include <cmath>

#include "core/error.h"
#include "core/saturating_add.h"
#include "core/time_text.h"
#include "data/data_write_observer.h"
#include "data/database.h"
#include "data/database_helper.h"

namespace brumelo {
namespace {

const QString kFixedExpenseTable = QStringLiteral("fixed_expenses");
// The record's columns in the order of its row form, so that a stored row compares equal to it.
const QString kFixedExpenseColumns = QStringLiteral(
    "id, name, amount, payment_day, category_id, is_active, last_registered_month, skipped_months, "
    "is_excluded_from_budget, created_at");

const QString kSelectFixedExpenses =
    QStringLiteral("SELECT ") + kFixedExpenseColumns + QStringLiteral(" FROM fixed_expenses WHERE ");

// Every writer goes through here, so that no row holds a day the month arithmetic cannot place.
void requireValidPaymentDay(const FixedExpense& fixedExpense) {
  if (fixedExpense.paymentDay < 1 || fixedExpense.paymentDay > 31) {
    throw AppException(QStringLiteral("Payment day must be between 1 and 31"));
  }
}

}  // namespace

FixedExpenseDataSource::FixedExpenseDataSource(DatabaseHelper& helper, Clock clock)
    : helper_(helper), clock_(std::move(clock)) {}

Database& FixedExpenseDataSource::db() { return helper_.database(); }

std::vector<FixedExpense> FixedExpenseDataSource::select(const QString& sql) {
  std::vector<FixedExpense> rows;
  db().queryEach(sql, {}, [&](const Row& row) { rows.push_back(FixedExpense::fromMap(row)); });
  return rows;
}

std::vector<FixedExpense> FixedExpenseDataSource::getAll() {
  static const QString sql = kSelectFixedExpenses + QStringLiteral("deleted_at IS NULL ORDER BY created_at DESC");
  return select(sql);
}

// Every dashboard build reads this list, so its text is made once.
const QString& FixedExpenseDataSource::activeOnlySql() {
  static const QString sql =
      kSelectFixedExpenses + QStringLiteral("is_active = 1 AND deleted_at IS NULL ORDER BY payment_day ASC");
  return sql;
}

std::vector<FixedExpense> FixedExpenseDataSource::getActiveOnly() { return select(activeOnlySql()); }

std::vector<FixedExpenseBudgetLine> FixedExpenseDataSource::getActiveBudgetLines() {
  // Today's allowance asks for this on every refresh: the columns are read straight off the
  // statement, their types checked as FixedExpense::fromMap checks them and in the same order,
  // and only the texts the total logs are decoded. Columns as in kFixedExpenseColumns.
  enum Column {
    kId,
    kName,
    kAmount,
    kPaymentDay,
    kCategoryId,
    kIsActive,
    kLastRegistered,
    kSkipped,
    kExcluded,
    kCreated
  };
  std::vector<FixedExpenseBudgetLine> lines;
  db().forEachStatementRow(activeOnlySql(), {}, [&](const StatementRun& run) {
    sqlite3_stmt* statement = run.statement();
    const auto require = [&](int column, const char* name, int type, bool nullable, const char* expected) {
      const int stored = sqlite3_column_type(statement, column);
      if (stored != type && !(nullable && stored == SQLITE_NULL))
        FixedExpense::rejectColumn(QString::fromLatin1(name), expected);
    };
    const auto text = [&](int column) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                               sqlite3_column_bytes(statement, column));
    };
    require(kId, "id", SQLITE_TEXT, false, "text");
    require(kName, "name", SQLITE_TEXT, false, "text");
    require(kAmount, "amount", SQLITE_INTEGER, false, "an integer");
    require(kPaymentDay, "payment_day", SQLITE_INTEGER, false, "an integer");
    require(kCreated, "created_at", SQLITE_INTEGER, false, "an integer");
    require(kIsActive, "is_active", SQLITE_INTEGER, false, "an integer");
    require(kCategoryId, "category_id", SQLITE_TEXT, true, "text or null");
    require(kLastRegistered, "last_registered_month", SQLITE_INTEGER, true, "an integer or null");
    FixedExpenseBudgetLine line;
    line.id = text(kId);
    line.name = text(kName);
    line.amount = sqlite3_column_int64(statement, kAmount);
    line.isActive = sqlite3_column_int64(statement, kIsActive) == 1;
    line.isExcludedFromBudget =
        sqlite3_column_type(statement, kExcluded) == SQLITE_INTEGER && sqlite3_column_int64(statement, kExcluded) == 1;
    // Most rows skip no month; only a stored text can hold any.
    if (sqlite3_column_type(statement, kSkipped) == SQLITE_TEXT)
      line.skippedMonths = FixedExpense::readSkippedMonths(SqlValue(text(kSkipped)));
    lines.push_back(std::move(line));
  });
  return lines;
}

std::optional<FixedExpense> FixedExpenseDataSource::getById(const QString& id) {
  const auto row =
      db().queryFirst(kSelectFixedExpenses + QStringLiteral("id = ? AND deleted_at IS NULL LIMIT 1"), {id});
  if (!row) return std::nullopt;
  return FixedExpense::fromMap(*row);
}

int FixedExpenseDataSource::insert(const FixedExpense& fixedExpense) {
  requireValidPaymentDay(fixedExpense);
  Row row = fixedExpense.toMap();
  row.set(QStringLiteral("updated_at"), formatTimeText(clock_()));
  Transaction transaction(db());
  db().insert(kFixedExpenseTable, row);
  reportWritten(row);
  transaction.commit();
  return 1;
}

int FixedExpenseDataSource::update(const FixedExpense& fixedExpense) {
  requireValidPaymentDay(fixedExpense);
  Row row = fixedExpense.toMap();
  Database& database = db();
  Transaction transaction(database);
  const auto stored = database.queryFirst(kSelectFixedExpenses + QStringLiteral("id = ?"), {fixedExpense.id});
  if (!stored) return 0;
  if (*stored == row) return 1;
  // The edit carries the time it was made, so that a pull weighs it against the other device's
  // change of the same row by when each was made.
  row.set(QStringLiteral("updated_at"), formatTimeText(clock_()));
  const int changed = database.update(kFixedExpenseTable, row, QStringLiteral("id = ?"), {fixedExpense.id});
  if (changed > 0) reportWritten(row);
  transaction.commit();
  return changed;
}

int FixedExpenseDataSource::remove(const QString& id) {
  const QString now = formatTimeText(clock_());
  Database& database = db();
  Transaction transaction(database);
  const int changed = database.execute(
      QStringLiteral("UPDATE fixed_expenses SET deleted_at = ?, updated_at = ? WHERE id = ? AND deleted_at IS NULL"),
      {now, now, id});
  if (changed > 0) {
    // The row stays, deleted: it is marked for upload with its deleted_at until the backend has
    // taken the delete.
    DataWriteObserver& observer = helper_.writeObserver();
    observer.markWritten(database, kFixedExpenseTable, {SqlValue(id)});
    database.afterCommit([&observer, id] { observer.rowDeleted(kFixedExpenseTable, id); });
  }
  transaction.commit();
  return changed;
}

int FixedExpenseDataSource::moveCategory(const QString& fromCategoryId, const QString& toCategoryId) {
  const QString now = formatTimeText(clock_());
  Database& database = db();
  Transaction transaction(database);
  std::vector<QString> ids;
  for (const Row& row :
       database.query(QStringLiteral("SELECT id FROM fixed_expenses WHERE category_id = ? AND deleted_at IS NULL"),
                      {fromCategoryId})) {
    ids.push_back(row.value(QStringLiteral("id")).text().value_or(QString()));
  }
  const int changed = database.execute(
      QStringLiteral("UPDATE fixed_expenses SET category_id = ?, updated_at = ? WHERE category_id = ? AND "
                     "deleted_at IS NULL"),
      {toCategoryId, now, fromCategoryId});
  // The whole stored row goes out, its new time stamp with it.
  for (const QString& id : ids) {
    if (const auto row = database.queryFirst(QStringLiteral("SELECT * FROM fixed_expenses WHERE id = ?"), {id})) {
      reportWritten(*row);
    }
  }
  transaction.commit();
  return changed;
}

qint64 FixedExpenseDataSource::total(const QString& sql) {
  // SQLite's SUM stops with "integer overflow" rather than wrapping, so a total that does not fit
  // reaches the caller as an error.
  const auto row = db().queryFirst(sql);
  if (!row) return 0;
  const SqlValue value = row->value(QStringLiteral("total"));
  if (const auto whole = value.integer()) return *whole;
  // A synced row may hold a real amount, which makes the sum real.
  if (const auto real = value.real()) {
    if (!(std::fabs(*real) < 9.2e18)) {
      throw AppException(QStringLiteral("Fixed expense total does not fit in 64 bits"), FailureCause::other);
    }
    return truncatedAmount(*real);
  }
  return 0;
}

qint64 FixedExpenseDataSource::getTotalActiveAmount() {
  return total(
      QStringLiteral("SELECT SUM(amount) as total FROM fixed_expenses WHERE is_active = 1 AND "
                     "is_excluded_from_budget = 0 AND deleted_at IS NULL"));
}

qint64 FixedExpenseDataSource::getTotalAllActiveAmount() {
  return total(
      QStringLiteral("SELECT SUM(amount) as total FROM fixed_expenses WHERE is_active = 1 AND deleted_at IS NULL"));
}

// Inside the write's transaction: the row is marked for upload with it.
void FixedExpenseDataSource::reportWritten(const Row& row) {
  DataWriteObserver& observer = helper_.writeObserver();
  observer.markWritten(db(), kFixedExpenseTable, {row.value(QStringLiteral("id"))});
  db().afterCommit([&observer, row] { observer.rowWritten(kFixedExpenseTable, row); });
}

}  // namespace brumelo
