/*
 * Wraps one SQLite connection for the ledger, with the transactions, prepared inserts and commit
 * news that depend on it. Most SQL passes through StatementRun, which holds the connection's
 * mutex, steps a statement and at its end lets announceCommit tell the listeners. Transactions
 * nest as savepoints, each level keeping reports that wait until the outermost one commits. A long
 * job may hold its transaction across turns of the event loop and run its COMMIT on the single
 * worker thread; meanwhile writes of others are refused, or wait in writeTurn. The commit and
 * rollback hooks, the change counters and the in-flight count decide together when a commit is
 * told.
 */
#include "data/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include <QCoroFuture>
#include <QFileInfo>
#include <QFuture>
#include <QObject>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "core/error.h"
#include "core/log_categories.h"
#include "core/private_files.h"
#include "data/commit_listeners.h"

namespace brumelo {

// Extended result codes keep the primary code in their low byte, so the mask lets one case cover a
// whole family: SQLITE_IOERR_READ is 266, and 266 & 0xff gives 10, SQLITE_IOERR.
FailureCause sqliteFailureCause(int code) {
  switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return FailureCause::readOnly;
    case SQLITE_FULL:
      return FailureCause::diskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return FailureCause::locked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return FailureCause::damaged;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      return FailureCause::ioError;
    default:
      return FailureCause::other;
  }
}

