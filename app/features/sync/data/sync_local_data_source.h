#pragma once
// The ledger side of the pull: writes pulled rows straight into the local tables (never through
// the data sources, so nothing is pushed back), applies cloud deletes and keeps sync_meta. Where the
// ledger's row holds a change not sent yet, the row whose updated_at is later wins, save that a
// change made on the very copy pulled again is the later one; a row with nothing unsent takes the
// backend's copy.
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/row.h"
#include "features/sync/data/sync_meta.h"

namespace brumelo {

class Database;
class PacedCommits;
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
  // While it lives, the ledger's commits are told to those who follow them at most once per
  // `pace`, and once at its end (see PacedCommits).
  std::unique_ptr<PacedCommits> paceCommits(std::chrono::milliseconds pace);
  // Completes when no long job (an import, a bulk save) holds the ledger's write turn.
  QCoro::Task<> writeTurn();
  // The same, or once `bound` has passed: answers whether the turn is free.
  QCoro::Task<bool> writeTurnWithin(std::chrono::milliseconds bound);
  // Whether a long job holds the write turn now.
  bool writeTurnTaken();
  // Writes converted rows in transactions of 50, letting the event loop turn between them; a
  // killed pull keeps whole chunks only. Answers the rows inserted or updated. A row that cannot
  // be stored (a value of the wrong kind, a NOT NULL, UNIQUE or CHECK it breaks, no cloud id) is
  // skipped and added to `failures`. A local row marked as not sent yet meets the pulled row as
  // meet() says; any other local row takes the pulled copy (left as it is, and
  // not counted, when it holds that copy already). A row of a table with a key of its own (a
  // month's history row by year and month, a no-spend day by its date) whose cloud id is new here
  // meets the local row of the same key, the later updated_at winning. A row deleted here for good
  // whose delete has not gone up yet (sync_pending_deletes) meets that delete as an unsent edit: a
  // pulled row changed later comes back and the delete is dropped, an older one is not written and
  // the delete goes. Any other failure (read-only, disk full, ...) throws. A chunk waits for a long
  // job that holds the write turn.
  QCoro::Task<int> upsertByCloudId(QString table, bool needsCloudId, QList<Row> rows,
                                   QList<RowFailure>* failures = nullptr);
  // Clears the mark of each row marked as not sent yet whose change `copies` (pulled rows, as
  // upsertByCloudId takes them) hold as this PC sent it (meet() finds the sent copy), and takes the
  // copy's version; nothing else of the copies is written. Waits for a long job that holds the
  // write turn; answers the rows cleared.
  QCoro::Task<int> clearSentCopyMarks(QString table, bool needsCloudId, QList<Row> copies);
  // Writes a stripped singleton row into the current (newest live) local row, or inserts it; a
  // current row marked as not sent yet is kept unless meet() finds the pulled row the later change.
  // 1 when the step went through (also when the local row was kept), 0 on failure (the reason in
  // `error` when given).
  int upsertSingleton(const QString& table, const Row& row, QString* error = nullptr);
  // Stamps deleted_at on the rows whose cloud_id (needsCloudId) or id is among `keys`, 50 keys a
  // statement, each when no long job holds the write turn; answers the rows changed. `changedAt`
  // gives, in the same order, when the backend's row was deleted: a row whose local edit is not
  // sent yet and is later than that keeps the edit, unless `deletedCopies` (the backend's deleted
  // rows as local rows, the same order, where given) shows the edit in the deleted copy. A row
  // deleted here is no longer to be sent. A statement that fails throws: the deletions it carried
  // were not applied.
  QCoro::Task<int> applySoftDeletes(QString table, bool byCloudId, QStringList keys, QStringList changedAt = {},
                                    QList<Row> deletedCopies = {});
  // Whether the table holds any row, deleted ones included.
  bool hasRows(const QString& table);
  // The live rows of the table; empty on failure.
  std::vector<Row> getAllRows(const QString& table);

