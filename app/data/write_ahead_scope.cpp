#include "data/write_ahead_scope.h"

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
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
    db_ = &db;
    db.execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    setIntegerPragma(db, QStringLiteral("wal_autocheckpoint"), kCheckpointPages);
  } catch (...) {
    logWarning(lcDb(), QStringLiteral("[DB] Cannot switch ") + db.path() + QStringLiteral(" to write-ahead logging: ") +
                           errorText(std::current_exception()));
  }
}

WriteAheadScope::~WriteAheadScope() {
  if (!db_) return;
  try {
    setIntegerPragma(*db_, QStringLiteral("synchronous"), synchronous_);
    setIntegerPragma(*db_, QStringLiteral("wal_autocheckpoint"), checkpointPages_);
  } catch (...) {
    logWarning(lcDb(), QStringLiteral("[DB] Cannot restore the write settings of ") + db_->path() +
                           QStringLiteral(": ") + errorText(std::current_exception()));
  }
  returnToRollbackJournal(*db_);
}

bool returnToRollbackJournal(Database& db) {
  try {
    const QString mode = journalMode(db, QStringLiteral("PRAGMA journal_mode"));
    if (mode != QLatin1String("wal")) return true;
    if (db.isReadOnly()) return false;
    if (journalMode(db, QStringLiteral("PRAGMA journal_mode = DELETE")) == QLatin1String("delete")) return true;
    logWarning(lcDb(), QStringLiteral("[DB] ") + db.path() +
                           QStringLiteral(" stays in write-ahead mode until it is next opened"));
  } catch (...) {
    logWarning(lcDb(), QStringLiteral("[DB] ") + db.path() +
                           QStringLiteral(" stays in write-ahead mode until it is next opened: ") +
                           errorText(std::current_exception()));
  }
  return false;
}

}  // namespace brumelo
