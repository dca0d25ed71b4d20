/*
 * Keeps a process-wide map from absolute path to open connection and hands out shared pointers
 * from it. For a path not yet in the map it makes the file private, opens it, brings the schema to
 * the asked revision and returns it to the rollback journal. The connection enters the map only
 * after all of that, so a failed open leaves no entry and the next call starts over.
 */
#include "data/database_factory.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <map>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/log_categories.h"
#include "core/private_files.h"
#include "data/write_ahead_scope.h"

namespace brumelo {
namespace {

std::map<QString, std::shared_ptr<Database>>& openConnections() {
  static std::map<QString, std::shared_ptr<Database>> connections;
  return connections;
}

const QStringList kCompanionSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

[[noreturn]] void refuseToOpen(const QString& path, const QString& reason, int code = SQLITE_CANTOPEN) {
  throw DatabaseException(QStringLiteral("Cannot open database ") + path + QStringLiteral(": ") + reason, code);
}

// A new file is created owner-only before SQLite opens it; SQLite gives its journals the mode of
// the database file. An existing file and its journals are tightened.
void prepareFile(const QString& path) {
  if (!QFileInfo::exists(path)) {
    if (!createPrivateFile(path)) refuseToOpen(path, QStringLiteral("cannot create the file"));
    return;
  }
  QStringList files{path};
  for (const QString& suffix : kCompanionSuffixes) files << path + suffix;
  for (const QString& file : std::as_const(files)) {
    if (!makeFilePrivate(file)) logLine(lcDb(), QStringLiteral("[DB] Cannot make %1 private").arg(file));
  }
}

}  // namespace

std::shared_ptr<Database> openSharedDatabase(const QString& path, int version, const CreateStep& onCreate,
                                             const UpgradeStep& onUpgrade) {
  // The absolute path lets a relative and a full spelling of one file share a connection; symbolic
  // links are not resolved.
  const QString key = QFileInfo(path).absoluteFilePath();
  auto& connections = openConnections();
  if (const auto it = connections.find(key); it != connections.end()) return it->second;

  prepareFile(key);
  std::shared_ptr<Database> db;
  try {
    db = Database::open(key);
    const int current = db->userVersion();
    if (current > version) {
      refuseToOpen(
          key, QStringLiteral("the file is at schema revision %1, newer than this version of the program knows (%2)")
                   .arg(current)
                   .arg(version));
    }
    if (current != version) {
      // The step and the new user version commit together, so a step that throws leaves the file
      // at its old revision and the next open runs it again. With version 5, a file at 0 runs
      // onCreate, one at 3 runs onUpgrade with 3, and one at 5 skips this block.
      Transaction transaction(*db, Transaction::Mode::Exclusive);
      if (current == 0) {
        if (onCreate) onCreate(*db);
      } else if (onUpgrade) {
        onUpgrade(*db, current);
      }
      db->setUserVersion(version);
      transaction.commit();
    }
    // A pull killed part-way leaves the file in write-ahead mode, its committed chunks in the log.
    returnToRollbackJournal(*db);
  } catch (const DatabaseException& error) {
    // An error that already names the path passes unchanged; another is rethrown with the path
    // added and its SQLite code kept.
    if (error.message().contains(key)) throw;
    refuseToOpen(key, error.message(), error.code());
  }
  connections.emplace(key, db);
  return db;
}

void initDatabaseFactory() {
  { auto probe = Database::open(QStringLiteral(":memory:")); }
  logLine(lcDb(), QStringLiteral("[DB] Desktop database factory initialized (SQLite ") +
                      QString::fromLatin1(sqlite3_libversion()) + QStringLiteral(", synchronous)"));
}

void closeSharedDatabases() {
  auto& connections = openConnections();
  // Weak copies show, once the map has dropped its shares, which connections someone else still
  // holds. Opening such a path again makes a second connection.
  std::vector<std::pair<QString, std::weak_ptr<Database>>> closing(connections.begin(), connections.end());
  connections.clear();
  for (const auto& [path, connection] : closing) {
    if (!connection.expired()) logWarning(lcDb(), QStringLiteral("[DB] %1 stays open: still in use").arg(path));
  }
}

}  // namespace brumelo
