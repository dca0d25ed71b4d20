#include "features/expense/data/expense_data_source.h"

#include <sqlite3.h>

#include <QUuid>
#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/saturating_add.h"
#include "core/text_intern.h"
#include "core/time_text.h"
#include "data/database.h"
#include "data/database_helper.h"
#include "data/data_write_observer.h"
#include "data/expense_schema.h"
#include "data/shown_categories.h"
#include "features/expense/data/expense_statement_reader.h"

namespace brumelo {
namespace {

const QString kExpenseTable = QStringLiteral("expenses");
const QString kNewestFirst = QStringLiteral("date DESC, id DESC");
qint64 dayStartMillis(const QDate& date) { return startOfLocalDay(date).toMSecsSinceEpoch(); }

QDate localDayOf(const QDateTime& time) { return time.toLocalTime().date(); }

Row insertRow(const Expense& expense, const QString& stamp);

// The text of a column that holds few distinct values (category ids), decoded once per value: a
// read of tens of thousands of rows then shares a handful of QStrings.
// The column's text, decoded once per distinct value; an empty text for NULL.
QString internedColumnText(TextIntern& texts, sqlite3_stmt* statement, int column) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (!bytes) return {};
  return texts.text(QByteArrayView(bytes, sqlite3_column_bytes(statement, column)));
}

QString expenseColumnText(sqlite3_stmt* statement, int column) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column));
}

[[noreturn]] void badExportColumn(const char* column, const char* expected) {
  throw AppException(QStringLiteral("Column %1 is not %2").arg(QLatin1String(column), QLatin1String(expected)));
}

}  // namespace

QString newCloudId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

qint64 sumRoundedAmounts(const std::vector<Expense>& expenses) {
  qint64 sum = 0;
  for (const Expense& e : expenses) sum = saturatingAdd(sum, roundedAmount(e.amount));
  return sum;
}

ExpenseDataSource::ExpenseDataSource(DatabaseHelper& helper, Clock clock) : helper_(helper), clock_(std::move(clock)) {}

Database& ExpenseDataSource::db() { return helper_.database(); }

QCoro::Task<> ExpenseDataSource::writeTurn() { return db().writeTurn(); }

QString ExpenseDataSource::now() const { return formatTimeText(clock_()); }

std::vector<Expense> ExpenseDataSource::select(const QString& where, const SqlArgs& args, const QString& orderBy,
                                               Unreadable unreadable) {
  QString sql = QStringLiteral("SELECT ") + expenseColumns() + QStringLiteral(" FROM expenses WHERE ") + where;
  if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
  std::vector<Expense> expenses;
  ExpenseStatementReader reader;
  db().forEachStatementRow(sql, args, [&](const StatementRun& run) {
    Expense expense = reader.read(run);
    if (expense.isUnreadable && unreadable == Unreadable::leftOut) return;
    expenses.push_back(std::move(expense));
  });
  return expenses;
}

std::vector<Expense> ExpenseDataSource::getAll() {
  return select(QStringLiteral("deleted_at IS NULL"), {}, kNewestFirst);
}

std::vector<ExpenseExportRow> ExpenseDataSource::getExportRows() {
  // An export reads every row: straight off the statement, with the type checks that reading the
  // record would make of these columns.
  std::vector<ExpenseExportRow> rows;
  TextIntern categoryIds;
  db().forEachStatementRow(
      QStringLiteral("SELECT date, amount, categoryId, store, memo FROM expenses WHERE deleted_at IS NULL ORDER BY ") +
          kNewestFirst,
      {}, [&](const StatementRun& run) {
        sqlite3_stmt* statement = run.statement();
        ExpenseExportRow row;
        if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER) badExportColumn("date", "an integer");
        row.date = sqlite3_column_int64(statement, 0);
        const int amountType = sqlite3_column_type(statement, 1);
        if (amountType != SQLITE_INTEGER && amountType != SQLITE_FLOAT) badExportColumn("amount", "a number");
        row.amount = sqlite3_column_double(statement, 1);
        switch (sqlite3_column_type(statement, 2)) {
          case SQLITE_NULL:
            row.categoryId = QStringLiteral("other");
            break;
          case SQLITE_TEXT:
            row.categoryId = internedColumnText(categoryIds, statement, 2);
            break;
          default:
            badExportColumn("categoryId", "text or null");
        }
        if (sqlite3_column_type(statement, 3) != SQLITE_TEXT) badExportColumn("store", "text");
        row.store = expenseColumnText(statement, 3);
        switch (sqlite3_column_type(statement, 4)) {
          case SQLITE_NULL:
            break;
          case SQLITE_TEXT:
            row.memo = expenseColumnText(statement, 4);
            break;
          default:
            badExportColumn("memo", "text or null");
        }
        rows.push_back(std::move(row));
      });
  return rows;
}

