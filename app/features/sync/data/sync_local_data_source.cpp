#include "features/sync/data/sync_local_data_source.h"

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/time_text.h"
#include "data/database.h"
#include "data/chunked_work.h"
#include "data/write_ahead_scope.h"

namespace brumelo {
namespace {

const QString kId = QStringLiteral("id");
const QString kCloudId = QStringLiteral("cloud_id");
const QString kUpdatedAt = QStringLiteral("updated_at");

QString placeholders(qsizetype count) {
  QString text;
  for (qsizetype i = 0; i < count; ++i) text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
  return text;
}

}  // namespace

SyncLocalDataSource::SyncLocalDataSource(std::function<Database&()> database, Clock clock)
    : database_(std::move(database)), clock_(std::move(clock)) {}

bool SyncLocalDataSource::isServerNewer(const Row& local, const Row& server) {
  const SqlValue localTime = local.value(kUpdatedAt);
  const SqlValue serverTime = server.value(kUpdatedAt);
  if (!localTime.isNull() && !localTime.isText()) throw AppException(QStringLiteral("local updated_at is not text"));
  if (!serverTime.isNull() && !serverTime.isText()) throw AppException(QStringLiteral("server updated_at is not text"));
  if (localTime.isNull()) return true;
  if (serverTime.isNull()) return false;
  const auto localInstant = parseTimeText(*localTime.text());
  const auto serverInstant = parseTimeText(*serverTime.text());
  if (!localInstant || !serverInstant) return true;
  return *serverInstant > *localInstant;
}

Row SyncLocalDataSource::knownColumns(const QString& table, const QSet<QString>& columns, const Row& row,
                                      QSet<QString>& reported) {
  Row known;
  known.reserve(row.size());
  QStringList dropped;
  for (const auto& [column, value] : row.entries()) {
    if (columns.contains(column))
      known.append(column, value);
    else
      dropped.append(column);
  }
  if (!dropped.isEmpty() && reported.isEmpty()) {
    logWarning(lcSync(), QStringLiteral("[SyncLocal] ") + table + QStringLiteral(": dropped unknown columns ") +
                             dropped.join(QStringLiteral(", ")));
  }
  for (const QString& column : dropped) reported.insert(column);
  return known;
}

SyncLocalDataSource::ChunkWriter::ChunkWriter(Database& database, const QString& tableName, bool byCloudId)
    : db(database), table(tableName), needsCloudId(byCloudId) {
  const QStringList names = db.tableColumns(table);
  columns = QSet<QString>(names.cbegin(), names.cend());
  // Only the key and the time the newer row is chosen by are read back, not the whole row.
  lookupSql = QStringLiteral("SELECT id") +
              (columns.contains(kUpdatedAt) ? QStringLiteral(", updated_at") : QString()) + QStringLiteral(" FROM ") +
              table + (needsCloudId ? QStringLiteral(" WHERE cloud_id = ?") : QStringLiteral(" WHERE id = ?"));
}

bool SyncLocalDataSource::upsertRow(ChunkWriter& writer, const Row& pulled, QSet<QString>& reported) {
  Database& db = writer.db;
  Row row = knownColumns(writer.table, writer.columns, pulled, reported);
  const SqlValue key = row.value(writer.needsCloudId ? kCloudId : kId);
  if (writer.needsCloudId) {
    if (!key.isText() || key.text()->isEmpty()) return false;
    row.remove(kId);
  }
  const auto found = db.queryFirst(writer.lookupSql, {key});
  if (!found) {
    // The rows of one pull share their columns: one INSERT prepared for them serves the chunk.
    if (!writer.insert) writer.insert = std::make_unique<PreparedInsert>(db, writer.table, row.columns());
    writer.insert->run(row);
    return true;
  }
  if (!isServerNewer(*found, row)) return false;
  db.update(writer.table, row, QStringLiteral("id = ?"), {found->value(kId)});
  return true;
}

std::unique_ptr<WriteAheadScope> SyncLocalDataSource::holdWriteAhead() {
  try {
    return std::make_unique<WriteAheadScope>(database_());
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncLocal] holdWriteAhead failed: ") + errorText(std::current_exception()));
    return nullptr;
  }
}

