#include "data/write_ahead_scope.h"

#include <exception>
#include <optional>
#include <utility>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "data/chunked_work.h"
#include "data/database.h"

namespace brumelo {
namespace {

// The mode SQLite answers after a journal_mode pragma: the new one, or the old one when it could
// not change.
QString journalMode(Database& db, const QString& pragma) {
  const auto row = db.queryFirst(pragma);
  return row ? row->entries().front().second.text().value_or(QString()).toLower() : QString();
}

qint64 integerPragma(Database& db, const QString& name, qint64 fallback) {
  const auto row = db.queryFirst(QStringLiteral("PRAGMA ") + name);
  return row ? row->entries().front().second.integer().value_or(fallback) : fallback;
}

// PRAGMA takes no bound values; the value is an integer formatted here.
void setIntegerPragma(Database& db, const QString& name, qint64 value) {
  db.execute(QStringLiteral("PRAGMA ") + name + QStringLiteral(" = ") + QString::number(value));
}

void logStaysInWriteAhead(const QString& path, std::exception_ptr error) {
  logWarning(lcDb(), QStringLiteral("[DB] ") + path +
                         QStringLiteral(" stays in write-ahead mode until it is next opened") +
                         (error ? QStringLiteral(": ") + errorText(error) : QString()));
}

// Whether the switch back is decided without running it: true when the file is not in
// write-ahead mode, false when the connection cannot write; empty when it must run.
std::optional<bool> rollbackSettled(Database& db) {
  if (journalMode(db, QStringLiteral("PRAGMA journal_mode")) != QLatin1String("wal")) return true;
  if (db.isReadOnly()) return false;
  return std::nullopt;
}

// `mode` is what the switch to DELETE answered.
bool switchedBack(const QString& path, const QString& mode) {
  if (mode == QLatin1String("delete")) return true;
  logStaysInWriteAhead(path, nullptr);
  return false;
}

}  // namespace

WriteAheadScope::WriteAheadScope(Database& db) {
  try {
    if (db.isReadOnly() || db.inTransaction()) return;
    synchronous_ = integerPragma(db, QStringLiteral("synchronous"), synchronous_);
    checkpointPages_ = integerPragma(db, QStringLiteral("wal_autocheckpoint"), checkpointPages_);
    if (journalMode(db, QStringLiteral("PRAGMA journal_mode = WAL")) != QLatin1String("wal")) {
      logWarning(lcDb(), QStringLiteral("[DB] Cannot switch ") + db.path() +
                             QStringLiteral(" to write-ahead logging; the writes go through the rollback journal"));
      return;
    }
    db_ = db.weak_from_this();
    switched_ = true;
    db.execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    setIntegerPragma(db, QStringLiteral("wal_autocheckpoint"), kCheckpointPages);
  } catch (...) {
    logWarning(lcDb(), QStringLiteral("[DB] Cannot switch ") + db.path() + QStringLiteral(" to write-ahead logging: ") +
                           errorText(std::current_exception()));
  }
}

std::shared_ptr<Database> WriteAheadScope::release() {
  if (!std::exchange(switched_, false)) return nullptr;
  std::shared_ptr<Database> db = std::exchange(db_, {}).lock();
  if (!db) return nullptr;
  try {
    setIntegerPragma(*db, QStringLiteral("synchronous"), synchronous_);
    setIntegerPragma(*db, QStringLiteral("wal_autocheckpoint"), checkpointPages_);
  } catch (...) {
    logWarning(lcDb(), QStringLiteral("[DB] Cannot restore the write settings of ") + db->path() +
                           QStringLiteral(": ") + errorText(std::current_exception()));
  }
  return db;
}

WriteAheadScope::~WriteAheadScope() {
  if (const std::shared_ptr<Database> db = release()) returnToRollbackJournal(*db);
}

QCoro::Task<bool> WriteAheadScope::finish() {
  if (!switched_) co_return true;
  // The switch back cannot run inside a transaction: one that another job keeps open across turns
  // of the event loop (an import begun during the pull) is waited for, and so is a statement
  // still running on the connection's worker. Across these waits the connection is held weakly;
  // one that closes meanwhile never wakes its waiters, and the statement on the worker holds it
  // to its end.
  if (Database* waitFor = db_.lock().get()) co_await waitFor->writeTurn();
  std::shared_ptr<Database> db = release();
  if (!db) co_return false;
  const std::weak_ptr<Database> connection = db;
  const QString path = db->path();
  for (int attempt = 1;; ++attempt) {
    bool refusedInTransaction = false;
    try {
      const std::optional<bool> settled = rollbackSettled(*db);
      if (settled) co_return *settled;
      // The checkpoint of the whole log happens inside this switch.
      const QString mode = co_await db->runOffThread(QStringLiteral("PRAGMA journal_mode = DELETE"));
      co_return switchedBack(path, mode.toLower());
    } catch (...) {
      // A read of the UI thread had a transaction open on the connection when the worker ran the
      // switch: it ends within its turn of the event loop, and the switch runs again after it.
      refusedInTransaction =
          attempt < kSwitchAttempts &&
          (db->inTransaction() || errorText(std::current_exception()).contains(QLatin1String("within a transaction")));
      if (!refusedInTransaction) {
        logStaysInWriteAhead(path, std::current_exception());
        co_return false;
      }
    }
    logLine(lcDb(), QStringLiteral("[DB] The switch of ") + path +
                        QStringLiteral(" back to the rollback journal waits for a transaction to end"));
    Database* waiting = db.get();
    db.reset();
    for (int turn = 0; turn < kTransactionTurns && !connection.expired() && waiting->inTransaction(); ++turn)
      co_await oneEventLoopTurn();
    if (connection.expired()) co_return false;
    co_await waiting->writeTurn();
    db = connection.lock();
    if (!db) co_return false;
  }
}

bool returnToRollbackJournal(Database& db) {
  try {
    if (const std::optional<bool> settled = rollbackSettled(db)) return *settled;
    return switchedBack(db.path(), journalMode(db, QStringLiteral("PRAGMA journal_mode = DELETE")));
  } catch (...) {
    logStaysInWriteAhead(db.path(), std::current_exception());
  }
  return false;
}

}  // namespace brumelo