std::optional<Expense> ExpenseDataSource::getById(qint64 id) {
  const auto row =
      db().queryFirst(QStringLiteral("SELECT * FROM expenses WHERE id = ? AND deleted_at IS NULL LIMIT 1"), {id});
  const QString prefix = QStringLiteral("[ExpenseDS] getById(") + QString::number(id) + QStringLiteral(")");
  if (!row) {
    logLine(lcExpenseDataSource(), prefix + QStringLiteral(": not found"));
    return std::nullopt;
  }
  logLine(lcExpenseDataSource(), prefix + QStringLiteral(" RAW: is_fixed_expense=") +
                                     row->value(QStringLiteral("is_fixed_expense")).toDisplayText() +
                                     QStringLiteral(", fixed_expense_id=") +
                                     row->value(QStringLiteral("fixed_expense_id")).toDisplayText());
  Expense expense = Expense::fromMap(*row);
  logLine(lcExpenseDataSource(), prefix + QStringLiteral(" PARSED: isFixedExpense=") +
                                     (expense.isFixedExpense ? QStringLiteral("true") : QStringLiteral("false")) +
                                     QStringLiteral(", fixedExpenseId=") +
                                     expense.fixedExpenseId.value_or(QStringLiteral("null")));
  return expense;
}

std::vector<Expense> ExpenseDataSource::getByDate(const QDateTime& date) {
  const QDate day = localDayOf(date);
  return select(QStringLiteral("date >= ? AND date < ? AND deleted_at IS NULL"),
                {dayStartMillis(day), dayStartMillis(day.addDays(1))}, kNewestFirst);
}

std::vector<Expense> ExpenseDataSource::getByDateRange(const QDateTime& start, const QDateTime& end,
                                                       Unreadable unreadable) {
  return select(QStringLiteral("date >= ? AND date < ? AND deleted_at IS NULL"),
                {dayStartMillis(localDayOf(start)), dayStartMillis(localDayOf(end).addDays(1))}, kNewestFirst,
                unreadable);
}

std::vector<Expense> ExpenseDataSource::getFixedExpensePaymentsByDateRange(const QDateTime& start,
                                                                          const QDateTime& end) {
  // A month holds thousands of records and a handful of such payments. The index's condition keeps
  // every row whose flag the record reader reads as set, and a few it reads as unset, dropped here.
  std::vector<Expense> payments = select(
      QStringLiteral("id IN (SELECT id FROM expenses WHERE date >= ? AND date < ? AND deleted_at IS NULL AND "
                     "is_fixed_expense <> 0)"),
      {dayStartMillis(localDayOf(start)), dayStartMillis(localDayOf(end).addDays(1))}, QString());
  std::erase_if(payments, [](const Expense& e) { return !e.isFixedExpense; });
  return payments;
}

int ExpenseDataSource::countUnreadableByDateRange(const QDateTime& start, const QDateTime& end) {
  // The condition is the one of the ledger's partial index, so the count reads only such rows.
  static const QString sql =
      QStringLiteral("SELECT COUNT(*) AS n FROM expenses WHERE date >= ? AND date < ? AND deleted_at IS NULL AND ") +
      schema::unreadableExpenseCondition();
  const auto row = db().queryFirst(sql, {dayStartMillis(localDayOf(start)), dayStartMillis(localDayOf(end).addDays(1))});
  return row ? static_cast<int>(row->value(QStringLiteral("n")).integer().value_or(0)) : 0;
}

bool ExpenseDataSource::hasAnyByDateRange(const QDateTime& start, const QDateTime& end) {
  const auto row = db().queryFirst(
      QStringLiteral("SELECT EXISTS (SELECT 1 FROM expenses WHERE date >= ? AND date < ? AND deleted_at IS NULL) "
                     "AS found"),
      {dayStartMillis(localDayOf(start)), dayStartMillis(localDayOf(end).addDays(1))});
  return row && row->value(QStringLiteral("found")).integer().value_or(0) == 1;
}

