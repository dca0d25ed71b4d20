#include "data/database_factory.h"

#include <sqlite3.h>

#include <QFileInfo>

#include "core/log.h"
#include "core/log_categories.h"
#include <map>

namespace brumelo {
namespace {

std::map<QString, std::shared_ptr<Database>>& openConnections() {
  static std::map<QString, std::shared_ptr<Database>> connections;
  return connections;
}

}  // namespace

std::shared_ptr<Database> openSharedDatabase(const QString& path, int version, const CreateStep& onCreate) {
  const QString key = QFileInfo(path).absoluteFilePath();
  auto& connections = openConnections();
  if (const auto it = connections.find(key); it != connections.end()) return it->second;

  std::shared_ptr<Database> db = Database::open(key);
  const int current = db->userVersion();
  if (current != version) {
    Transaction transaction(*db, Transaction::Mode::Exclusive);
    if (current == 0 && onCreate) onCreate(*db);
    db->setUserVersion(version);
    transaction.commit();
  }
  connections.emplace(key, db);
  return db;
}

void initDatabaseFactory() {
  { auto probe = Database::open(QStringLiteral(":memory:")); }
  logLine(lcDb(), QStringLiteral("[DB] Desktop database factory initialized (SQLite ") + QString::fromLatin1(sqlite3_libversion()) +
          QStringLiteral(", synchronous)"));
}

void closeSharedDatabases() { openConnections().clear(); }

}  // namespace brumelo