namespace {

// The statement, SQLite's message and its code go to the log once, where the error arises; what
// reaches a screen is the sentence of its cause.
[[noreturn]] void throwLogged(const QString& message, int code) {
  qCWarning(lcDb, "[DB] %s", qUtf8Printable(message));
  throw DatabaseException(message, code);
}

// Looks at the first word only, so a schema statement must start with its keyword. prepare() keeps
// such statements out of the cache, and StatementRun drops what is remembered of the schema for
// them.
bool isSchemaStatement(const QString& sql) {
  const QStringView s = QStringView(sql).trimmed();
  return s.startsWith(u"CREATE", Qt::CaseInsensitive) || s.startsWith(u"ALTER", Qt::CaseInsensitive) ||
         s.startsWith(u"DROP", Qt::CaseInsensitive);
}

// The quotes let a column bear the name of an SQL keyword. Nothing is escaped here: callers pass
// the names through checkColumns first.
QString quoted(const QString& identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

}  // namespace

std::shared_ptr<Database> Database::open(const QString& path) {
  // A long transaction's COMMIT runs on a worker thread while the UI thread may read: the
  // connection is serialized, so one waits for the other on SQLite's mutex.
  if (sqlite3_threadsafe() == 0) {
    throwLogged(QStringLiteral("Cannot open database ") + path +
                    QStringLiteral(": this SQLite library is built without thread safety"),
                SQLITE_MISUSE);
  }
  sqlite3* db = nullptr;
  const QByteArray file = path.toUtf8();
  const int rc = sqlite3_open_v2(file.constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails, because the message lives in
    // it. It must still be closed; a null one means there was no memory for it, and closing null
    // does nothing.
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    sqlite3_close_v2(db);
    throwLogged(QStringLiteral("Cannot open database ") + path + QStringLiteral(": ") + message, rc);
  }
  // Errors now carry their detailed code, which is why sqliteFailureCause masks it.
  sqlite3_extended_result_codes(db, 1);
  // A lock held by another connection is waited for up to five seconds before a statement fails
  // with SQLITE_BUSY.
  sqlite3_busy_timeout(db, 5000);
  auto database = std::shared_ptr<Database>(new Database(path, db));
  // A 16 MiB page cache keeps a whole ledger of this size in memory between reads.
  database->execute(QStringLiteral("PRAGMA cache_size = -16384"));
  // A savepoint copies each page it changes to a statement journal, which SQLite otherwise moves
  // to a temporary file past 64 KiB: a long save made of many savepoints would write its changed
  // pages to disk once more for each of them.
  database->execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
  return database;
}

// The hooks receive `this` as a plain pointer, so they must be taken off before the object goes;
// the destructor does that.
Database::Database(QString path, sqlite3* db)
    : path_(std::move(path)),
      db_(db),
      offThreadWorker_(std::make_unique<QThreadPool>()),
      wakeContext_(std::make_unique<QObject>()) {
  // One thread makes off-thread statements run one after another, in the order they were queued.
  offThreadWorker_->setMaxThreadCount(1);
  changesAtLastEnd_ = sqlite3_total_changes64(db_);
  sqlite3_commit_hook(db_, &Database::onCommit, this);
  sqlite3_rollback_hook(db_, &Database::onRollback, this);
}

int Database::onCommit(void* self) {
  // Inside the commit, before it is durable (and, outside a transaction, before the statement's
  // changes are counted): only note it; the statement's end announces it.
  static_cast<Database*>(self)->committedWrite_ = true;
  // Zero lets the commit go on; any other value would make SQLite turn it into a rollback.
  return 0;
}

// SQLite's running total does not go back when changes are undone, so the baseline has to move up
// instead. With a baseline of 100 and five rows written and rolled back, the total is 105; without
// this step a later empty commit would look as if it had changed five rows.
void Database::onRollback(void* self) {
  auto* database = static_cast<Database*>(self);
  database->committedWrite_ = false;
  database->changesAtLastEnd_ = sqlite3_total_changes64(database->db_);
  database->takeBookkeepingChanges(database->changesAtLastEnd_);
}

// Returns the bookkeeping changes not yet accounted for and starts the count afresh. With 3 left
// from finished scopes and an open scope that began at 110, a total of 114 gives 3 + 4 = 7, and
// the open scope then counts on from 114.
qint64 Database::takeBookkeepingChanges(qint64 total) {
  qint64 changes = bookkeepingChanges_.exchange(0);
  if (bookkeepingDepth_ > 0) changes += total - bookkeepingSince_.exchange(total);
  return changes;
}

// Scopes may nest: the outermost notes where counting starts and adds up at its end, so rows
// written in an inner scope are not counted twice.
BookkeepingWrites::BookkeepingWrites(Database& db) : db_(db) {
  if (db_.bookkeepingDepth_++ == 0) db_.bookkeepingSince_ = sqlite3_total_changes64(db_.db_);
}

BookkeepingWrites::~BookkeepingWrites() {
  if (--db_.bookkeepingDepth_ == 0) {
    db_.bookkeepingChanges_ += sqlite3_total_changes64(db_.db_) - db_.bookkeepingSince_;
  }
}

int Database::addCommitListener(std::function<void()> listener) {
  return commit_listeners::add(commitListeners_, nextListenerId_, std::move(listener));
}

void Database::removeCommitListener(int id) { commit_listeners::remove(commitListeners_, id); }

// Runs after each statement and tells the listeners of a commit once, when its changes are
// settled. With 100 at the last end and 107 now, 7 rows changed: if all 7 were bookkeeping nobody
// hears of it, if only 4 were, the listeners do.
void Database::announceCommit() {
  // While a worker is stepping, the note stays set and runOffThread announces it after the step.
  // Inside an open transaction there is nothing durable to tell yet.
  if (stepsInFlight_ > 0 || !committedWrite_ || sqlite3_get_autocommit(db_) == 0) return;
  committedWrite_ = false;
  // A commit that changed no row (an empty transaction, a schema step) tells no one.
  const qint64 changes = sqlite3_total_changes64(db_);
  if (changes == changesAtLastEnd_) return;
  const qint64 changed = changes - changesAtLastEnd_;
  // Moves on before any listener runs, so a listener that writes is measured from here and does
  // not announce the same rows again.
  changesAtLastEnd_ = changes;
  // Nothing but bookkeeping: no one's data changed.
  if (takeBookkeepingChanges(changes) == changed) return;
  if (pacedDepth_ > 0 && pace_.count() > 0) {
    tellPacedCommit();
    return;
  }
  runCommitListeners();
}

// One listener's failure is logged and the others still hear. Nothing may escape: this runs from
// the destructors of StatementRun and PacedCommits, where an exception that gets out ends the
// process.
void Database::runCommitListeners() {
  commit_listeners::run(commitListeners_, [](const std::function<void()>& listener) {
    try {
      listener();
    } catch (...) {
      qCWarning(lcDb, "%s",
                qUtf8Printable(QStringLiteral("[DB] Commit listener failed: ") + errorText(std::current_exception())));
    }
  });
}

// The first commit arms a timer and those that follow before it fires share it. With a pace of 200
// ms, commits at 0, 50 and 150 ms lead to one run at about 200 ms, and a commit at 250 ms arms the
// next timer.
void Database::tellPacedCommit() {
  pacedCommitOwed_ = true;
  if (paceTimerArmed_) return;
  paceTimerArmed_ = true;
  // Tied to wakeContext_, the timer dies with the Database, so the captured `this` is not used
  // after it.
  QTimer::singleShot(pace_, wakeContext_.get(), [this, generation = paceGeneration_] {
    // A timer left from an ended scope returns before it touches the flags, which may by now
    // belong to a newer scope's timer.
    if (generation != paceGeneration_) return;
    paceTimerArmed_ = false;
    if (!std::exchange(pacedCommitOwed_, false)) return;
    runCommitListeners();
  });
}

// The weak pointer lets this scope outlive the Database. Only the outermost scope sets the pace;
// one opened inside it keeps the pace already set.
PacedCommits::PacedCommits(Database& db, std::chrono::milliseconds pace) : db_(db.weak_from_this()) {
  if (db.pacedDepth_++ == 0) db.pace_ = pace;
}

PacedCommits::~PacedCommits() {
  const std::shared_ptr<Database> db = db_.lock();
  if (!db || --db->pacedDepth_ > 0) return;
  // The timer of this scope no longer counts; a commit it had not told yet is told now.
  ++db->paceGeneration_;
  db->paceTimerArmed_ = false;
  if (std::exchange(db->pacedCommitOwed_, false)) db->runCommitListeners();
}

// The order matters: the worker must finish with the connection, then the hooks go so that SQLite
// cannot call into a dying object, then the cached statements, then the connection.
// sqlite3_close_v2 puts off the real close while a statement outside the cache, such as a
// PreparedInsert's, is still open.
Database::~Database() {
  // A statement still running on a worker uses the connection until it ends.
  offThreadWorker_->waitForDone();
  sqlite3_commit_hook(db_, nullptr, nullptr);
  sqlite3_rollback_hook(db_, nullptr, nullptr);
  for (sqlite3_stmt* statement : std::as_const(statements_)) sqlite3_finalize(statement);
  sqlite3_close_v2(db_);
}

// Takes the text of the connection's latest error, so it must be called before another statement
// on the connection replaces it.
void Database::fail(const QString& what, int code) {
  throwLogged(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" (code ") +
                  QString::number(code) + QStringLiteral(")"),
              code);
}

