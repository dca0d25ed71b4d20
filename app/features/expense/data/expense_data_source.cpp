#include "features/expense/data/expense_data_source.h"

#include <QUuid>
#include <cmath>

#include "core/log.h"
#include "core/log_categories.h"
#include "core/time_text.h"
#include "data/database.h"
#include "data/database_helper.h"
#include "data/data_write_observer.h"

namespace brumelo {
namespace {

const QString kTable = QStringLiteral("expenses");
const QString kNewestFirst = QStringLiteral("date DESC, id DESC");
// The columns of the row form: reads leave out the sync bookkeeping they never use.
const QString kRowColumns = QStringLiteral(
    "id, store, amount, categoryId, date, originalText, imagePath, items, memo, is_fixed_expense, "
    "fixed_expense_id, is_installment, installment_months, installment_current, installment_group_id, "
    "is_early_payoff, is_excluded_from_budget, created_at, updated_at, input_source, ai_suggested_category_id");

qint64 dayStartMillis(const QDate& date) { return startOfLocalDay(date).toMSecsSinceEpoch(); }

QDate localDate(const QDateTime& time) { return time.toLocalTime().date(); }

Row insertRow(const Expense& expense, const QString& stamp);

}  // namespace

QString newCloudId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

qint64 sumRoundedAmounts(const std::vector<Expense>& expenses) {
  qint64 sum = 0;
  for (const Expense& e : expenses) sum += std::llround(e.amount);
  return sum;
}

ExpenseDataSource::ExpenseDataSource(DatabaseHelper& helper, Clock clock)
    : helper_(helper), clock_(std::move(clock)) {}

Database& ExpenseDataSource::db() { return helper_.database(); }

QString ExpenseDataSource::now() const { return formatTimeText(clock_()); }

std::vector<Expense> ExpenseDataSource::select(const QString& where, const SqlArgs& args, const QString& orderBy) {
  QString sql = QStringLiteral("SELECT ") + kRowColumns + QStringLiteral(" FROM expenses WHERE ") + where;
  if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
  std::vector<Expense> expenses;
  db().queryEach(sql, args, [&](const Row& row) { expenses.push_back(Expense::fromMap(row)); });
  return expenses;
}

std::vector<Expense> ExpenseDataSource::getAll() {
  return select(QStringLiteral("deleted_at IS NULL"), {}, kNewestFirst);
}

std::optional<Expense> ExpenseDataSource::getById(qint64 id) {
  const auto row = db().queryFirst(QStringLiteral("SELECT * FROM expenses WHERE id = ? AND deleted_at IS NULL LIMIT 1"), {id});
  const QString prefix = QStringLiteral("[ExpenseDS] getById(") + QString::number(id) + QStringLiteral(")");
  if (!row) {
    logLine(lcExpenseDataSource(), prefix + QStringLiteral(": not found"));
    return std::nullopt;
  }
  logLine(lcExpenseDataSource(), prefix + QStringLiteral(" RAW: is_fixed_expense=") + row->value(QStringLiteral("is_fixed_expense")).toDisplayText() +
          QStringLiteral(", fixed_expense_id=") + row->value(QStringLiteral("fixed_expense_id")).toDisplayText());
  Expense expense = Expense::fromMap(*row);
  logLine(lcExpenseDataSource(), prefix + QStringLiteral(" PARSED: isFixedExpense=") +
          (expense.isFixedExpense ? QStringLiteral("true") : QStringLiteral("false")) +
          QStringLiteral(", fixedExpenseId=") + expense.fixedExpenseId.value_or(QStringLiteral("null")));
  return expense;
}

std::vector<Expense> ExpenseDataSource::getByDate(const QDateTime& date) {
  const QDate day = localDate(date);
  return select(QStringLiteral("date >= ? AND date < ? AND deleted_at IS NULL"),
                {dayStartMillis(day), dayStartMillis(day.addDays(1))}, kNewestFirst);
}

std::vector<Expense> ExpenseDataSource::getByDateRange(const QDateTime& start, const QDateTime& end) {
  return select(QStringLiteral("date >= ? AND date < ? AND deleted_at IS NULL"),
                {dayStartMillis(localDate(start)), dayStartMillis(localDate(end).addDays(1))}, kNewestFirst);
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
  const QDate today = localDate(clock_());
  const QDate first(today.year(), today.month(), 1);
  const QDate last = first.addMonths(1).addDays(-1);
  return getByDateRange(startOfLocalDay(first), startOfLocalDay(last));
}

std::vector<Expense> ExpenseDataSource::getTodayExpenses() { return getByDate(clock_()); }

std::optional<ExpenseDateRange> ExpenseDataSource::getExpenseDateRange() {
  const auto row = db().queryFirst(
      QStringLiteral("SELECT MIN(date) as min_date, MAX(date) as max_date FROM expenses WHERE deleted_at IS NULL"));
  if (!row) return std::nullopt;
  const auto minDate = row->value(QStringLiteral("min_date")).integer();
  const auto maxDate = row->value(QStringLiteral("max_date")).integer();
  if (!minDate || !maxDate) return std::nullopt;
  return ExpenseDateRange{QDateTime::fromMSecsSinceEpoch(*maxDate, Qt::LocalTime),
                          QDateTime::fromMSecsSinceEpoch(*minDate, Qt::LocalTime)};
}

qint64 ExpenseDataSource::getCurrentMonthFixedExpenseSpent() {
  std::vector<Expense> rows;
  for (Expense& e : getCurrentMonthExpenses()) {
    if (e.isFixedExpense && !e.isExcludedFromBudget) rows.push_back(std::move(e));
  }
  return sumRoundedAmounts(rows);
}

namespace {
std::vector<Expense> livingOnly(std::vector<Expense> expenses) {
  std::erase_if(expenses, [](const Expense& e) { return e.isFixedExpense || e.isExcludedFromBudget; });
  return expenses;
}
}  // namespace

qint64 ExpenseDataSource::getCurrentMonthLivingExpenseSpent() {
  return sumRoundedAmounts(livingOnly(getCurrentMonthExpenses()));
}

qint64 ExpenseDataSource::getTodayLivingExpenseSpent() { return sumRoundedAmounts(livingOnly(getTodayExpenses())); }

qint64 ExpenseDataSource::insert(const Expense& expense) {
  Row row = insertRow(expense, now());
  const qint64 id = db().insert(kTable, row);
  row.set(QStringLiteral("id"), id);
  helper_.writeObserver().rowWritten(kTable, row);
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
  {
    Transaction transaction(database);
    std::optional<PreparedInsert> statement;
    for (const Expense& expense : expenses) {
      Row row = insertRow(expense, stamp);
      if (!statement) statement.emplace(database, kTable, row.columns());
      const qint64 id = statement->run(row);
      row.set(QStringLiteral("id"), id);
      ids.push_back(id);
      inserted.push_back(std::move(row));
    }
    transaction.commit();
  }
  DataWriteObserver& observer = helper_.writeObserver();
  for (const Row& row : inserted) observer.rowWritten(kTable, row);
  return ids;
}

int ExpenseDataSource::update(const Expense& expense) {
  if (!expense.id) return 0;
  Row row = expense.toMap();
  row.set(QStringLiteral("updated_at"), now());
  // A record read without a creation time keeps the stored one instead of failing on NOT NULL.
  if (row.value(QStringLiteral("created_at")).isNull()) row.remove(QStringLiteral("created_at"));
  const int changed = db().update(kTable, row, QStringLiteral("id = ?"), {*expense.id});
  const auto stored =
      db().queryFirst(QStringLiteral("SELECT * FROM expenses WHERE id = ? AND deleted_at IS NULL"), {*expense.id});
  if (stored) helper_.writeObserver().rowWritten(kTable, *stored);
  return changed;
}

int ExpenseDataSource::remove(qint64 id) {
  const auto existing = db().queryFirst(QStringLiteral("SELECT cloud_id FROM expenses WHERE id = ?"), {id});
  QString cloudId = existing ? existing->value(QStringLiteral("cloud_id")).text().value_or(QString()) : QString();
  if (cloudId.isEmpty()) cloudId = newCloudId();
  const QString stamp = now();
  const int changed = db().execute(
      QStringLiteral("UPDATE expenses SET deleted_at = ?, cloud_id = ?, updated_at = ? WHERE id = ? AND deleted_at IS NULL"),
      {stamp, cloudId, stamp, id});
  helper_.writeObserver().rowDeleted(kTable, id, cloudId);
  return changed;
}

std::vector<qint64> ExpenseDataSource::liveIdsWhere(const QString& where, const SqlArgs& args) {
  std::vector<qint64> ids;
  for (const Row& row : db().query(QStringLiteral("SELECT id FROM expenses WHERE ") + where, args)) {
    ids.push_back(row.value(QStringLiteral("id")).integer().value_or(0));
  }
  return ids;
}

void ExpenseDataSource::pushRowsWhere(const QString& where, const SqlArgs& args) {
  DataWriteObserver& observer = helper_.writeObserver();
  if (!observer.wantsRows()) return;
  for (const Row& row : db().query(QStringLiteral("SELECT * FROM expenses WHERE ") + where, args)) {
    observer.rowWritten(kTable, row);
  }
}

void ExpenseDataSource::pushLiveRows(const std::vector<qint64>& ids) {
  DataWriteObserver& observer = helper_.writeObserver();
  if (ids.empty() || !observer.wantsRows()) return;
  for (qint64 id : ids) {
    const auto row = db().queryFirst(QStringLiteral("SELECT * FROM expenses WHERE id = ? AND deleted_at IS NULL"), {id});
    if (row) observer.rowWritten(kTable, *row);
  }
}

int ExpenseDataSource::softDeleteWhere(const QString& where, const SqlArgs& args) {
  struct Target {
    qint64 id;
    QString cloudId;
    bool isNew;
  };
  std::vector<Target> targets;
  for (const Row& row : db().query(QStringLiteral("SELECT id, cloud_id FROM expenses WHERE ") + where, args)) {
    QString cloudId = row.value(QStringLiteral("cloud_id")).text().value_or(QString());
    const bool isNew = cloudId.isEmpty();
    if (isNew) cloudId = newCloudId();
    targets.push_back({row.value(QStringLiteral("id")).integer().value_or(0), cloudId, isNew});
  }
  const QString stamp = now();
  SqlArgs updateArgs{stamp, stamp};
  updateArgs.insert(updateArgs.end(), args.begin(), args.end());
  const int changed =
      db().execute(QStringLiteral("UPDATE expenses SET deleted_at = ?, updated_at = ? WHERE ") + where, updateArgs);
  DataWriteObserver& observer = helper_.writeObserver();
  for (const Target& t : targets) {
    if (t.isNew) db().execute(QStringLiteral("UPDATE expenses SET cloud_id = ? WHERE id = ?"), {t.cloudId, t.id});
    observer.rowDeleted(kTable, t.id, t.cloudId);
  }
  return changed;
}

int ExpenseDataSource::updateBudgetExclusionByFixedExpenseId(const QString& fixedExpenseId, bool excluded) {
  const QString where = QStringLiteral("fixed_expense_id = ? AND deleted_at IS NULL");
  const int changed = db().execute(
      QStringLiteral("UPDATE expenses SET is_excluded_from_budget = ?, updated_at = ? WHERE ") + where,
      {excluded ? 1 : 0, now(), fixedExpenseId});
  if (changed > 0) pushRowsWhere(where, {fixedExpenseId});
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
  const std::vector<qint64> ids = liveIdsWhere(where, args);
  SqlArgs updateArgs{now()};
  updateArgs.insert(updateArgs.end(), args.begin(), args.end());
  const int changed = db().execute(
      QStringLiteral("UPDATE expenses SET is_fixed_expense = 0, fixed_expense_id = NULL, updated_at = ? WHERE ") + where,
      updateArgs);
  pushLiveRows(ids);
  return changed;
}

int ExpenseDataSource::updateInstallmentGroup(const QString& groupId, Row values) {
  const QString where = QStringLiteral("installment_group_id = ? AND deleted_at IS NULL");
  values.set(QStringLiteral("updated_at"), now());
  const int changed = db().update(kTable, values, where, {groupId});
  if (changed > 0) pushRowsWhere(where, {groupId});
  return changed;
}

int ExpenseDataSource::updateCategoryToEtc(const QString& categoryId, const QString& targetCategoryId) {
  const QString where = QStringLiteral("categoryId = ? AND deleted_at IS NULL");
  const std::vector<qint64> ids = liveIdsWhere(where, {categoryId});
  const int changed = db().execute(QStringLiteral("UPDATE expenses SET categoryId = ?, updated_at = ? WHERE ") + where,
                                   {targetCategoryId, now(), categoryId});
  pushLiveRows(ids);
  return changed;
}

EarlyPayoffResult ExpenseDataSource::completeEarlyPayoff(const QString& groupId, int currentInstallment) {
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
  DataWriteObserver& observer = helper_.writeObserver();
  if (later.empty()) {
    db().execute(QStringLiteral("UPDATE expenses SET is_early_payoff = 1, updated_at = ? WHERE id = ?"),
                 {stamp, currentId});
    if (const auto row = db().queryFirst(QStringLiteral("SELECT * FROM expenses WHERE id = ?"), {currentId})) {
      observer.rowWritten(kTable, *row);
    }
    return {0, std::llround(current->amount)};
  }

  double newAmount = current->amount;
  std::vector<std::pair<qint64, QString>> removed;
  for (const Expense* e : later) {
    newAmount += e->amount;
    const qint64 id = e->id.value_or(0);
    const auto row = db().queryFirst(QStringLiteral("SELECT cloud_id FROM expenses WHERE id = ?"), {id});
    QString cloudId = row ? row->value(QStringLiteral("cloud_id")).text().value_or(QString()) : QString();
    if (cloudId.isEmpty()) {
      cloudId = newCloudId();
      db().execute(QStringLiteral("UPDATE expenses SET cloud_id = ? WHERE id = ?"), {cloudId, id});
    }
    removed.emplace_back(id, cloudId);
  }
  {
    Database& database = db();
    Transaction transaction(database);
    database.execute(QStringLiteral("UPDATE expenses SET amount = ?, is_early_payoff = 1, updated_at = ? WHERE id = ?"),
                     {newAmount, stamp, currentId});
    for (const auto& [id, cloudId] : removed) {
      database.execute(QStringLiteral(
                           "UPDATE expenses SET deleted_at = ?, updated_at = ?, cloud_id = ? WHERE id = ? AND deleted_at IS NULL"),
                       {stamp, stamp, cloudId, id});
    }
    transaction.commit();
  }
  if (const auto row = db().queryFirst(QStringLiteral("SELECT * FROM expenses WHERE id = ?"), {currentId})) {
    observer.rowWritten(kTable, *row);
  }
  for (const auto& [id, cloudId] : removed) observer.rowDeleted(kTable, id, cloudId);
  return {static_cast<int>(removed.size()), std::llround(newAmount)};
}

}  // namespace brumelo