QCoro::Task<int> SyncLocalDataSource::upsertByCloudId(QString table, bool needsCloudId, QList<Row> rows) {
  if (rows.isEmpty()) co_return 0;
  Database::checkIdentifier(table);
  int count = 0;
  QSet<QString> reported;
  for (qsizetype start = 0; start < rows.size(); start += kChunk) {
    if (start > 0) co_await oneEventLoopTurn();
    // Nothing awaits inside a chunk: it is one transaction from its first row to its commit, made
    // when no long job (an import, a bulk save) holds the ledger's write turn.
    Database& db = database_();
    co_await db.writeTurn();
    Transaction transaction(db);
    ChunkWriter writer(db, table, needsCloudId);
    int chunkCount = 0;
    const qsizetype end = std::min<qsizetype>(start + kChunk, rows.size());
    for (qsizetype i = start; i < end; ++i) {
      try {
        if (upsertRow(writer, rows[i], reported)) ++chunkCount;
      } catch (...) {
        logWarning(lcSync(), QStringLiteral("[SyncLocal] upsert row failed (") + table + QStringLiteral("): ") +
                                 errorText(std::current_exception()));
      }
    }
    requireOpenTransaction(db, QStringLiteral("The pull of ") + table);
    transaction.commit();
    count += chunkCount;
  }
  co_return count;
}

int SyncLocalDataSource::upsertSingleton(const QString& table, const Row& pulled) {
  try {
    Database& db = database_();
    Database::checkIdentifier(table);
    QSet<QString> reported;
    const QStringList names = db.tableColumns(table);
    Row row = knownColumns(table, QSet<QString>(names.cbegin(), names.cend()), pulled, reported);
    row.remove(kId);
    Transaction transaction(db);
    const auto current = db.queryFirst(QStringLiteral("SELECT * FROM ") + table +
                                       QStringLiteral(" WHERE deleted_at IS NULL ORDER BY id DESC LIMIT 1"));
    if (!current) {
      db.insert(table, row);
    } else if (isServerNewer(*current, row)) {
      db.update(table, row, QStringLiteral("id = ?"), {current->value(kId)});
    }
    transaction.commit();
    return 1;
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncLocal] upsertSingleton(") + table + QStringLiteral(") failed: ") +
                             errorText(std::current_exception()));
    return 0;
  }
}

int SyncLocalDataSource::applySoftDeletes(const QString& table, bool byCloudId, const QStringList& keys) {
  if (keys.isEmpty()) return 0;
  Database& db = database_();
  Database::checkIdentifier(table);
  const QString now = formatTimeText(clock_());
  int changed = 0;
  for (qsizetype start = 0; start < keys.size(); start += kChunk) {
    const QStringList batch = keys.mid(start, kChunk);
    SqlArgs args{now};
    for (const QString& key : batch) args.push_back(key);
    try {
      changed += db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET deleted_at = ? WHERE ") +
                                (byCloudId ? kCloudId : kId) + QStringLiteral(" IN (") + placeholders(batch.size()) +
                                QStringLiteral(")"),
                            args);
    } catch (...) {
      logWarning(lcSync(), QStringLiteral("[SyncLocal] applySoftDeletes batch failed (") + table +
                               QStringLiteral("): ") + errorText(std::current_exception()));
    }
  }
  return changed;
}

SyncMeta SyncLocalDataSource::getSyncMeta() {
  Database& db = database_();
  try {
    const auto row = db.queryFirst(QStringLiteral("SELECT * FROM sync_meta WHERE id = 1"));
    if (row) return SyncMeta::fromMap(*row);
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncLocal] getSyncMeta failed: ") + errorText(std::current_exception()));
  }
  return SyncMeta{};
}

void SyncLocalDataSource::updateSyncMeta(const SyncMeta& meta) {
  const Row row = meta.toMap();
  SqlArgs args;
  for (const auto& entry : row.entries()) args.push_back(entry.second);
  database_().execute(QStringLiteral("INSERT OR REPLACE INTO sync_meta (id, last_sync_at, last_sync_version, "
                                     "sync_user_id) VALUES (?, ?, ?, ?)"),
                      args);
}

std::vector<Row> SyncLocalDataSource::getAllRows(const QString& table) {
  try {
    Database::checkIdentifier(table);
    return database_().query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE deleted_at IS NULL"));
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncLocal] getAllRows(") + table + QStringLiteral(") failed: ") +
                             errorText(std::current_exception()));
    return {};
  }
}

}  // namespace brumelo
