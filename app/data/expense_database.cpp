/*
 * Opens the ledger on first use and keeps the shared connection for later calls, which the
 * category and expense methods all reach through database(). Each category write runs in a
 * transaction: it stamps and changes the rows, lets the observer mark them inside that
 * transaction, and queues the observer's notice for after the commit. Listeners registered here
 * are kept apart from the connection's own and are called through one listener that is attached
 * once the file is open.
 */
#include "data/expense_database.h"

#include "core/app_support.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/time_text.h"
#include "data/commit_listeners.h"
#include "data/database_factory.h"
#include "data/default_categories.h"
#include "data/expense_schema.h"

namespace brumelo {

// A missing observer is replaced by a silent one, so the other methods use observer_ without a
// null check.
ExpenseDatabase::ExpenseDatabase(std::shared_ptr<DataWriteObserver> observer, Clock clock)
    : observer_(observer ? std::move(observer) : silentDataWriteObserver()), clock_(std::move(clock)) {}

ExpenseDatabase::~ExpenseDatabase() {
  // The listener on the connection captures `this`, and the connection may outlive this object, so
  // it has to be detached here. Without an open connection there is nothing to detach.
  if (db_) db_->removeCommitListener(connectionListener_);
}

QString ExpenseDatabase::now() const { return formatTimeText(clock_()); }

int ExpenseDatabase::addCommitListener(std::function<void()> listener) {
  return commit_listeners::add(commitListeners_, nextListenerId_, std::move(listener));
}

void ExpenseDatabase::removeCommitListener(int id) { commit_listeners::remove(commitListeners_, id); }

void ExpenseDatabase::announceCommit() {
  commit_listeners::run(commitListeners_, [](const std::function<void()>& listener) { listener(); });
}

Database& ExpenseDatabase::database() {
  if (db_) return *db_;
  try {
    const QString path = applicationSupportPath(QString::fromLatin1(kFileName));
    const QString language = detectLanguageCode();
    // A new file gets the create step and an older one the revisions. The language is read
    // beforehand because the create step seeds the category names in it.
    auto db = openSharedDatabase(
        path, schema::kVersion, [&](Database& created) { schema::runCreateStep(created, language); },
        [](Database& older, int from) { schema::runRevisions(older, from); });
    // This follows the create step too, since that step leaves out the sync columns and some of
    // the tables. On a file just revised the steps run a second time, which their existence checks
    // allow.
    schema::runEveryOpenSteps(*db);
    // Held weakly: the connection is shared and may outlive this object and its observer.
    db->setWriteOwnerSource([observer = std::weak_ptr<DataWriteObserver>(observer_)] {
      const auto named = observer.lock();
      return named ? named->ownerOfNewWrite() : QString();
    });
    // Set only after the schema steps have succeeded: a failure in them leaves db_ null, so the
    // next call starts the opening again instead of returning a half-prepared connection.
    db_ = std::move(db);
    connectionListener_ = db_->addCommitListener([this] { announceCommit(); });
  } catch (...) {
    closeSharedDatabases();
    qCWarning(lcExpenseDatabase, "%s",
              qUtf8Printable(QStringLiteral("[ExpenseDatabase] Init failed: ") + errorText(std::current_exception())));
    throw;
  }
  return *db_;
}

QString ExpenseDatabase::detectLanguageCode() {
  try {
    return languageCodeFromLocaleName(platformLocaleName());
  } catch (...) {
    // A locale that cannot be read must not keep the ledger from opening, so English is used.
    return QStringLiteral("en");
  }
}

void ExpenseDatabase::insertCategoriesForLanguage(Database& db, const QString& languageCode) {
  // The namespace is needed: inside the class the plain name means this member, which would call
  // itself without end.
  brumelo::insertCategoriesForLanguage(db, languageCode);
}

std::vector<Expense> ExpenseDatabase::getActiveExpenses() {
  std::vector<Expense> expenses;
  for (const Row& row :
       database().query(QStringLiteral("SELECT * FROM expenses WHERE deleted_at IS NULL ORDER BY date DESC"))) {
    expenses.push_back(Expense::fromMap(row));
  }
  return expenses;
}

// A category deleted on another device stays in the ledger with deleted_at set; no reader sees it,
// so an expense of it shows as one of a missing category.
std::vector<Category> ExpenseDatabase::getAllCategories() {
  std::vector<Category> categories;
  for (const Row& row :
       database().query(QStringLiteral("SELECT * FROM categories WHERE deleted_at IS NULL ORDER BY sortOrder ASC"))) {
    categories.push_back(Category::fromMap(row));
  }
  return categories;
}

std::optional<Category> ExpenseDatabase::getCategoryById(const QString& id) {
  const auto row =
      database().queryFirst(QStringLiteral("SELECT * FROM categories WHERE id = ? AND deleted_at IS NULL"), {id});
  if (!row) return std::nullopt;
  return Category::fromMap(*row);
}

qint64 ExpenseDatabase::insertCategory(const Category& category) {
  Database& db = database();
  Transaction transaction(db);
  // The highest order is read inside the transaction that uses it. The row of kOtherId is left out
  // because its order is 999: with the others at 0 to 5 the new category gets 6, not 1000.
  const auto max = db.queryFirst(QStringLiteral("SELECT MAX(sortOrder) as maxOrder FROM categories WHERE id != ?"),
                                 {QString::fromLatin1(Category::kOtherId)});
  // MAX over no rows still returns a row, holding NULL; value_or turns that into 0, so the first
  // category gets order 1.
  const qint64 maxOrder = max ? max->value(QStringLiteral("maxOrder")).integer().value_or(0) : 0;
  Row row = category.toMap();
  row.set(QStringLiteral("sortOrder"), maxOrder + 1);
  const QString stamp = now();
  row.set(QStringLiteral("created_at"), stamp);
  row.set(QStringLiteral("updated_at"), stamp);
  const qint64 rowId = db.insert(QStringLiteral("categories"), row);
  reportWritten(db, {std::move(row)});
  transaction.commit();
  return rowId;
}

int ExpenseDatabase::updateCategory(const Category& category) {
  Database& db = database();
  Transaction transaction(db);
  Row row = category.toMap();
  row.set(QStringLiteral("updated_at"), now());
  const int changed = db.update(QStringLiteral("categories"), row, QStringLiteral("id = ?"), {category.id});
  reportWritten(db, {std::move(row)});
  transaction.commit();
  return changed;
}

void ExpenseDatabase::reorderCategories(const std::vector<Category>& categories) {
  Database& db = database();
  // One stamp serves the whole reordering, so all its rows carry the same change time.
  const QString stamp = now();
  Transaction transaction(db);
  for (size_t i = 0; i < categories.size(); ++i) {
    const Category& c = categories[i];
    // The order is the position in the list, except that kOtherId gets 999 wherever it stands. If
    // it is second of three, the others get 0 and 2; the gap does not matter to the sort.
    const qint64 order = c.id == QLatin1String(Category::kOtherId) ? 999 : static_cast<qint64>(i);
    db.execute(QStringLiteral("UPDATE categories SET sortOrder = ?, updated_at = ? WHERE id = ?"),
               {order, stamp, c.id});
  }
  // The updates above wrote only two columns, so full rows are read back, and only for an observer
  // that wants them. The read covers every live category, including those absent from
  // `categories`.
  if (observer_->wantsRows()) {
    reportWritten(db,
                  db.query(QStringLiteral("SELECT * FROM categories WHERE deleted_at IS NULL ORDER BY sortOrder ASC")));
  }
  transaction.commit();
}

int ExpenseDatabase::deleteCategory(const QString& id) {
  // This category cannot be deleted; the call returns 0 without opening a transaction.
  if (id == QLatin1String(Category::kOtherId)) return 0;
  Database& db = database();
  Transaction transaction(db);
  // No local row is left to carry the delete: it is recorded with it, until the backend has it,
  // while the row still tells which copy of the backend's the delete was made on.
  const bool found = db.queryFirst(QStringLiteral("SELECT 1 AS found FROM categories WHERE id = ?"), {id}).has_value();
  if (found) observer_->markDeleted(db, QStringLiteral("categories"), id);
  const int deleted = db.execute(QStringLiteral("DELETE FROM categories WHERE id = ?"), {id});
  // The closure holds its own copies of the observer pointer and the id, so it does not depend on
  // this object or on the caller's string.
  db.afterCommit([observer = observer_, id] { observer->rowDeleted(QStringLiteral("categories"), id); });
  transaction.commit();
  return deleted;
}

// Inside the write's transaction: the rows are marked for upload with it.
void ExpenseDatabase::reportWritten(Database& db, std::vector<Row> rows) {
  // The ids are collected before `rows` is moved into the closure below. Each row must therefore
  // carry its "id", as the observer identifies the written rows by it.
  SqlArgs ids;
  ids.reserve(rows.size());
  for (const Row& row : rows) ids.push_back(row.value(QStringLiteral("id")));
  observer_->markWritten(db, QStringLiteral("categories"), ids);
  db.afterCommit([observer = observer_, rows = std::move(rows)] {
    for (const Row& row : rows) observer->rowWritten(QStringLiteral("categories"), row);
  });
}

}  // namespace brumelo