// Table names cannot be bound as values and go into the SQL text unquoted, so they are held to
// ASCII letters, digits and underscores, with no digit first: `expenses_2` passes, `2_expenses`
// and `a b` throw.
void Database::checkIdentifier(const QString& name) {
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!identifier.match(name).hasMatch()) {
    throwLogged(QStringLiteral("Invalid SQL identifier: ") + name, SQLITE_MISUSE);
  }
}

// `cached` tells who owns the result: when true the cache does, when false the caller must
// finalize it. The key is the exact SQL text.
sqlite3_stmt* Database::prepare(const QString& sql, bool& cached) {
  cached = false;
  if (sqlite3_stmt* statement = statements_.value(sql, nullptr)) {
    // The same SQL may still be in the middle of its rows, for instance when a queryEach callback
    // runs the query again. Resetting it would break the outer loop, so the inner run gets a
    // statement of its own, which stays out of the cache because the text is already there.
    if (!sqlite3_stmt_busy(statement)) {
      cached = true;
      return statement;
    }
  }
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* statement = nullptr;
  const int rc = sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &statement, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(statement);
    fail(QStringLiteral("Cannot prepare \"") + sql + QStringLiteral("\""), rc);
  }
  if (!isSchemaStatement(sql) && !statements_.contains(sql)) {
    statements_.insert(sql, statement);
    cached = true;
  }
  return statement;
}

// `first` is the 1-based parameter the values start at. Two values from position 3 need a
// statement with 2 + 3 - 1 = 4 parameters. The count is checked because SQLite would silently read
// an unbound parameter as NULL.
void Database::bind(sqlite3_stmt* statement, const SqlArgs& args, int first) {
  const int expected = sqlite3_bind_parameter_count(statement);
  if (static_cast<int>(args.size()) + first - 1 != expected) {
    throwLogged(QStringLiteral("Wrong number of bound values: ") + QString::number(args.size()) +
                    QStringLiteral(" for ") + QString::number(expected),
                SQLITE_RANGE);
  }
  int index = first;
  for (const SqlValue& arg : args) bindValue(statement, index++, arg);
}

void Database::bindValue(sqlite3_stmt* statement, int index, const SqlValue& value) {
  int rc = SQLITE_OK;
  const auto& v = value.storage();
  if (std::holds_alternative<std::nullptr_t>(v)) {
    rc = sqlite3_bind_null(statement, index);
  } else if (const auto* i = std::get_if<qint64>(&v)) {
    rc = sqlite3_bind_int64(statement, index, *i);
  } else if (const auto* d = std::get_if<double>(&v)) {
    rc = sqlite3_bind_double(statement, index, *d);
  } else if (const auto* s = std::get_if<QString>(&v)) {
    const QByteArray utf8 = s->toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; `utf8` is gone at the end of this
    // branch, before the statement is stepped.
    rc = sqlite3_bind_text64(statement, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                             SQLITE_TRANSIENT, SQLITE_UTF8);
  } else if (const auto* b = std::get_if<QByteArray>(&v)) {
    rc =
        sqlite3_bind_blob64(statement, index, b->constData(), static_cast<sqlite3_uint64>(b->size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) fail(QStringLiteral("Cannot bind value ") + QString::number(index), rc);
}

// Keeps the worker from getting between the steps of a statement and what is read after them, such
// as the change count. The mutex is recursive, so a statement run from within another on the same
// thread does not block itself.
StatementRun::Hold::Hold(sqlite3* db) : mutex_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(mutex_); }

StatementRun::Hold::~Hold() { sqlite3_mutex_leave(mutex_); }

// The mutex is taken before the statement is looked up, and stays held for the life of the run.
StatementRun::StatementRun(Database& db, const QString& sql, const SqlArgs& args)
    : db_(db), hold_(db.db_), statement_(db.prepare(sql, cached_)) {
  try {
    // Reads go through while a long job holds the write turn; a statement that would write is
    // turned away, or it would land in that job's transaction.
    if (db_.heldElsewhere() && sqlite3_stmt_readonly(statement_) == 0) {
      db_.refuseBusy(QStringLiteral("Statement \"") + sql + QStringLiteral("\""));
    }
    db_.bind(statement_, args);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the statement is cleaned up here;
    // a cached one must go back without old values bound to it.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    if (!cached_) sqlite3_finalize(statement_);
    throw;
  }
  if (isSchemaStatement(sql)) db_.forgetSchema();
}

// The statement is reset before the commit is announced, so listeners find it free in the cache.
// The mutex is a member and is let go only after this body, so the listeners run while this thread
// holds it.
StatementRun::~StatementRun() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  if (!cached_) sqlite3_finalize(statement_);
  db_.announceCommit();
}