  // Whether the server row is newer by updated_at: a missing local time or one that does not parse
  // loses, a missing server time never wins, equal instants keep the local row.
  static bool isServerNewer(const Row& local, const Row& server);
  // What a pull makes of a change here not sent yet (`local`, as the ledger holds it) that meets
  // the backend's live copy (`pulled`, as a local row): the copy is the later change and replaces
  // it, the copy is the very one this PC sent (same change time and values) and the mark goes, or
  // the change here is the later one and stays to be sent. A copy that is the one the change here
  // was made on (madeOnCopy) is older than that change, whatever the clocks stamped; any other copy
  // is met by updated_at. A time that is not text throws.
  enum class Meeting { copyWins, sentCopy, unsentWins };
  static Meeting meet(const Row& local, const Row& pulled);
  // Whether a live row's edit not sent yet (`local`) is later than the backend's delete of the row,
  // changed at `changedAt` (sync_rows::changeTime): then it wins over the delete and goes up.
  static bool keepsEditOverDelete(const Row& local, const QString& changedAt);
  // Whether the backend's deleted copy of a row (`deleted`, as a local row) holds every value of the
  // change here not sent yet (`local`, marked), and that change was put on its way to the backend
  // (its sent mark, schema::sentCopyColumn) before the backend handed out the delete's version, as
  // far as this PC's reads knew then (schema::sentAfterVersionColumn): it reached the backend
  // before the delete, whose stamp then tells nothing (an upload whose answer was lost, the phone
  // deleting what it left). The delete wins. A change that never went, or went after the delete,
  // holds the same values only as the phone's own edit before its delete did, and the stamps decide.
  static bool editInDeletedCopy(const Row& local, Row deleted);
  // The sent mark of a row's copy: its change time, '' where it has none.
  static SqlValue sentMark(const Row& row);
  // Whether the local row's change was made on `pulled`: the row's pulled version is the copy's
  // (both as schema::pulledVersionColumn holds them), so the backend has not changed it since.
  static bool madeOnCopy(const Row& local, const Row& pulled);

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
    // The table's own key and the lookup by it; empty for a table without one.
    QStringList naturalKey;
    QString naturalKeySql;
    std::unique_ptr<PreparedInsert> insert;
    // The table's deletes not sent yet, by the key a pulled row names (its id, or its cloud id):
    // the recorded local id, the time the row was deleted and the version of the backend's copy
    // it was deleted on.
    struct PendingDelete {
      SqlValue localId;
      SqlValue deletedAt;
      SqlValue pulledVersion;
    };
    QHash<QString, PendingDelete> pendingDeletes;
  };

  // The row without the columns the local table lacks; the first drop of each call is logged.
  static Row knownColumns(const QString& table, const QSet<QString>& columns, const Row& row, QSet<QString>& reported);
  static bool upsertRow(ChunkWriter& writer, const Row& row, QSet<QString>& reported);
  // Whether the local row holds a change made here that has not gone up yet.
  static bool holdsUnsentChange(const QSet<QString>& columns, const Row& local);
  // Whether the local row already holds every value of the pulled copy.
  static bool holdsCopy(const Row& local, const Row& pulled);
  // Whether the local row, marked unsent, holds the pulled copy's change time and every value.
  static bool isSentCopy(const Row& local, Row pulled);
  // Clears the upload mark of a local row that holds every value of the pulled copy.
  static void clearMarkOfSentCopy(ChunkWriter& writer, const Row& local, const Row& pulled);
  // Notes the pulled copy's version on a local row that holds its values already (bookkeeping).
  static void takePulledVersion(ChunkWriter& writer, const Row& local, const Row& pulled);
  // The pulled row as it overwrites a local one: the local row's upload mark goes with it.
  static Row withoutUploadMark(const ChunkWriter& writer, Row row);
  static QStringList keptLocalEdits(Database& db, const QString& table, const QString& keyColumn,
                                    const QStringList& keys, const QStringList& changedAt,
                                    const QList<Row>& deletedCopies);
  // The local row that holds the pulled row's own key meets it: the later updated_at wins. False
  // when the table has no such key or no row holds it.
  static bool mergeByNaturalKey(ChunkWriter& writer, const Row& row, bool& written);
  // The delete not sent yet of a pulled row that no local row holds, when the pulled row is the
  // later change; `deleteWins` when the delete is (the row is not written). None without such a
  // delete, or when its time cannot be read (the row is written and the delete still goes).
  static std::optional<ChunkWriter::PendingDelete> pendingDeleteOf(const ChunkWriter& writer, const QString& key,
                                                                   const Row& row, bool& deleteWins);
  static void dropPendingDelete(ChunkWriter& writer, const QString& key, const ChunkWriter::PendingDelete& pending);

  std::function<Database&()> database_;
  Clock clock_;
};

}  // namespace brumelo
