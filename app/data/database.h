#pragma once
// A small RAII wrapper over one SQLite connection. Every value is a bound parameter; table and
// column names that reach SQL text are checked (an identifier, and for row maps a column the
// table really has). Calls are synchronous and throw DatabaseException on any SQLite error; the
// exceptions are the final COMMIT of a long transaction and the checkpoint of a write-ahead log,
// which a worker thread may run while the event loop turns (Database::runOffThread).
#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/row.h"
#include "core/sql_value.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_mutex;
class QObject;
class QThreadPool;

namespace brumelo {

class OffThreadStep;
class Transaction;

// Whom a write belongs to, as the ledger's write observer named it when the write began: an
// account, or nobody (empty). None on a connection whose observer names nobody (Database::
// setWriteOwnerSource).
using WriteOwner = std::optional<QString>;

// What a user can be told of an SQLite result code (extended codes included): read-only, disk
// full, locked by another connection, damaged file, input/output; `other` for the rest.
FailureCause sqliteFailureCause(int code);

class DatabaseException : public AppException {
 public:
  DatabaseException(const QString& message, int code) : AppException(message, sqliteFailureCause(code)), code_(code) {}
  DatabaseException(const QString& message, int code, FailureCause cause) : AppException(message, cause), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Held by shared_ptr only (open()): a scope that a coroutine keeps across its waits (PacedCommits,
// WriteAheadScope) holds it weakly, so the ledger's close is never put off by it nor meets it later.
class Database : public std::enable_shared_from_this<Database> {
 public:
  // Opens (creating) the file; throws DatabaseException when it cannot be opened.
  static std::shared_ptr<Database> open(const QString& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const QString& path() const { return path_; }

  // Runs one statement; returns the number of rows it changed.
  int execute(const QString& sql, const SqlArgs& args = {});
  // Runs one statement and returns its rows.
  std::vector<Row> query(const QString& sql, const SqlArgs& args = {});
  std::optional<Row> queryFirst(const QString& sql, const SqlArgs& args = {});
  // Hands each result row to `visit` as it is read, without keeping the rows.
  void queryEach(const QString& sql, const SqlArgs& args, const std::function<void(const Row&)>& visit);
  // Reads each result row into `visit` without building Row values (for hot paths).
  template <class Visit>
  void forEachStatementRow(const QString& sql, const SqlArgs& args, Visit&& visit);

  // INSERT of the row's columns; returns the new rowid. Every column must exist in the table.
  qint64 insert(const QString& table, const Row& row);
  // UPDATE of the row's columns where `where` holds; returns the rows changed.
  int update(const QString& table, const Row& values, const QString& where = {}, const SqlArgs& whereArgs = {});

  // The table's column names in file order (empty when the table does not exist).
  QStringList tableColumns(const QString& table);
  bool tableExists(const QString& table);

  int userVersion();
  void setUserVersion(int version);

  sqlite3* handle() const { return db_; }
  // True when no write can succeed: SQLite opened the file read-only, the connection is set
  // query-only, or the folder that must take the journal does not let this process write.
  bool isReadOnly();
  // True while a transaction is open on this connection.
  bool inTransaction() const;

  // Runs `report` once the write it follows is committed: at once outside a transaction, at the
  // outermost commit inside one, never when the part of the transaction it belongs to is rolled
  // back. Writers hand their observer reports here so that no one hears of an uncommitted write.
  void afterCommit(std::function<void()> report);

  // Throws unless `name` is a plain SQL identifier (letters, digits, underscore).
  static void checkIdentifier(const QString& name);

  // Whose the writes are. `source` (the ledger's write observer) names whom a write that begins
  // now belongs to. A write begins when its outermost transaction opens, or, for a long job, when
  // the job starts: it claims the write then and opens its transaction with the answer. While the
  // transaction is open, and while a report of its commit runs however much later, writeOwner()
  // answers that owner, so the observer marks and sends the write for the account it began in,
  // whoever is signed in by then. Outside both it answers none: what is written begins now.
  void setWriteOwnerSource(std::function<QString()> source) { ownerSource_ = std::move(source); }
  WriteOwner claimWrite() const;
  WriteOwner writeOwner() const { return pendingReports_.empty() ? reportOwner_ : openOwner_; }

  // `listener` runs after each commit on this connection that changed rows, whoever wrote: a
  // statement outside a transaction, or the outermost COMMIT of a transaction that wrote. A rolled
  // back transaction, a read or a transaction that changed nothing runs nothing. It runs on the
  // connection's thread once the statement has ended, so it may read; an exception it throws is
  // logged and goes no further. Returns an id for removeCommitListener.
  // Rows changed inside a BookkeepingWrites scope do not count as changed for the listeners.
  // While a PacedCommits scope lives, the listeners hear of commits at its pace instead.
  int addCommitListener(std::function<void()> listener);
  void removeCommitListener(int id);

  // Runs `sql` to its end on a worker thread while the event loop turns, for the few statements
  // that wait on the disk for long (a transaction's final COMMIT, a checkpoint of the write-ahead
  // log). The connection is serialized, so a statement of the UI thread meanwhile waits for it.
  // Such statements queue: one that comes while another runs starts on the worker when that one
  // has ended, and its caller awaits both without holding the UI thread. Answers the first column
  // of its first row as text (empty when none); throws DatabaseException when it fails. The
  // connection must outlive the await.
  [[nodiscard]] QCoro::Task<QString> runOffThread(QString sql);

  // The write turn. A transaction that lasts across turns of the event loop (an import, the bulk
  // save, the reset: Transaction::Span::acrossTurns) holds it from its start to its end, and so
  // does a statement running on a worker. While such a job waits for the event loop (between its
  // chunks, during its commit), no one joins its transaction: a write statement or a transaction
  // that means to write fails with FailureCause::busy, while reads go on. A writer that may meet
  // such a job (a coroutine, or code run from the event loop) awaits writeTurn() first; it
  // completes at once when the turn is free, else on a turn of the event loop after the holder
  // has ended (committed or rolled back). The connection must outlive the await.
  [[nodiscard]] QCoro::Task<> writeTurn();
  // As writeTurn(), but the wait also ends once `bound` has passed: answers whether the turn is
  // free then. The connection must outlive the await.
  [[nodiscard]] QCoro::Task<bool> writeTurnWithin(std::chrono::milliseconds bound);
  // True while writeTurn() would wait.
  bool writeTurnTaken() const { return heldAcross_ != nullptr || stepsInFlight_ > 0; }
  // How many writers await the turn now (a test sees a writer held back).
  size_t turnWaiterCount() const { return turnWaiters_.size(); }

  // Test seam: `hook` runs on the worker thread of each off-thread statement just before it runs
  // (a test holds it there to act while it is in flight). Empty clears it.
  void setBeforeOffThreadStep(std::function<void()> hook) { beforeOffThreadStep_ = std::move(hook); }

 private:
  explicit Database(QString path, sqlite3* db);
  sqlite3_stmt* prepare(const QString& sql, bool& cached);
  void bind(sqlite3_stmt* statement, const SqlArgs& args, int first = 1);
  void bindValue(sqlite3_stmt* statement, int index, const SqlValue& value);
  [[noreturn]] void fail(const QString& what, int code);
  void checkColumns(const QString& table, const Row& row);
  // The INSERT text for the columns, checked against the table the first time.
  QString insertText(const QString& table, const Row& row);
  void forgetSchema() {
    columnCache_.clear();
    insertTexts_.clear();
  }
  // Called when a statement has ended: tells the commit listeners of a write that has committed.
  void announceCommit();
  // True while a transaction across turns is open and its job waits for the event loop: what
  // runs now is someone else's and must not write into it.
  bool heldElsewhere() const { return heldAcross_ != nullptr && heldPaused_; }
  [[noreturn]] void refuseBusy(const QString& what);
  // Resumes the writeTurn() waiters on a later turn of the event loop once the turn is free.
  void wakeTurnWaiters();
  // Resumes them on a later turn whether it is free or not: each looks again.
  void postTurnWake();
  struct TurnAwaiter;
  // While one lives, a report of a committed transaction runs: writeOwner() answers its owner.
  class Reporting {
   public:
    Reporting(Database& db, WriteOwner owner) : db_(db), outer_(std::exchange(db.reportOwner_, std::move(owner))) {}
    ~Reporting() { db_.reportOwner_ = std::move(outer_); }
    Reporting(const Reporting&) = delete;
    Reporting& operator=(const Reporting&) = delete;

   private:
    Database& db_;
    WriteOwner outer_;
  };
  static int onCommit(void* self);
  static void onRollback(void* self);

  // The rows changed by bookkeeping writes since the last commit or rollback (see BookkeepingWrites),
  // counting those of the scope still open up to `total`; restarts the count.
  qint64 takeBookkeepingChanges(qint64 total);

  friend class StatementRun;
  friend class PreparedInsert;
  friend class Transaction;
  friend class OffThreadStep;
  friend class BookkeepingWrites;
  friend class PacedCommits;

  QString path_;
  sqlite3* db_ = nullptr;
  QHash<QString, sqlite3_stmt*> statements_;
  QHash<QString, QStringList> columnCache_;
  // The INSERT text of each table and column list seen lately, its columns checked: a batch of
  // single inserts (an import saves row by row) would otherwise check the columns and build the
  // same long text for every row. A schema change forgets them.
  struct InsertText {
    QString table;
    QStringList columns;
    QString sql;
  };
  std::vector<InsertText> insertTexts_;
  // One entry a Transaction open on this connection, outermost first: the reports waiting for
  // that level's commit.
  std::vector<std::vector<std::function<void()>>> pendingReports_;
  // Who names the owner of a write that begins, the owner of the open transaction, and that of the
  // committed one whose report runs now.
  std::function<QString()> ownerSource_;
  WriteOwner openOwner_;
  WriteOwner reportOwner_;
  // The connection's change count at the last commit or rollback: a commit whose count differs
  // changed rows. Set by SQLite's commit hook, announced when the statement that committed ends.
  // SQLite runs its hooks on the thread that runs the statement, a worker's for an off-thread
  // commit: they only set these two, and the UI thread announces.
  std::atomic<qint64> changesAtLastEnd_ = 0;
  std::atomic<bool> committedWrite_ = false;
  // Bookkeeping: the rows changed by ended scopes since the last commit or rollback, how many
  // scopes are open, and the change count when the outermost open one began (or the last end).
  std::atomic<qint64> bookkeepingChanges_ = 0;
  std::atomic<int> bookkeepingDepth_ = 0;
  std::atomic<qint64> bookkeepingSince_ = 0;
  // While a worker runs a statement (a COMMIT), the UI thread's statements announce nothing: the
  // commit is announced once, on the UI thread, when the worker has ended.
  int stepsInFlight_ = 0;
  // One worker thread: the off-thread statements run one after another in the order they came.
  std::unique_ptr<QThreadPool> offThreadWorker_;
  std::function<void()> beforeOffThreadStep_;
  // The open transaction that holds the write turn across turns of the event loop, and whether its
  // job is waiting for the loop now.
  Transaction* heldAcross_ = nullptr;
  bool heldPaused_ = false;
  std::vector<std::coroutine_handle<>> turnWaiters_;
  bool wakePosted_ = false;
  // The receiver of the posted wake-up: it goes with the connection, and so does a wake-up still
  // queued.
  std::unique_ptr<QObject> wakeContext_;
  int nextListenerId_ = 0;
  std::vector<std::pair<int, std::function<void()>>> commitListeners_;
  // Paced commits: how many scopes are open and the pace of the outermost, whether a commit waits
  // to be told, whether the pace's timer runs, and which scope's timer counts.
  void runCommitListeners();
  void tellPacedCommit();
  int pacedDepth_ = 0;
  std::chrono::milliseconds pace_{0};
  bool pacedCommitOwed_ = false;
  bool paceTimerArmed_ = false;
  int paceGeneration_ = 0;
};

// Marks the writes made on the connection while it lives as the sync's bookkeeping (which rows are
// uploaded, their cloud ids, the pull's watermark): no one reads them as the user's data, so a commit
// that changed only such rows runs no commit listener and the screens do not read again. A commit
// that also changed other rows runs them as before. Scopes nest.
class BookkeepingWrites {
 public:
  explicit BookkeepingWrites(Database& db);
  ~BookkeepingWrites();
  BookkeepingWrites(const BookkeepingWrites&) = delete;
  BookkeepingWrites& operator=(const BookkeepingWrites&) = delete;

 private:
  Database& db_;
};

// For a writer that commits many small transactions in a row (a pull's chunks): while one lives,
// the commit listeners of the connection hear of its commits at most once per `pace` (the first
// one `pace` after it), and once more when the last scope ends if a commit is still untold.
// Whoever follows the commits (the screens, through the data version) reads again a few times a
// second instead of after every chunk, and reads what is stored when the writer is done. Scopes
// nest; the outermost sets the pace, and a pace of zero tells every commit as it comes. One that
// outlives its connection (the ledger closed while its writer waited) ends without it.
class PacedCommits {
 public:
  PacedCommits(Database& db, std::chrono::milliseconds pace);
  ~PacedCommits();
  PacedCommits(const PacedCommits&) = delete;
  PacedCommits& operator=(const PacedCommits&) = delete;

 private:
  std::weak_ptr<Database> db_;
};

// One INSERT prepared for a fixed column list (checked against the table once), run for many
// rows: the batch writes use it so that each row costs only its bindings.
class PreparedInsert {
 public:
  PreparedInsert(Database& db, const QString& table, const QStringList& columns);
  ~PreparedInsert();
  PreparedInsert(const PreparedInsert&) = delete;
  PreparedInsert& operator=(const PreparedInsert&) = delete;

  // Inserts the row and returns its rowid. A row whose columns differ from the prepared list
  // goes through Database::insert instead.
  qint64 run(const Row& row);

 private:
  Database& db_;
  QString table_;
  QStringList columns_;
  sqlite3_stmt* statement_ = nullptr;
};

// A prepared statement run: binds, steps and resets on destruction. It holds the connection from
// its start to its end, so a statement of the connection's worker never starts between two of its
// rows (one that switches the journal mode would fail meanwhile).
class StatementRun {
 public:
  StatementRun(Database& db, const QString& sql, const SqlArgs& args);
  ~StatementRun();
  StatementRun(const StatementRun&) = delete;
  StatementRun& operator=(const StatementRun&) = delete;
  // Steps to the next row; false when done.
  bool next();
  sqlite3_stmt* statement() const { return statement_; }
  // Column readers of the current row.
  int columnCount() const;
  QString columnName(int index) const;
  SqlValue value(int index) const;

 private:
  // The connection's own (recursive) mutex, held for the object's life.
  class Hold {
   public:
    explicit Hold(sqlite3* db);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    sqlite3_mutex* mutex_;
  };
  Database& db_;
  Hold hold_;
  bool cached_ = false;
  sqlite3_stmt* statement_;
};

template <class Visit>
void Database::forEachStatementRow(const QString& sql, const SqlArgs& args, Visit&& visit) {
  StatementRun run(*this, sql, args);
  while (run.next()) visit(run);
}

// A transaction that rolls back unless commit() was called. Opened by the code that runs inside
// another one on the same connection it is a savepoint of that one: its commit releases the
// savepoint (the outer transaction still decides), its rollback undoes only its own writes. The
// mode counts only for the outermost one. While a transaction across turns waits for the event
// loop, a new one of mode Immediate or Exclusive throws a DatabaseException of FailureCause::busy
// (see Database::writeTurn); a Deferred one only reads and joins as before.
class Transaction {
 public:
  enum class Mode { Deferred, Immediate, Exclusive };
  // How long it stays open: within one turn of the event loop (every short write), or across
  // turns, holding the connection's write turn (a long job, which awaits Database::writeTurn()
  // before it opens one: a transaction across turns opens only where none is open). A job that
  // lets the loop turn says so with a Paused (ChunkClock does it for its chunks), and its
  // commitOffThread() does so for the commit.
  enum class Span { withinTurn, acrossTurns };
  explicit Transaction(Database& db, Mode mode = Mode::Immediate, Span span = Span::withinTurn);
  Transaction(Database& db, Span span) : Transaction(db, Mode::Immediate, span) {}
  // The transaction of a long job that claimed its write when it started (Database::claimWrite):
  // what it writes and reports belongs to `owner`. Nested in another, it belongs to that one's.
  Transaction(Database& db, Span span, WriteOwner owner);
  ~Transaction();

  // While one lives, the transaction's job waits for the event loop: what runs meanwhile is
  // another's and does not join it. Does nothing for a transaction within a turn or one that ended.
  class Paused {
   public:
    explicit Paused(Transaction& transaction);
    ~Paused();
    Paused(const Paused&) = delete;
    Paused& operator=(const Paused&) = delete;

   private:
    Database* db_ = nullptr;
    const Transaction* held_ = nullptr;
  };

  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // Commits (outermost) or releases the savepoint (nested), then runs the reports that waited
  // for the outermost commit. A report that throws does not undo the commit: the first error
  // reaches the caller after every report has run.
  void commit();
  // Commits as commit() does but hands the reports of the outermost commit to the caller, who
  // runs them all (a long import, a few at a time between turns of the event loop).
  [[nodiscard]] std::vector<std::function<void()>> commitKeepingReports();
  // As commitKeepingReports, but the outermost COMMIT (a disk sync that may take a good part of a
  // second) runs on a worker thread while the event loop turns. The connection is serialized, so
  // a statement of the UI thread meanwhile waits for the commit. The commit listeners run on the
  // UI thread once it has ended; a failed commit throws as commit() does and this transaction
  // rolls back when it goes. The transaction and its connection must outlive the await.
  [[nodiscard]] QCoro::Task<std::vector<std::function<void()>>> commitOffThread();

 private:
  Transaction(Database& db, Mode mode, Span span, std::optional<WriteOwner> claimed);
  bool nested() const { return level_ > 0; }
  std::vector<std::function<void()>> takeReports();
  // The reports of the outermost commit, each run as a report of this transaction's owner.
  std::vector<std::function<void()>> owned(std::vector<std::function<void()>> reports) const;
  QString savepoint() const;
  // Hands the write turn back when this transaction held it.
  void releaseTurn();

  Database& db_;
  size_t level_;
  bool done_ = false;
  // The outermost one's owner, kept for its reports once it has committed.
  WriteOwner owner_;
};

}  // namespace brumelo