bool StatementRun::next() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.fail(QStringLiteral("Statement failed \"") + QString::fromUtf8(sqlite3_sql(statement_)) + QStringLiteral("\""),
           rc);
}

int StatementRun::columnCount() const { return sqlite3_column_count(statement_); }

QString StatementRun::columnName(int index) const { return QString::fromUtf8(sqlite3_column_name(statement_, index)); }

SqlValue StatementRun::value(int index) const {
  switch (sqlite3_column_type(statement_, index)) {
    case SQLITE_INTEGER:
      return SqlValue(static_cast<qint64>(sqlite3_column_int64(statement_, index)));
    case SQLITE_FLOAT:
      return SqlValue(sqlite3_column_double(statement_, index));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
      // The length is asked for after the text, since fetching the text may convert it and change
      // its size. It counts bytes, not characters, and keeps text with a zero byte inside whole.
      return SqlValue(QString::fromUtf8(text, sqlite3_column_bytes(statement_, index)));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, index));
      return SqlValue(QByteArray(data, sqlite3_column_bytes(statement_, index)));
    }
    default:
      return SqlValue();
  }
}

int Database::execute(const QString& sql, const SqlArgs& args) {
  StatementRun run(*this, sql, args);
  while (run.next()) {
  }
  // Read while `run` still lives, before its end may call listeners that write. SQLite keeps the
  // count of the last INSERT, UPDATE or DELETE, so after other statements the number says nothing
  // about them.
  return sqlite3_changes(db_);
}

// `visit` gets the same Row object each time, so it must copy what it wants to keep, as query()
// does. The statement stays open and the mutex held during the visits.
void Database::queryEach(const QString& sql, const SqlArgs& args, const std::function<void(const Row&)>& visit) {
  StatementRun run(*this, sql, args);
  const int count = run.columnCount();
  // One Row serves every result row: its names stay, its values are replaced.
  Row row;
  row.reserve(count);
  for (int i = 0; i < count; ++i) row.append(run.columnName(i), SqlValue());
  while (run.next()) {
    for (int i = 0; i < count; ++i) row.setValueAt(i, run.value(i));
    visit(row);
  }
}

std::vector<Row> Database::query(const QString& sql, const SqlArgs& args) {
  std::vector<Row> rows;
  queryEach(sql, args, [&](const Row& row) { rows.push_back(row); });
  return rows;
}

// Reads the whole result and keeps its first row, so a query that may match many rows should carry
// its own LIMIT.
std::optional<Row> Database::queryFirst(const QString& sql, const SqlArgs& args) {
  std::vector<Row> rows = query(sql, args);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

QStringList Database::tableColumns(const QString& table) {
  const auto cached = columnCache_.constFind(table);
  if (cached != columnCache_.cend()) return *cached;
  QStringList names;
  forEachStatementRow(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table},
                      [&](const StatementRun& run) { names << run.value(0).text().value_or(QString()); });
  if (!names.isEmpty()) columnCache_.insert(table, names);
  return names;
}