std::vector<ExpenseSpendingRow> ExpenseDataSource::getSpendingRowsByDateRange(const QDateTime& start,
                                                                              const QDateTime& end) {
  return spendingRows(QString(), {dayStartMillis(localDayOf(start)), dayStartMillis(localDayOf(end).addDays(1))},
                      ShownCategories::read(db()));
}

std::vector<ExpenseSpendingRow> ExpenseDataSource::getCategorySpendingRowsByDateRange(const QString& categoryId,
                                                                                      const QDateTime& start,
                                                                                      const QDateTime& end) {
  const SqlArgs days{dayStartMillis(localDayOf(start)), dayStartMillis(localDayOf(end).addDays(1))};
  const ShownCategories shown = ShownCategories::read(db());
  if (!shown.isOther(categoryId)) {
    SqlArgs args = days;
    args.emplace_back(categoryId);
    return spendingRows(QStringLiteral(" AND categoryId = ?"), args, shown);
  }
  std::vector<ExpenseSpendingRow> rows = spendingRows(QString(), days, shown);
  std::erase_if(rows, [](const ExpenseSpendingRow& row) { return row.categoryId != QLatin1String(Category::kOtherId); });
  return rows;
}

std::vector<ExpenseDatedAmount> ExpenseDataSource::getCategoryAmountsByDateRange(const QString& categoryId,
                                                                                 const QDateTime& start,
                                                                                 const QDateTime& end) {
  std::vector<ExpenseDatedAmount> rows;
  const ShownCategories shown = ShownCategories::read(db());
  const bool other = shown.isOther(categoryId);
  // 기타 gathers the rows of every category that is gone: the range's rows, each one's category looked at.
  TextIntern shownIds([&shown](const QString& id) { return shown.idOf(id); });
  SqlArgs args{dayStartMillis(localDayOf(start)), dayStartMillis(localDayOf(end).addDays(1))};
  if (!other) args.emplace_back(categoryId);
  db().forEachStatementRow(
      QStringLiteral("SELECT date, CAST(amount AS INTEGER), amount, categoryId FROM expenses "
                     "WHERE date >= ? AND date < ? AND deleted_at IS NULL") +
          (other ? QString() : QStringLiteral(" AND categoryId = ?")) + QStringLiteral(" ORDER BY ") + kNewestFirst,
      args, [&](const StatementRun& run) {
        sqlite3_stmt* statement = run.statement();
        const int amountType = sqlite3_column_type(statement, 2);  // before any column is converted
        // A row whose amount is no number counts in no sum.
        if (amountType != SQLITE_INTEGER && amountType != SQLITE_FLOAT) return;
        if (other && internedColumnText(shownIds, statement, 3) != QLatin1String(Category::kOtherId)) return;
        rows.push_back({sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1)});
      });
  return rows;
}

std::vector<ExpenseSpendingRow> ExpenseDataSource::spendingRows(const QString& extraCondition, const SqlArgs& args,
                                                                const ShownCategories& shown) {
  // A year holds tens of thousands of rows: read the columns straight off the statement, and share
  // one QString per category id instead of decoding (and placing) the same few ids again for every row.
  std::vector<ExpenseSpendingRow> rows;
  TextIntern categoryIds([&shown](const QString& id) { return shown.idOf(id); });
  db().forEachStatementRow(
      QStringLiteral("SELECT id, date, CAST(amount AS INTEGER), categoryId, is_excluded_from_budget = 1, amount, "
                     "is_fixed_expense = 1 FROM expenses WHERE date >= ? AND date < ? AND deleted_at IS NULL") +
          extraCondition + QStringLiteral(" ORDER BY ") + kNewestFirst,
      args, [&](const StatementRun& run) {
        sqlite3_stmt* statement = run.statement();
        // A row whose amount is no number (stored by an older pull) is left out of the sums, as the
        // record reads leave it out. The stored type is read off the statement before any column of
        // the row is converted.
        const int amountType = sqlite3_column_type(statement, 5);
        if (amountType != SQLITE_INTEGER && amountType != SQLITE_FLOAT) return;
        ExpenseSpendingRow row;
        row.id = sqlite3_column_int64(statement, 0);
        row.date = sqlite3_column_int64(statement, 1);
        row.amount = sqlite3_column_int64(statement, 2);
        row.categoryId = internedColumnText(categoryIds, statement, 3);
        row.isExcludedFromBudget = sqlite3_column_int(statement, 4) == 1;
        row.exactAmount = sqlite3_column_double(statement, 5);
        row.isFixedExpense = sqlite3_column_int(statement, 6) == 1;
        rows.push_back(std::move(row));
      });
  return rows;
}

