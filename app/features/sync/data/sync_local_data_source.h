#pragma once
// The ledger side of the pull: writes pulled rows straight into the local tables (never through
// the data sources, so nothing is pushed back), applies cloud deletes and keeps sync_meta. The row
// whose updated_at is later wins.
#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/row.h"
#include "features/sync/data/sync_meta.h"

namespace brumelo {

class Database;
class PreparedInsert;
class WriteAheadScope;

class PulledValueCheck;

// "?,?,?": `count` bound parameters for an IN list.
QString sqlPlaceholders(qsizetype count);

// A singleton table's current row (the newest one not deleted), if any. `table` is one of ours.
std::optional<Row> newestLiveRow(Database& db, const QString& table);

class SyncLocalDataSource {
 public:
  static constexpr int kChunk = 50;

  // A pulled row that could not be stored: its place in the list handed over and why.
  struct RowFailure {
    qsizetype index = 0;
    QString error;
  };

  SyncLocalDataSource(std::function<Database&()> database, Clock clock);

  // Row 1 of sync_meta, or the default when there is none or it cannot be read.
  SyncMeta getSyncMeta();
  // Rewrites row 1 whole; throws on failure.
  void updateSyncMeta(const SyncMeta& meta);

  // Holds the ledger in write-ahead mode while it lives, so that a pull's many chunk commits do
  // not each wait on the disk (see WriteAheadScope); null when the ledger cannot be opened.
  std::unique_ptr<WriteAheadScope> holdWriteAhead();
  // Throws AppException (read-only) when the ledger cannot be written, before a pull writes.
  void requireWritable();
  // Writes converted rows in transactions of 50, letting the event loop turn between them; a
  // killed pull keeps whole chunks only. Answers the rows inserted or updated. A row that cannot
  // be stored (a value of the wrong kind, a NOT NULL, UNIQUE or CHECK it breaks, no cloud id) is
  // skipped and added to `failures`; a month's history row meets the local row of the same year
  // and month, the later updated_at winning. Any other failure (read-only, disk full, ...) throws.
  QCoro::Task<int> upsertByCloudId(QString table, bool needsCloudId, QList<Row> rows,
                                   QList<RowFailure>* failures = nullptr);
  // Writes a stripped singleton row into the current (newest live) local row, or inserts it.
  // 1 when the step went through (also when the local row was newer), 0 on failure (the reason in
  // `error` when given).
  int upsertSingleton(const QString& table, const Row& row, QString* error = nullptr);
  // Stamps deleted_at on the rows whose cloud_id (needsCloudId) or id is among `keys`, 50 keys a
  // statement; answers the rows changed.
  int applySoftDeletes(const QString& table, bool byCloudId, const QStringList& keys);
  // The live rows of the table; empty on failure.
  std::vector<Row> getAllRows(const QString& table);

  // Whether the server row is newer by updated_at: a missing local time or one that does not parse
  // loses, a missing server time never wins, equal instants keep the local row.
  static bool isServerNewer(const Row& local, const Row& server);

 private:
  // What one chunk's rows share: the table's columns, the lookup text and the INSERT prepared for
  // the first new row's columns.
  struct ChunkWriter {
    ChunkWriter(Database& database, const QString& tableName, bool byCloudId);
    ~ChunkWriter();
    Database& db;
    const QString& table;
    bool needsCloudId;
    QSet<QString> columns;
    std::unique_ptr<PulledValueCheck> check;
    QString lookupSql;
    std::unique_ptr<PreparedInsert> insert;
  };

  // The row without the columns the local table lacks; the first drop of each call is logged.
  static Row knownColumns(const QString& table, const QSet<QString>& columns, const Row& row, QSet<QString>& reported);
  static bool upsertRow(ChunkWriter& writer, const Row& row, QSet<QString>& reported);
  // The month's history row that holds the pulled row's year and month meets it: the later
  // updated_at wins. False when there is no such row.
  static bool mergeMonthRow(ChunkWriter& writer, const Row& row, bool& written);

  std::function<Database&()> database_;
  Clock clock_;
};

}  // namespace brumelo