// Views do not count, and the name must match in case, although SQLite itself ignores case in
// table names.
bool Database::tableExists(const QString& table) {
  return queryFirst(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
      .has_value();
}

// Column names end up in SQL text, so each must be one the table really has, in the same case. An
// empty column list is how a missing table shows.
void Database::checkColumns(const QString& table, const Row& row) {
  checkIdentifier(table);
  const QStringList columns = tableColumns(table);
  if (columns.isEmpty()) throwLogged(QStringLiteral("no such table: ") + table, SQLITE_ERROR);
  for (const auto& entry : row.entries()) {
    if (!columns.contains(entry.first, Qt::CaseSensitive)) {
      throwLogged(QStringLiteral("table ") + table + QStringLiteral(" has no column named ") + entry.first,
                  SQLITE_ERROR);
    }
  }
}

namespace {
// For table `t` with columns `a` and `b` this gives INSERT INTO t ("a","b") VALUES (?,?). With no
// columns the DEFAULT VALUES form is needed, since SQLite does not accept empty parentheses.
QString insertSql(const QString& table, const QStringList& columns) {
  if (columns.isEmpty()) return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES");
  QString names;
  QString marks;
  for (const QString& column : columns) {
    if (!names.isEmpty()) {
      names += QLatin1Char(',');
      marks += QLatin1Char(',');
    }
    names += quoted(column);
    marks += QLatin1Char('?');
  }
  return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names + QStringLiteral(") VALUES (") + marks +
         QStringLiteral(")");
}
}  // namespace

// The values are bound by position, in the row's own order, which is the column order insertText
// looks up and writes.
qint64 Database::insert(const QString& table, const Row& row) {
  const QString sql = insertText(table, row);
  SqlArgs args;
  args.reserve(row.entries().size());
  for (const auto& entry : row.entries()) args.push_back(entry.second);
  execute(sql, args);
  return sqlite3_last_insert_rowid(db_);
}

// The order of the columns is part of the match: the same columns in another order get a text of
// their own, as the marks are positional. A text found here skips checkColumns, which it passed
// when it was made.
QString Database::insertText(const QString& table, const Row& row) {
  const QStringList columns = row.columns();
  for (const InsertText& known : insertTexts_) {
    if (known.table == table && known.columns == columns) return known.sql;
  }
  checkColumns(table, row);
  constexpr size_t kKeptInsertTexts = 16;
  // The oldest text goes first, however often it is used: the seventeenth pushes out the first.
  if (insertTexts_.size() >= kKeptInsertTexts) insertTexts_.erase(insertTexts_.begin());
  insertTexts_.push_back({table, columns, insertSql(table, columns)});
  return insertTexts_.back().sql;
}

// Keeps a statement of its own outside the cache, so a run of many rows needs no lookup for each.
// The row of nulls exists only to have the names checked by checkColumns.
PreparedInsert::PreparedInsert(Database& db, const QString& table, const QStringList& columns)
    : db_(db), table_(table), columns_(columns) {
  Row probe;
  for (const QString& column : columns) probe.append(column, SqlValue());
  db_.checkColumns(table, probe);
  const QByteArray sql = insertSql(table, columns).toUtf8();
  const int rc = sqlite3_prepare_v2(db_.db_, sql.constData(), static_cast<int>(sql.size()), &statement_, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    db_.fail(QStringLiteral("Cannot prepare insert into ") + table, rc);
  }
}

PreparedInsert::~PreparedInsert() { sqlite3_finalize(statement_); }

qint64 PreparedInsert::run(const Row& row) {
  // This path does not go through StatementRun, so it must make the check for a held write turn
  // itself, and also announce the commit at its end.
  if (db_.heldElsewhere()) db_.refuseBusy(QStringLiteral("Insert into ") + table_);
  const auto& entries = row.entries();
  bool sameColumns = entries.size() == static_cast<size_t>(columns_.size());
  for (size_t i = 0; sameColumns && i < entries.size(); ++i) sameColumns = entries[i].first == columns_[i];
  // A row with other columns, or the same ones in another order, would be bound to the wrong
  // marks; the general insert takes it instead.
  if (!sameColumns) return db_.insert(table_, row);
  sqlite3_reset(statement_);
  int index = 1;
  for (const auto& entry : entries) db_.bindValue(statement_, index++, entry.second);
  const int rc = sqlite3_step(statement_);
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  if (rc != SQLITE_DONE) db_.fail(QStringLiteral("Insert into ") + table_ + QStringLiteral(" failed"), rc);
  // Taken before the announcement, because a listener may insert a row and change the connection's
  // last id.
  const qint64 id = sqlite3_last_insert_rowid(db_.db_);
  db_.announceCommit();
  return id;
}

// Setting `a` and `b` where "id = ?" gives SET "a" = ?,"b" = ? WHERE id = ?, with the new values
// bound first and `whereArgs` after them. `where` goes into the text as it stands, so values
// belong in `whereArgs`. An empty `where` updates the whole table.
int Database::update(const QString& table, const Row& values, const QString& where, const SqlArgs& whereArgs) {
  checkColumns(table, values);
  if (values.isEmpty()) throwLogged(QStringLiteral("UPDATE without values"), SQLITE_MISUSE);
  QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
  SqlArgs args;
  args.reserve(values.entries().size() + whereArgs.size());
  for (const auto& entry : values.entries()) {
    if (!args.empty()) sql += QLatin1Char(',');
    sql += quoted(entry.first) + QStringLiteral(" = ?");
    args.push_back(entry.second);
  }
  if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
  args.insert(args.end(), whereArgs.begin(), whereArgs.end());
  return execute(sql, args);
}

int Database::userVersion() {
  const auto row = queryFirst(QStringLiteral("PRAGMA user_version"));
  return row ? static_cast<int>(row->entries().front().second.integer().value_or(0)) : 0;
}

void Database::setUserVersion(int version) {
  // PRAGMA takes no bound values; the version is an integer we format ourselves.
  execute(QStringLiteral("PRAGMA user_version = ") + QString::number(version));
}

// Asks three things in turn: whether the file was opened read-only, whether the connection is set
// to refuse writes, and whether its folder can be written, since SQLite creates its journal beside
// the file. A database in memory has no folder to ask about.
bool Database::isReadOnly() {
  if (sqlite3_db_readonly(db_, "main") == 1) return true;
  const auto queryOnly = queryFirst(QStringLiteral("PRAGMA query_only"));
  if (queryOnly && queryOnly->entries().front().second.integer().value_or(0) != 0) return true;
  if (path_ == QLatin1String(":memory:") || path_.isEmpty()) return false;
  return !canWriteIn(QFileInfo(path_).absolutePath());
}

bool Database::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

// With no transaction open the write is already committed and the report runs at once. Otherwise
// it waits with the innermost level, and is dropped if that level rolls back.
void Database::afterCommit(std::function<void()> report) {
  if (pendingReports_.empty()) {
    report();
    return;
  }
  pendingReports_.back().push_back(std::move(report));
}

WriteOwner Database::claimWrite() const {
  if (!ownerSource_) return std::nullopt;
  return ownerSource_();
}

Transaction::Transaction(Database& db, Mode mode, Span span) : Transaction(db, mode, span, std::nullopt) {}

// The extra optional keeps a write claimed with no owner apart from one not claimed at all; only
// the latter asks the owner source when it begins.
Transaction::Transaction(Database& db, Span span, WriteOwner owner)
    : Transaction(db, Mode::Immediate, span, std::optional<WriteOwner>(std::move(owner))) {}

// `level_` is the number of levels already open: the first transaction gets 0 and a BEGIN, one
// inside it gets 1 and the savepoint `level_1`. `mode` has no effect on a nested one.
Transaction::Transaction(Database& db, Mode mode, Span span, std::optional<WriteOwner> claimed)
    : db_(db), level_(db.pendingReports_.size()) {
  // Only an outermost transaction may span turns, and only one at a time.
  if (span == Span::acrossTurns && (nested() || db_.heldAcross_)) {
    db_.refuseBusy(QStringLiteral("A transaction across turns of the event loop"));
  }
  // A deferred transaction may be there just to read, so it is let in; a write inside it is still
  // refused by its own statement.
  if (db_.heldElsewhere() && mode != Mode::Deferred) db_.refuseBusy(QStringLiteral("A write transaction"));
  // The write begins here, unless its job claimed it when it started; a nested one is part of the
  // outer one's.
  WriteOwner owner;
  if (!nested()) owner = claimed ? std::move(*claimed) : db_.claimWrite();
  if (nested()) {
    db_.execute(QStringLiteral("SAVEPOINT ") + savepoint());
  } else {
    switch (mode) {
      case Mode::Deferred:
        db_.execute(QStringLiteral("BEGIN DEFERRED"));
        break;
      case Mode::Immediate:
        db_.execute(QStringLiteral("BEGIN IMMEDIATE"));
        break;
      case Mode::Exclusive:
        db_.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        break;
    }
  }
  // The shared state changes only after BEGIN or SAVEPOINT has succeeded. If that throws, the
  // destructor does not run, and nothing is left behind to undo.
  db_.pendingReports_.emplace_back();
  if (!nested()) db_.openOwner_ = std::move(owner);
  if (span == Span::acrossTurns) db_.heldAcross_ = this;
}

// Does nothing unless this transaction holds the turn, so both the commit and the destructor can
// call it.
void Transaction::releaseTurn() {
  if (db_.heldAcross_ != this) return;
  db_.heldAcross_ = nullptr;
  db_.heldPaused_ = false;
  db_.wakeTurnWaiters();
}

// Marks the holding job as waiting, so that writes arriving meanwhile count as someone else's. For
// a transaction that does not hold the turn it has no effect.
Transaction::Paused::Paused(Transaction& transaction) {
  if (transaction.db_.heldAcross_ != &transaction) return;
  db_ = &transaction.db_;
  held_ = &transaction;
  db_->heldPaused_ = true;
}

Transaction::Paused::~Paused() {
  // The transaction may have ended during the pause and another may hold the turn by now, whose
  // state must be left alone.
  if (db_ && db_->heldAcross_ == held_) db_->heldPaused_ = false;
}

QString Transaction::savepoint() const { return QStringLiteral("level_") + QString::number(level_); }

Transaction::~Transaction() {
  if (done_) return;
  // Its own job ends it, also from a paused coroutine that is destroyed.
  if (db_.heldAcross_ == this) db_.heldPaused_ = false;
  // Drops the reports of this level and any deeper one, and keeps those of the outer levels: at
  // level 1, two lists become one.
  db_.pendingReports_.resize(level_);
  if (!nested()) db_.openOwner_.reset();
  try {
    if (nested()) {
      // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE is what removes it.
      db_.execute(QStringLiteral("ROLLBACK TO ") + savepoint());
      db_.execute(QStringLiteral("RELEASE ") + savepoint());
    } else {
      db_.execute(QStringLiteral("ROLLBACK"));
    }
  } catch (...) {
    // SQLite may already have rolled the whole transaction back itself.
  }
  releaseTurn();
}

// If the statement throws, takeReports is not reached and `done_` stays false, so the destructor
// still rolls back. A nested level returns an empty list, its reports having moved outward.
std::vector<std::function<void()>> Transaction::commitKeepingReports() {
  db_.execute(nested() ? QStringLiteral("RELEASE ") + savepoint() : QStringLiteral("COMMIT"));
  return owned(takeReports());
}

// By the time the reports run, the transaction's owner has been cleared from the Database, so each
// carries the owner along and puts it back for its own duration. They hold a plain pointer and
// must run while the Database lives.
std::vector<std::function<void()>> Transaction::owned(std::vector<std::function<void()>> reports) const {
  if (!owner_) return reports;
  for (std::function<void()>& report : reports) {
    report = [db = &db_, owner = owner_, run = std::move(report)] {
      const Database::Reporting reporting(*db, owner);
      run();
    };
  }
  return reports;
}

std::vector<std::function<void()>> Transaction::takeReports() {
  done_ = true;
  std::vector<std::function<void()>> reports = std::move(db_.pendingReports_.back());
  db_.pendingReports_.pop_back();
  if (nested()) {
    auto& outer = db_.pendingReports_.back();
    // Appended behind what the outer level already has, which keeps the order of the writes: outer
    // A, inner B, then outer C are reported as A, B, C.
    outer.insert(outer.end(), std::make_move_iterator(reports.begin()), std::make_move_iterator(reports.end()));
    return {};
  }
  owner_ = std::exchange(db_.openOwner_, std::nullopt);
  releaseTurn();
  return reports;
}

// Outside the anonymous namespace: the awaiting coroutine's frame holds one.
struct StepOutcome {
  int code = SQLITE_OK;
  QString message;
  QString firstText;  // the first column of the first row, if any
};

// Runs on a worker: touches the connection only through SQLite, which holds the connection's
// mutex for the steps and the message read after them, so no statement of the UI thread comes
// between them.
static StepOutcome stepToEnd(sqlite3* db, sqlite3_stmt* statement, const std::function<void()>& before) {
  // Called before the mutex is taken, so it does not hold up statements of other threads.
  if (before) before();
  sqlite3_mutex* mutex = sqlite3_db_mutex(db);
  sqlite3_mutex_enter(mutex);
  StepOutcome outcome;
  bool first = true;
  while ((outcome.code = sqlite3_step(statement)) == SQLITE_ROW) {
    if (first && sqlite3_column_count(statement) > 0) {
      // An SQL NULL comes back as a null pointer, which fromUtf8 turns into an empty string.
      outcome.firstText = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    first = false;
  }
  if (outcome.code != SQLITE_DONE) outcome.message = QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_mutex_leave(mutex);
  return outcome;
}

// The statement a worker runs and the connection's in-flight count: both stay until the worker
// has ended, even when the awaiting coroutine goes first.
class OffThreadStep {
 public:
  OffThreadStep(Database& db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  ~OffThreadStep() {
    // After a normal await this returns at once. If the awaiting coroutine was destroyed, it
    // blocks here until the worker is done with the statement, which may only then be finalized.
    running_.waitForFinished();
    sqlite3_finalize(statement_);
    if (--db_.stepsInFlight_ == 0) db_.wakeTurnWaiters();
  }
  OffThreadStep(const OffThreadStep&) = delete;
  OffThreadStep& operator=(const OffThreadStep&) = delete;

  // Queued behind the steps that came before it on the connection's one worker.
  QFuture<StepOutcome> start() {
    running_ = QtConcurrent::run(db_.offThreadWorker_.get(), stepToEnd, db_.db_, statement_, db_.beforeOffThreadStep_);
    ++db_.stepsInFlight_;
    return running_;
  }

 private:
  Database& db_;
  sqlite3_stmt* statement_;
  QFuture<StepOutcome> running_;
};

// `sql` is taken by value because the coroutine goes on after its caller's argument may be gone.
// The statement is prepared outside the cache, where the UI thread could otherwise pick up the
// same one while the worker steps it.
QCoro::Task<QString> Database::runOffThread(QString sql) {
  sqlite3_stmt* statement = nullptr;
  const QByteArray text = sql.toUtf8();
  const int prepared = sqlite3_prepare_v2(db_, text.constData(), -1, &statement, nullptr);
  if (prepared != SQLITE_OK) {
    sqlite3_finalize(statement);
    fail(QStringLiteral("Cannot prepare \"") + sql + QStringLiteral("\""), prepared);
  }
  StepOutcome outcome;
  {
    // The block ends the step, and with it the in-flight count, before announceCommit below, which
    // stays silent while a step is in flight.
    OffThreadStep step(*this, statement);
    QFuture<StepOutcome> running = step.start();
    outcome = co_await running;
  }
  if (outcome.code != SQLITE_DONE) {
    // Uses the message saved on the worker and not fail(), since the UI thread may have run
    // another statement and replaced the connection's error by now.
    throwLogged(QStringLiteral("Statement failed \"") + sql + QStringLiteral("\": ") + outcome.message +
                    QStringLiteral(" (code ") + QString::number(outcome.code) + QStringLiteral(")"),
                outcome.code);
  }
  // A commit of the worker's, or one of the UI thread's held back while the worker ran.
  announceCommit();
  co_return outcome.firstText;
}

// The reports are handed back, not run; that is left to the caller. A nested level has only a
// savepoint to release and does it at once, with no worker.
QCoro::Task<std::vector<std::function<void()>>> Transaction::commitOffThread() {
  if (nested()) co_return commitKeepingReports();
  // On failure the transaction stays open or SQLite has rolled it back; this object's end rolls
  // back. Its job waits meanwhile: no one else's write joins it.
  {
    const Paused waiting(*this);
    co_await db_.runOffThread(QStringLiteral("COMMIT"));
  }
  co_return owned(takeReports());
}

// The cause is given explicitly, because sqliteFailureCause would map SQLITE_BUSY to `locked`, the
// case of another connection holding the file.
void Database::refuseBusy(const QString& what) {
  const QString message =
      what + QStringLiteral(" was refused: a long job holds the write turn of ") + path_ + QStringLiteral(" (busy)");
  qCWarning(lcDb, "[DB] %s", qUtf8Printable(message));
  throw DatabaseException(message, SQLITE_BUSY, FailureCause::busy);
}

// Being resumed does not mean the turn is free, so each use sits in a loop that asks again.
struct Database::TurnAwaiter {
  Database* db;
  bool await_ready() const noexcept { return !db->writeTurnTaken(); }
  void await_suspend(std::coroutine_handle<> waiter) const { db->turnWaiters_.push_back(waiter); }
  void await_resume() const noexcept {}
};

// Waits for the turn but does not take it: the caller has to begin its transaction before it next
// suspends, or another may get in first.
QCoro::Task<> Database::writeTurn() {
  // Another waiter woken before this one may have taken the turn again.
  while (writeTurnTaken()) co_await TurnAwaiter{this};
}

// Returns whether the turn is free at the end, not whether the time ran out.
QCoro::Task<bool> Database::writeTurnWithin(std::chrono::milliseconds bound) {
  if (!writeTurnTaken()) co_return true;
  // At the bound every waiter is woken; the others find the turn still taken and wait on.
  bool passed = false;
  QTimer ceiling;
  ceiling.setSingleShot(true);
  QObject::connect(&ceiling, &QTimer::timeout, wakeContext_.get(), [this, &passed] {
    passed = true;
    // wakeTurnWaiters would do nothing here, as the turn is still taken; this waiter must be
    // resumed all the same.
    postTurnWake();
  });
  // A negative bound becomes 0, so the timer fires at the next turn of the event loop.
  ceiling.start(std::max(bound, std::chrono::milliseconds(0)));
  while (writeTurnTaken() && !passed) co_await TurnAwaiter{this};
  // Asked afresh, because the turn may have come free just as the bound passed.
  co_return !writeTurnTaken();
}

void Database::wakeTurnWaiters() {
  if (!writeTurnTaken()) postTurnWake();
}

// One posted wake serves all waiters, however often it is asked for before it runs. It is queued
// so that they resume from the event loop and not inside the transaction that is just ending.
void Database::postTurnWake() {
  if (turnWaiters_.empty() || wakePosted_) return;
  wakePosted_ = true;
  QMetaObject::invokeMethod(
      wakeContext_.get(),
      [this] {
        wakePosted_ = false;
        // The list is emptied before anyone is resumed: a waiter that finds the turn taken again
        // joins the new list and waits for the next wake.
        std::vector<std::coroutine_handle<>> waiters = std::exchange(turnWaiters_, {});
        for (const std::coroutine_handle<> waiter : waiters) waiter.resume();
      },
      Qt::QueuedConnection);
}

// The data is committed before the first report runs. A report that throws does not stop the
// others; the first error is thrown on at the end, so an exception from here does not by itself
// mean the write was rolled back.
void Transaction::commit() {
  std::vector<std::function<void()>> reports = commitKeepingReports();
  std::exception_ptr firstError;
  for (auto& report : reports) {
    try {
      report();
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
}

}  // namespace brumelo