std::vector<ExpenseCategorySpanSum> ExpenseDataSource::getBudgetSpendingByCategoryAndSpan(
    const std::vector<qint64>& bounds) {
  std::vector<ExpenseCategorySpanSum> sums;
  if (bounds.size() < 2) return sums;
  // Newest first through the covering spending index, as the spending rows are read: the first row
  // of a span and category is its newest, and the spans come from the last to the first.
  static const QString sql = QStringLiteral(
      "SELECT id, date, CAST(amount AS INTEGER), categoryId, is_excluded_from_budget = 1, amount "
      "FROM expenses WHERE date >= ? AND date < ? AND deleted_at IS NULL ORDER BY ") +
                             kNewestFirst;
  // The category ids met so far, as stored, each with the category it is shown under; and those
  // categories, each with its sum of the current span.
  struct Seen {
    QByteArray id;  // empty for NULL, as the spending rows read it
    int shownAs = 0;  // index into `shownIds`
  };
  struct Shown {
    QString id;
    int sum = -1;  // index into `sums` for the current span, -1 when none yet
  };
  const ShownCategories shown = ShownCategories::read(db());
  std::vector<Seen> seen;
  std::vector<Shown> shownIds;
  int span = static_cast<int>(bounds.size()) - 2;
  db().forEachStatementRow(sql, {bounds.front(), bounds.back()}, [&](const StatementRun& run) {
    sqlite3_stmt* statement = run.statement();
    // A row whose amount is no number counts in no sum (the type is read before any conversion).
    const int amountType = sqlite3_column_type(statement, 5);
    if (amountType != SQLITE_INTEGER && amountType != SQLITE_FLOAT) return;
    if (sqlite3_column_int(statement, 4) == 1) return;
    const qint64 date = sqlite3_column_int64(statement, 1);
    if (date < bounds[static_cast<size_t>(span)]) {
      while (span > 0 && date < bounds[static_cast<size_t>(span)]) --span;
      for (Shown& category : shownIds) category.sum = -1;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
    const QByteArrayView id(text, sqlite3_column_bytes(statement, 3));
    auto stored =
        std::find_if(seen.begin(), seen.end(), [&](const Seen& known) { return QByteArrayView(known.id) == id; });
    if (stored == seen.end()) {
      const QString shownId = shown.idOf(QString::fromUtf8(id));
      auto place = std::find_if(shownIds.begin(), shownIds.end(), [&](const Shown& s) { return s.id == shownId; });
      if (place == shownIds.end()) place = shownIds.insert(shownIds.end(), Shown{shownId, -1});
      stored = seen.insert(seen.end(), Seen{id.toByteArray(), static_cast<int>(place - shownIds.begin())});
    }
    Shown& category = shownIds[static_cast<size_t>(stored->shownAs)];
    if (category.sum < 0) {
      category.sum = static_cast<int>(sums.size());
      sums.push_back({span, category.id, 0, date, sqlite3_column_int64(statement, 0)});
    }
    ExpenseCategorySpanSum& sum = sums[static_cast<size_t>(category.sum)];
    sum.amount = saturatingAdd(sum.amount, sqlite3_column_int64(statement, 2));
  });
  return sums;
}

std::vector<Expense> ExpenseDataSource::getByCategoryId(const QString& categoryId) {
  return select(QStringLiteral("categoryId = ? AND deleted_at IS NULL"), {categoryId}, kNewestFirst);
}

std::vector<Expense> ExpenseDataSource::getByInstallmentGroupId(const QString& groupId) {
  return select(QStringLiteral("installment_group_id = ? AND deleted_at IS NULL"), {groupId},
                QStringLiteral("installment_current ASC"));
}

std::vector<Expense> ExpenseDataSource::getInstallmentsForMonth(int year, int month) {
  const QDate first(year, month, 1);
  return select(QStringLiteral("is_installment = 1 AND date >= ? AND date < ? AND deleted_at IS NULL"),
                {dayStartMillis(first), dayStartMillis(first.addMonths(1))}, QStringLiteral("date ASC"));
}

std::vector<Expense> ExpenseDataSource::getCurrentMonthExpenses() {
  const QDate today = localDayOf(clock_());
  const QDate first(today.year(), today.month(), 1);
  const QDate last = first.addMonths(1).addDays(-1);
  return getByDateRange(startOfLocalDay(first), startOfLocalDay(last));
}

std::vector<Expense> ExpenseDataSource::getTodayExpenses() { return getByDate(clock_()); }

std::optional<ExpenseDateRange> ExpenseDataSource::getExpenseDateRange() {
  // Each end read off the date index where it starts: MIN() and MAX() beside the deleted_at test
  // would scan every row.
  const auto end = [this](const QString& order) {
    const auto row = db().queryFirst(
        QStringLiteral("SELECT date FROM expenses WHERE date IS NOT NULL AND deleted_at IS NULL ORDER BY date ") +
        order + QStringLiteral(" LIMIT 1"));
    return row ? row->value(QStringLiteral("date")).integer() : std::nullopt;
  };
  const auto minDate = end(QStringLiteral("ASC"));
  const auto maxDate = end(QStringLiteral("DESC"));
  if (!minDate || !maxDate) return std::nullopt;
  return ExpenseDateRange{QDateTime::fromMSecsSinceEpoch(*maxDate, Qt::LocalTime),
                          QDateTime::fromMSecsSinceEpoch(*minDate, Qt::LocalTime)};
}

// The dashboard asks for these three sums on every refresh, one after another. They are worked out
// together in one aggregate over the month and kept until the next write on the connection (the
// process's only one to the ledger) or the next day. round() in SQLite takes halves away from zero,
// as sumRoundedAmounts does; a row that the record reader would refuse (an amount that is no
// number, a flag that is no integer) is left out of them, as the record reads leave it out.
const ExpenseDataSource::SpendingSums& ExpenseDataSource::spendingSums() {
  const QDate today = localDayOf(clock_());
  sqlite3* handle = db().handle();
  const qint64 changes = sqlite3_total_changes64(handle);
  if (sums_ && sums_->day == today && sums_->connection == handle && sums_->changes == changes) return *sums_;

  // One pass over the month's rows through the covering index. The types are checked here, off
  // the statement, rather than in SQL, where a typeof() per column and row costs as much as the
  // sums themselves; each row is rounded by SQLite and the sums overflow as SQLite's SUM does.
  // Whether a row is today's is decided here too, from its date (a number within the month, which
  // a double holds exactly), which costs less than the comparison in SQL.
  static const QString sql = QStringLiteral(
      "SELECT date, CAST(round(amount) AS INTEGER), amount, is_fixed_expense, is_excluded_from_budget "
      "FROM expenses WHERE date >= ? AND date < ? AND deleted_at IS NULL");
  const QDate first(today.year(), today.month(), 1);
  const auto todayStart = static_cast<double>(dayStartMillis(today));
  const auto todayEnd = static_cast<double>(dayStartMillis(today.addDays(1)));
  SpendingSums sums{today, handle, changes};
  const auto isIntegerOrNull = [](int type) { return type == SQLITE_INTEGER || type == SQLITE_NULL; };
  // A flag is set when it equals 1 as SQL compares: text and blobs never do.
  const auto isSet = [](sqlite3_stmt* statement, int column, int type) {
    if (type == SQLITE_INTEGER) return sqlite3_column_int64(statement, column) == 1;
    return type == SQLITE_FLOAT && sqlite3_column_double(statement, column) == 1.0;
  };
  db().forEachStatementRow(sql, {dayStartMillis(first), dayStartMillis(first.addMonths(1))},
                           [&](const StatementRun& run) {
                             sqlite3_stmt* statement = run.statement();
                             const double date = sqlite3_column_double(statement, 0);
                             const bool isToday = date >= todayStart && date < todayEnd;
                             const int amountType = sqlite3_column_type(statement, 2);
                             const int fixedType = sqlite3_column_type(statement, 3);
                             const int excludedType = sqlite3_column_type(statement, 4);
                             if ((amountType != SQLITE_INTEGER && amountType != SQLITE_FLOAT) ||
                                 !isIntegerOrNull(fixedType) || !isIntegerOrNull(excludedType)) {
                               return;
                             }
                             if (isSet(statement, 4, excludedType)) return;
                             const qint64 amount = sqlite3_column_int64(statement, 1);
                             if (isSet(statement, 3, fixedType)) {
                               addAsLedgerSum(sums.monthFixed, amount);
                               return;
                             }
                             addAsLedgerSum(sums.monthLiving, amount);
                             if (isToday) addAsLedgerSum(sums.todayLiving, amount);
                           });
  sums_ = sums;
  return *sums_;
}

qint64 ExpenseDataSource::getCurrentMonthFixedExpenseSpent() { return spendingSums().monthFixed; }

qint64 ExpenseDataSource::getCurrentMonthLivingExpenseSpent() { return spendingSums().monthLiving; }

qint64 ExpenseDataSource::getTodayLivingExpenseSpent() { return spendingSums().todayLiving; }

qint64 ExpenseDataSource::insert(const Expense& expense) {
  Database& database = db();
  Transaction transaction(database);
  Row row = insertRow(expense, now());
  const qint64 id = database.insert(kExpenseTable, row);
  row.set(QStringLiteral("id"), id);
  reportWritten({std::move(row)});
  transaction.commit();
  return id;
}

namespace {
// The row an insert writes: the row form without id, both times stamped, and the cloud id in the
// insert itself, so that a delete that comes before the first push finishes still names the same
// backend row.
Row insertRow(const Expense& expense, const QString& stamp) {
  Row row = expense.toMap();
  row.remove(QStringLiteral("id"));
  row.set(QStringLiteral("created_at"), stamp);
  row.set(QStringLiteral("updated_at"), stamp);
  row.set(QStringLiteral("cloud_id"), newCloudId());
  return row;
}
}  // namespace

std::vector<qint64> ExpenseDataSource::insertAll(const std::vector<Expense>& expenses) {
  if (expenses.empty()) return {};
  const QString stamp = now();
  Database& database = db();
  std::vector<qint64> ids;
  std::vector<Row> inserted;
  ids.reserve(expenses.size());
  inserted.reserve(expenses.size());
  Transaction transaction(database);
  std::optional<PreparedInsert> statement;
  for (const Expense& expense : expenses) {
    Row row = insertRow(expense, stamp);
    if (!statement) statement.emplace(database, kExpenseTable, row.columns());
    const qint64 id = statement->run(row);
    row.set(QStringLiteral("id"), id);
    ids.push_back(id);
    inserted.push_back(std::move(row));
  }
  reportWritten(std::move(inserted));
  transaction.commit();
  return ids;
}

int ExpenseDataSource::update(const Expense& expense) {
  if (!expense.id) return 0;
  Row row = expense.toMap();
  row.set(QStringLiteral("updated_at"), now());
  // A record read without a creation time keeps the stored one instead of failing on NOT NULL.
  if (row.value(QStringLiteral("created_at")).isNull()) row.remove(QStringLiteral("created_at"));
  Database& database = db();
  Transaction transaction(database);
  // A row deleted meanwhile (by a sync, for one) stays deleted and unchanged: the caller learns
  // that nothing was updated instead of writing an edit nobody will see.
  const int changed =
      database.update(kExpenseTable, row, QStringLiteral("id = ? AND deleted_at IS NULL"), {*expense.id});
  reportWritten(
      database.query(QStringLiteral("SELECT * FROM expenses WHERE id = ? AND deleted_at IS NULL"), {*expense.id}));
  transaction.commit();
  return changed;
}

int ExpenseDataSource::remove(qint64 id) {
  Database& database = db();
  Transaction transaction(database);
  const auto existing = database.queryFirst(QStringLiteral("SELECT cloud_id FROM expenses WHERE id = ?"), {id});
  QString cloudId = existing ? existing->value(QStringLiteral("cloud_id")).text().value_or(QString()) : QString();
  if (cloudId.isEmpty()) cloudId = newCloudId();
  const QString stamp = now();
  const int changed = database.execute(
      QStringLiteral(
          "UPDATE expenses SET deleted_at = ?, cloud_id = ?, updated_at = ? WHERE id = ? AND deleted_at IS NULL"),
      {stamp, cloudId, stamp, id});
  reportDeleted({{id, cloudId}});
  transaction.commit();
  return changed;
}

// Inside the write's transaction: the rows are marked for upload with it.
void ExpenseDataSource::reportWritten(std::vector<Row> rows) {
  if (rows.empty()) return;
  DataWriteObserver& observer = helper_.writeObserver();
  markForUpload(rows);
  db().afterCommit([&observer, rows = std::move(rows)] {
    for (const Row& row : rows) observer.rowWritten(kExpenseTable, row);
  });
}

// Inside the delete's transaction: a deleted expense stays in the ledger, marked for upload with
// its deleted_at until the backend has taken the delete.
void ExpenseDataSource::reportDeleted(std::vector<std::pair<qint64, QString>> rows) {
  if (rows.empty()) return;
  DataWriteObserver& observer = helper_.writeObserver();
  SqlArgs ids;
  ids.reserve(rows.size());
  for (const auto& [id, cloudId] : rows) ids.emplace_back(id);
  observer.markWritten(db(), kExpenseTable, ids);
  db().afterCommit([&observer, rows = std::move(rows)] {
    for (const auto& [id, cloudId] : rows) observer.rowDeleted(kExpenseTable, id, cloudId);
  });
}

void ExpenseDataSource::markForUpload(const std::vector<Row>& rows) {
  SqlArgs ids;
  ids.reserve(rows.size());
  for (const Row& row : rows) ids.push_back(row.value(QStringLiteral("id")));
  helper_.writeObserver().markWritten(db(), kExpenseTable, ids);
}

std::vector<qint64> ExpenseDataSource::liveIdsWhere(const QString& where, const SqlArgs& args) {
  std::vector<qint64> ids;
  for (const Row& row : db().query(QStringLiteral("SELECT id FROM expenses WHERE ") + where, args)) {
    ids.push_back(row.value(QStringLiteral("id")).integer().value_or(0));
  }
  return ids;
}

void ExpenseDataSource::pushRowsWhere(const QString& where, const SqlArgs& args) {
  if (!helper_.writeObserver().wantsRows()) return;
  reportWritten(db().query(QStringLiteral("SELECT * FROM expenses WHERE ") + where, args));
}

void ExpenseDataSource::pushLiveRows(const std::vector<qint64>& ids) {
  if (ids.empty() || !helper_.writeObserver().wantsRows()) return;
  std::vector<Row> rows;
  for (qint64 id : ids) {
    auto row = db().queryFirst(QStringLiteral("SELECT * FROM expenses WHERE id = ? AND deleted_at IS NULL"), {id});
    if (row) rows.push_back(std::move(*row));
  }
  reportWritten(std::move(rows));
}

int ExpenseDataSource::softDeleteWhere(const QString& where, const SqlArgs& args) {
  Database& database = db();
  Transaction transaction(database);
  std::vector<std::pair<qint64, QString>> deleted;
  std::vector<std::pair<qint64, QString>> newCloudIds;
  for (const Row& row : database.query(QStringLiteral("SELECT id, cloud_id FROM expenses WHERE ") + where, args)) {
    const qint64 id = row.value(QStringLiteral("id")).integer().value_or(0);
    QString cloudId = row.value(QStringLiteral("cloud_id")).text().value_or(QString());
    if (cloudId.isEmpty()) {
      cloudId = newCloudId();
      newCloudIds.emplace_back(id, cloudId);
    }
    deleted.emplace_back(id, cloudId);
  }
  const QString stamp = now();
  SqlArgs updateArgs{stamp, stamp};
  updateArgs.insert(updateArgs.end(), args.begin(), args.end());
  const int changed =
      database.execute(QStringLiteral("UPDATE expenses SET deleted_at = ?, updated_at = ? WHERE ") + where, updateArgs);
  for (const auto& [id, cloudId] : newCloudIds) {
    database.execute(QStringLiteral("UPDATE expenses SET cloud_id = ? WHERE id = ?"), {cloudId, id});
  }
  reportDeleted(std::move(deleted));
  transaction.commit();
  return changed;
}

int ExpenseDataSource::updateBudgetExclusionByFixedExpenseId(const QString& fixedExpenseId, bool excluded) {
  const QString where = QStringLiteral("fixed_expense_id = ? AND deleted_at IS NULL");
  Database& database = db();
  Transaction transaction(database);
  const int changed =
      database.execute(QStringLiteral("UPDATE expenses SET is_excluded_from_budget = ?, updated_at = ? WHERE ") + where,
                       {excluded ? 1 : 0, now(), fixedExpenseId});
  if (changed > 0) pushRowsWhere(where, {fixedExpenseId});
  transaction.commit();
  return changed;
}

int ExpenseDataSource::deleteByFixedExpenseIdAfterDate(const QString& fixedExpenseId, qint64 dateMillis) {
  return softDeleteWhere(QStringLiteral("fixed_expense_id = ? AND date >= ? AND deleted_at IS NULL"),
                         {fixedExpenseId, dateMillis});
}

int ExpenseDataSource::deleteInstallmentGroup(const QString& groupId) {
  return softDeleteWhere(QStringLiteral("installment_group_id = ? AND deleted_at IS NULL"), {groupId});
}

int ExpenseDataSource::unmarkFixedExpenseUntilDate(const QString& fixedExpenseId, qint64 dateMillis) {
  const QString where = QStringLiteral("fixed_expense_id = ? AND date < ? AND deleted_at IS NULL");
  const SqlArgs args{fixedExpenseId, dateMillis};
  Database& database = db();
  Transaction transaction(database);
  const std::vector<qint64> ids = liveIdsWhere(where, args);
  SqlArgs updateArgs{now()};
  updateArgs.insert(updateArgs.end(), args.begin(), args.end());
  const int changed = database.execute(
      QStringLiteral("UPDATE expenses SET is_fixed_expense = 0, fixed_expense_id = NULL, updated_at = ? WHERE ") +
          where,
      updateArgs);
  pushLiveRows(ids);
  transaction.commit();
  return changed;
}

int ExpenseDataSource::updateInstallmentGroup(const QString& groupId, Row values, std::optional<qint64> amount) {
  const QString where = QStringLiteral("installment_group_id = ? AND deleted_at IS NULL");
  const QString stamp = now();
  values.set(QStringLiteral("updated_at"), stamp);
  Database& database = db();
  Transaction transaction(database);
  const int changed = database.update(kExpenseTable, values, where, {groupId});
  // The row that absorbed an early payoff holds the rest of the purchase, not a monthly share.
  if (amount) {
    database.update(kExpenseTable, Row{{QStringLiteral("amount"), *amount}, {QStringLiteral("updated_at"), stamp}},
                    where + QStringLiteral(" AND is_early_payoff IS NOT 1"), {groupId});
  }
  if (changed > 0) pushRowsWhere(where, {groupId});
  transaction.commit();
  return changed;
}

int ExpenseDataSource::updateCategoryToEtc(const QString& categoryId, const QString& targetCategoryId) {
  const QString where = QStringLiteral("categoryId = ? AND deleted_at IS NULL");
  Database& database = db();
  Transaction transaction(database);
  const std::vector<qint64> ids = liveIdsWhere(where, {categoryId});
  const int changed =
      database.execute(QStringLiteral("UPDATE expenses SET categoryId = ?, updated_at = ? WHERE ") + where,
                       {targetCategoryId, now(), categoryId});
  pushLiveRows(ids);
  transaction.commit();
  return changed;
}

EarlyPayoffResult ExpenseDataSource::completeEarlyPayoff(const QString& groupId, int currentInstallment) {
  Database& database = db();
  Transaction transaction(database);
  const std::vector<Expense> group = getByInstallmentGroupId(groupId);
  if (group.empty()) return {};
  const Expense* current = &group.front();
  for (const Expense& e : group) {
    if (e.installmentCurrent == currentInstallment) {
      current = &e;
      break;
    }
  }
  // The row that takes over the amounts is never one of the rows it replaces, even when it is
  // the fallback first row and the given number lies below every installment of the group.
  std::vector<const Expense*> later;
  for (const Expense& e : group) {
    if (e.installmentCurrent.value_or(0) > currentInstallment && e.id != current->id) later.push_back(&e);
  }
  const qint64 currentId = current->id.value_or(0);
  const QString stamp = now();
  double newAmount = current->amount;
  std::vector<std::pair<qint64, QString>> removed;
  for (const Expense* e : later) {
    newAmount += e->amount;
    const qint64 id = e->id.value_or(0);
    const auto row = database.queryFirst(QStringLiteral("SELECT cloud_id FROM expenses WHERE id = ?"), {id});
    QString cloudId = row ? row->value(QStringLiteral("cloud_id")).text().value_or(QString()) : QString();
    if (cloudId.isEmpty()) cloudId = newCloudId();
    removed.emplace_back(id, cloudId);
  }
  if (removed.empty()) {
    database.execute(QStringLiteral("UPDATE expenses SET is_early_payoff = 1, updated_at = ? WHERE id = ?"),
                     {stamp, currentId});
  } else {
    database.execute(QStringLiteral("UPDATE expenses SET amount = ?, is_early_payoff = 1, updated_at = ? WHERE id = ?"),
                     {newAmount, stamp, currentId});
    for (const auto& [id, cloudId] : removed) {
      database.execute(
          QStringLiteral(
              "UPDATE expenses SET deleted_at = ?, updated_at = ?, cloud_id = ? WHERE id = ? AND deleted_at IS NULL"),
          {stamp, stamp, cloudId, id});
    }
  }
  reportWritten(database.query(QStringLiteral("SELECT * FROM expenses WHERE id = ?"), {currentId}));
  reportDeleted(removed);
  transaction.commit();
  return {static_cast<int>(removed.size()), roundedAmount(newAmount)};
}

}  // namespace brumelo
