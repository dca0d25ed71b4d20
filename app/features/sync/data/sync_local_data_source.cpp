#include "features/sync/data/sync_local_data_source.h"

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/time_text.h"
#include "data/database.h"
#include "data/expense_schema.h"
#include "data/chunked_work.h"
#include "data/write_ahead_scope.h"
#include "features/sync/data/pulled_value_check.h"

#include <sqlite3.h>

namespace brumelo {
namespace {

const QString kIdColumn = QStringLiteral("id");
const QString kCloudId = QStringLiteral("cloud_id");
const QString kUpdatedAtColumn = QStringLiteral("updated_at");
const QString kDirtyColumn = QStringLiteral("is_dirty");
const QString kDirtyUserColumn = QStringLiteral("dirty_user_id");
const QString kDeletedAtColumn = QStringLiteral("deleted_at");

// The tables whose rows are unique by a key of their own besides the cloud id. This PC and the
// phone both write a month's history row at the month's turn, and a phone installed again writes
// the day's no-spend row once more, each under a cloud id of its own.
QStringList naturalKeyOf(const QString& table) {
  if (table == QLatin1String("monthly_budget_history")) return {QStringLiteral("year"), QStringLiteral("month")};
  if (table == QLatin1String("no_spend_days")) return {QStringLiteral("date")};
  return {};
}

// A column of REAL affinity stores a whole number the backend sent as an integer as a real.
bool sameNumber(const SqlValue& a, const SqlValue& b) {
  const auto number = [](const SqlValue& value) -> std::optional<double> {
    if (const auto i = value.integer()) return double(*i);
    return value.real();
  };
  const auto x = number(a);
  const auto y = number(b);
  return x && y && *x == *y;
}

// A failure that belongs to the row rather than to the ledger: the row is refused and the pull
// goes on.
bool isRowFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const DatabaseException& failure) {
    const int primary = failure.code() & 0xff;
    return primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG ||
           primary == SQLITE_RANGE;
  } catch (const AppException& failure) {
    return failure.cause() == FailureCause::none;
  } catch (...) {
    return false;
  }
}

}  // namespace

QString sqlPlaceholders(qsizetype count) {
  QString text;
  for (qsizetype i = 0; i < count; ++i) text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
  return text;
}

std::optional<Row> newestLiveRow(Database& db, const QString& table) {
  Database::checkIdentifier(table);
  return db.queryFirst(QStringLiteral("SELECT * FROM ") + table +
                       QStringLiteral(" WHERE deleted_at IS NULL ORDER BY id DESC LIMIT 1"));
}

SyncLocalDataSource::SyncLocalDataSource(std::function<Database&()> database, Clock clock)
    : database_(std::move(database)), clock_(std::move(clock)) {}

bool SyncLocalDataSource::isServerNewer(const Row& local, const Row& server) {
  const SqlValue localTime = local.value(kUpdatedAtColumn);
  const SqlValue serverTime = server.value(kUpdatedAtColumn);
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
  check = std::make_unique<PulledValueCheck>(db, table);
  // The whole row is read back: a row with nothing unsent is rewritten only where the pulled copy
  // differs from it.
  lookupSql = QStringLiteral("SELECT * FROM ") + table +
              (needsCloudId ? QStringLiteral(" WHERE cloud_id = ?") : QStringLiteral(" WHERE id = ?"));
  naturalKey = needsCloudId ? naturalKeyOf(table) : QStringList();
  if (!naturalKey.isEmpty()) {
    naturalKeySql = QStringLiteral("SELECT id") +
                    (columns.contains(kUpdatedAtColumn) ? QStringLiteral(", updated_at") : QString()) +
                    QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") +
                    naturalKey.join(QStringLiteral(" = ? AND ")) + QStringLiteral(" = ?");
  }
  // Read once a chunk: almost always none.
  db.queryEach(QStringLiteral("SELECT local_id, cloud_id, deleted_at, pulled_version FROM sync_pending_deletes WHERE "
                              "table_name = ?"),
               {table}, [&](const Row& pending) {
                 const SqlValue key = pending.value(needsCloudId ? kCloudId : QStringLiteral("local_id"));
                 if (key.isNull()) return;
                 pendingDeletes.insert(key.toDisplayText(),
                                       {pending.value(QStringLiteral("local_id")), pending.value(kDeletedAtColumn),
                                        pending.value(schema::pulledVersionColumn())});
               });
}

SyncLocalDataSource::ChunkWriter::~ChunkWriter() = default;

bool SyncLocalDataSource::mergeByNaturalKey(ChunkWriter& writer, const Row& row, bool& written) {
  if (writer.naturalKey.isEmpty()) return false;
  SqlArgs key;
  for (const QString& column : writer.naturalKey) key.push_back(row.value(column));
  const auto local = writer.db.queryFirst(writer.naturalKeySql, key);
  if (!local) return false;
  written = isServerNewer(*local, row);
  if (written) {
    writer.db.update(writer.table, withoutUploadMark(writer, row), QStringLiteral("id = ?"), {local->value(kIdColumn)});
  }
  return true;
}

std::optional<SyncLocalDataSource::ChunkWriter::PendingDelete> SyncLocalDataSource::pendingDeleteOf(
    const ChunkWriter& writer, const QString& key, const Row& row, bool& deleteWins) {
  deleteWins = false;
  const auto pending = writer.pendingDeletes.constFind(key);
  if (pending == writer.pendingDeletes.constEnd()) return std::nullopt;
  // A delete without a readable time is not compared: the row is written and the delete still goes.
  const SqlValue deletedAt = pending->deletedAt;
  if (!deletedAt.isText() || !parseTimeText(*deletedAt.text())) return std::nullopt;
  Row deletion;
  deletion.set(kUpdatedAtColumn, deletedAt);
  deletion.set(schema::pulledVersionColumn(), pending->pulledVersion);
  deleteWins = meet(deletion, row) != Meeting::copyWins;
  if (deleteWins) return std::nullopt;
  return *pending;
}

void SyncLocalDataSource::dropPendingDelete(ChunkWriter& writer, const QString& key,
                                            const ChunkWriter::PendingDelete& pending) {
  writer.db.execute(QStringLiteral("DELETE FROM sync_pending_deletes WHERE table_name = ? AND local_id = ?"),
                    {writer.table, pending.localId});
  writer.pendingDeletes.remove(key);
  logLine(lcSync(), QStringLiteral("[SyncLocal] ") + writer.table +
                        QStringLiteral(": a delete not sent yet was older than the backend's row, which comes back"));
}

bool SyncLocalDataSource::upsertRow(ChunkWriter& writer, const Row& pulled, QSet<QString>& reported) {
  Database& db = writer.db;
  Row row = knownColumns(writer.table, writer.columns, pulled, reported);
  writer.check->apply(row);
  const SqlValue key = row.value(writer.needsCloudId ? kCloudId : kIdColumn);
  if (writer.needsCloudId) {
    if (!key.isText() || key.text()->isEmpty()) throw AppException(QStringLiteral("the row has no cloud_id"));
    row.remove(kIdColumn);
  }
  const auto found = db.queryFirst(writer.lookupSql, {key});
  if (!found) {
    // A row deleted here whose delete has not gone up yet: the later of the two wins. The delete
    // is dropped only once the row is written again.
    const QString keyText = key.toDisplayText();
    bool deleteWins = false;
    const auto lostDelete = pendingDeleteOf(writer, keyText, row, deleteWins);
    if (deleteWins) return false;
    // A row of the same key under another cloud id is the same row.
    bool written = false;
    if (!mergeByNaturalKey(writer, row, written)) {
      // The rows of one pull share their columns: one INSERT prepared for them serves the chunk.
      if (!writer.insert) writer.insert = std::make_unique<PreparedInsert>(db, writer.table, row.columns());
      writer.insert->run(row);
      written = true;
    }
    if (written && lostDelete) dropPendingDelete(writer, keyText, *lostDelete);
    return written;
  }
  // The change times decide only between a change made here and not sent yet and the pulled row;
  // a row with nothing unsent takes the backend's copy, whatever the two clocks said, so that both
  // sides end equal.
  const Row written = withoutUploadMark(writer, row);
  if (holdsUnsentChange(writer.columns, *found)) {
    const Meeting meeting = meet(*found, row);
    if (meeting == Meeting::sentCopy && writer.columns.contains(kDirtyColumn)) clearMarkOfSentCopy(writer, *found, row);
    if (meeting != Meeting::copyWins) return false;
  } else if (holdsCopy(*found, written)) {
    takePulledVersion(writer, *found, row);
    return false;
  }
  db.update(writer.table, written, QStringLiteral("id = ?"), {found->value(kIdColumn)});
  return true;
}

// A row marked unsent whose change the backend already holds, its change time and every value as
// this PC sent them (its upload went through, but the answer was lost to a time-out or a closed
// process), has nothing left to send: sent again, it would go over whatever the phone changed since.
bool SyncLocalDataSource::isSentCopy(const Row& local, Row pulled) {
  if (local.value(kDirtyColumn).integer().value_or(0) == 0 || pulled.value(kUpdatedAtColumn).isNull()) return false;
  pulled.remove(kDirtyColumn);
  pulled.remove(kDirtyUserColumn);
  // The upload names the device that sent it; the ledger's row does not.
  pulled.remove(QStringLiteral("source_device"));
  return holdsCopy(local, pulled);
}

bool SyncLocalDataSource::madeOnCopy(const Row& local, const Row& pulled) {
  const auto base = local.value(schema::pulledVersionColumn()).integer();
  const auto version = pulled.value(schema::pulledVersionColumn()).integer();
  return base && version && *base == *version;
}

SyncLocalDataSource::Meeting SyncLocalDataSource::meet(const Row& local, const Row& pulled) {
  // The change here was made on this very copy: the backend has not changed the row since, so the
  // change here is the later one, whatever the two clocks stamped.
  if (madeOnCopy(local, pulled)) return Meeting::unsentWins;
  if (isServerNewer(local, pulled)) return Meeting::copyWins;
  return isSentCopy(local, pulled) ? Meeting::sentCopy : Meeting::unsentWins;
}

bool SyncLocalDataSource::keepsEditOverDelete(const Row& local, const QString& changedAt) {
  Row deletion;
  deletion.set(kUpdatedAtColumn, changedAt.isEmpty() ? SqlValue() : SqlValue(changedAt));
  try {
    return !isServerNewer(local, deletion);
  } catch (...) {
    return false;
  }
}

bool SyncLocalDataSource::editInDeletedCopy(const Row& local, Row deleted) {
  if (local.value(kDirtyColumn).integer().value_or(0) == 0) return false;
  if (local.value(schema::sentCopyColumn()) != sentMark(local)) return false;
  // A delete the backend had handed out before that copy went was not made on it.
  const auto sentAfter = local.value(schema::sentAfterVersionColumn()).integer();
  const auto deleteVersion = deleted.value(schema::pulledVersionColumn()).integer();
  if (sentAfter && deleteVersion && *deleteVersion <= *sentAfter) return false;
  // The delete stamps the row and names the device that made it; the rest is as it found it. A month
  // the phone registered from that copy before deleting it stamped the fixed expense's last
  // registered month too: the phone's own bookkeeping, no value of the change made here.
  for (const QString& column : {kUpdatedAtColumn, kDeletedAtColumn, QStringLiteral("source_device"), kDirtyColumn,
                                kDirtyUserColumn, QStringLiteral("last_registered_month")})
    deleted.remove(column);
  return holdsCopy(local, deleted);
}

SqlValue SyncLocalDataSource::sentMark(const Row& row) {
  const SqlValue changedAt = row.value(kUpdatedAtColumn);
  return SqlValue(changedAt.isText() ? *changedAt.text() : changedAt.isNull() ? QString() : changedAt.toDisplayText());
}

void SyncLocalDataSource::clearMarkOfSentCopy(ChunkWriter& writer, const Row& local, const Row& pulled) {
  if (!isSentCopy(local, pulled)) return;
  writer.db.execute(QStringLiteral("UPDATE ") + writer.table +
                        QStringLiteral(" SET is_dirty = 0") +
                        (writer.columns.contains(kDirtyUserColumn) ? QStringLiteral(", dirty_user_id = NULL") : QString()) +
                        QStringLiteral(" WHERE id = ?"),
                    {local.value(kIdColumn)});
  takePulledVersion(writer, local, pulled);
}

void SyncLocalDataSource::takePulledVersion(ChunkWriter& writer, const Row& local, const Row& pulled) {
  const QString& column = schema::pulledVersionColumn();
  const SqlValue version = pulled.value(column);
  if (!version.integer() || !writer.columns.contains(column) || local.value(column) == version) return;
  const BookkeepingWrites bookkeeping(writer.db);
  writer.db.execute(QStringLiteral("UPDATE ") + writer.table + QStringLiteral(" SET ") + column +
                        QStringLiteral(" = ? WHERE id = ?"),
                    {version, local.value(kIdColumn)});
}

bool SyncLocalDataSource::holdsUnsentChange(const QSet<QString>& columns, const Row& local) {
  // A table without the mark keeps the rule of the later change.
  if (!columns.contains(kDirtyColumn)) return true;
  return local.value(kDirtyColumn).integer().value_or(1) != 0;
}

bool SyncLocalDataSource::holdsCopy(const Row& local, const Row& pulled) {
  for (const auto& [column, value] : pulled.entries()) {
    // Which version of the backend's row the copy is tells nothing of its values.
    if (column == schema::pulledVersionColumn()) continue;
    const SqlValue stored = local.value(column);
    if (stored == value || sameNumber(stored, value)) continue;
    // A time the backend wrote in another form is the same time.
    if (column.endsWith(QLatin1String("_at")) && stored.isText() && value.isText()) {
      const auto storedAt = parseTimeText(*stored.text());
      const auto pulledAt = parseTimeText(*value.text());
      if (storedAt && pulledAt && *storedAt == *pulledAt) continue;
    }
    return false;
  }
  return true;
}

// The backend's copy is the later change: a local edit left unsent is older and is not sent over it.
Row SyncLocalDataSource::withoutUploadMark(const ChunkWriter& writer, Row row) {
  if (writer.columns.contains(kDirtyColumn)) row.set(kDirtyColumn, 0);
  if (writer.columns.contains(kDirtyUserColumn)) row.set(kDirtyUserColumn, SqlValue());
  return row;
}

std::unique_ptr<WriteAheadScope> SyncLocalDataSource::holdWriteAhead() {
  try {
    return std::make_unique<WriteAheadScope>(database_());
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncLocal] holdWriteAhead failed: ") + errorText(std::current_exception()));
    return nullptr;
  }
}

void SyncLocalDataSource::requireWritable() {
  if (database_().isReadOnly()) throw AppException(QStringLiteral("The ledger is read-only"), FailureCause::readOnly);
}

std::unique_ptr<PacedCommits> SyncLocalDataSource::paceCommits(std::chrono::milliseconds pace) {
  return std::make_unique<PacedCommits>(database_(), pace);
}

QCoro::Task<> SyncLocalDataSource::writeTurn() {
  Database& db = database_();
  co_await db.writeTurn();
}

QCoro::Task<bool> SyncLocalDataSource::writeTurnWithin(std::chrono::milliseconds bound) {
  Database& db = database_();
  co_return co_await db.writeTurnWithin(bound);
}

bool SyncLocalDataSource::writeTurnTaken() { return database_().writeTurnTaken(); }

QCoro::Task<int> SyncLocalDataSource::upsertByCloudId(QString table, bool needsCloudId, QList<Row> rows,
                                                      QList<RowFailure>* failures) {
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
        // The ledger's own failures end the chunk (rolled back) and the table.
        if (!isRowFailure(std::current_exception())) throw;
        const QString error = errorText(std::current_exception());
        logWarning(lcSync(), QStringLiteral("[SyncLocal] upsert row failed (") + table + QStringLiteral("): ") + error);
        if (failures) failures->append(RowFailure{i, error});
      }
    }
    requireOpenTransaction(db, QStringLiteral("The pull of ") + table);
    transaction.commit();
    count += chunkCount;
  }
  co_return count;
}

QCoro::Task<int> SyncLocalDataSource::clearSentCopyMarks(QString table, bool needsCloudId, QList<Row> copies) {
  if (copies.isEmpty()) co_return 0;
  Database::checkIdentifier(table);
  Database& db = database_();
  co_await db.writeTurn();
  Transaction transaction(db);
  ChunkWriter writer(db, table, needsCloudId);
  if (!writer.columns.contains(kDirtyColumn)) co_return 0;
  int count = 0;
  QSet<QString> reported;
  for (const Row& copy : copies) {
    Row row = knownColumns(writer.table, writer.columns, copy, reported);
    writer.check->apply(row);
    const SqlValue key = row.value(needsCloudId ? kCloudId : kIdColumn);
    if (needsCloudId) row.remove(kIdColumn);
    const auto found = db.queryFirst(writer.lookupSql, {key});
    if (!found || !holdsUnsentChange(writer.columns, *found) || meet(*found, row) != Meeting::sentCopy) continue;
    clearMarkOfSentCopy(writer, *found, row);
    ++count;
  }
  requireOpenTransaction(db, QStringLiteral("Clearing the marks of sent copies in ") + table);
  transaction.commit();
  co_return count;
}

int SyncLocalDataSource::upsertSingleton(const QString& table, const Row& pulled, QString* error) {
  try {
    Database& db = database_();
    Database::checkIdentifier(table);
    QSet<QString> reported;
    const QStringList names = db.tableColumns(table);
    const QSet<QString> columns(names.cbegin(), names.cend());
    Row row = knownColumns(table, columns, pulled, reported);
    PulledValueCheck(db, table).apply(row);
    row.remove(kIdColumn);
    Transaction transaction(db);
    const auto current = newestLiveRow(db, table);
    if (!current) {
      db.insert(table, row);
    } else if (!holdsUnsentChange(columns, *current) || meet(*current, row) == Meeting::copyWins) {
      if (names.contains(kDirtyColumn)) row.set(kDirtyColumn, 0);
      if (names.contains(kDirtyUserColumn)) row.set(kDirtyUserColumn, SqlValue());
      db.update(table, row, QStringLiteral("id = ?"), {current->value(kIdColumn)});
    }
    transaction.commit();
    return 1;
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncLocal] upsertSingleton(") + table + QStringLiteral(") failed: ") +
                             errorText(std::current_exception()));
    if (!isRowFailure(std::current_exception())) throw;
    if (error) *error = errorText(std::current_exception());
    return 0;
  }
}

bool SyncLocalDataSource::hasRows(const QString& table) {
  Database::checkIdentifier(table);
  return database_().queryFirst(QStringLiteral("SELECT 1 AS found FROM ") + table + QStringLiteral(" LIMIT 1")).has_value();
}

QCoro::Task<int> SyncLocalDataSource::applySoftDeletes(QString table, bool byCloudId, QStringList keys,
                                                       QStringList changedAt, QList<Row> deletedCopies) {
  if (keys.isEmpty()) co_return 0;
  Database::checkIdentifier(table);
  const QString now = formatTimeText(clock_());
  const QString column = byCloudId ? kCloudId : kIdColumn;
  int changed = 0;
  for (qsizetype start = 0; start < keys.size(); start += kChunk) {
    QStringList batch = keys.mid(start, kChunk);
    // Like every pulled write, after a long job (an import, a bulk save) that holds the turn.
    Database& db = database_();
    co_await db.writeTurn();
    // Nothing awaits from here to the write: what is read is what the statement changes.
    const QStringList kept =
        keptLocalEdits(db, table, column, batch, changedAt.mid(start, kChunk), deletedCopies.mid(start, kChunk));
    for (const QString& key : kept) batch.removeAll(key);
    if (batch.isEmpty()) continue;
    SqlArgs args{now};
    for (const QString& key : batch) args.push_back(key);
    const QStringList columns = db.tableColumns(table);
    const bool marked = columns.contains(kDirtyColumn) && columns.contains(kDirtyUserColumn);
    // A row deleted here already changes only when its delete is still to be sent: the backend
    // has it.
    changed += db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET deleted_at = ?") +
                              (marked ? QStringLiteral(", is_dirty = 0, dirty_user_id = NULL") : QString()) +
                              QStringLiteral(" WHERE ") + column + QStringLiteral(" IN (") +
                              sqlPlaceholders(batch.size()) + QStringLiteral(") AND (deleted_at IS NULL") +
                              (marked ? QStringLiteral(" OR is_dirty = 1)") : QStringLiteral(")")),
                          args);
  }
  co_return changed;
}

// The keys among `keys` whose local row holds an edit not sent yet that is later than the
// backend's delete (`changedAt`, the same order): that edit wins, goes up and brings the row back;
// not an edit the deleted copy (`deletedCopies`, the same order, where given) holds already.
QStringList SyncLocalDataSource::keptLocalEdits(Database& db, const QString& table, const QString& keyColumn,
                                                const QStringList& keys, const QStringList& changedAt,
                                                const QList<Row>& deletedCopies) {
  const QStringList columns = db.tableColumns(table);
  if (!columns.contains(kDirtyColumn) || !columns.contains(kUpdatedAtColumn) || changedAt.isEmpty()) return {};
  SqlArgs args;
  for (const QString& key : keys) args.push_back(key);
  QStringList kept;
  db.queryEach(QStringLiteral("SELECT *, ") + keyColumn + QStringLiteral(" AS pulled_key FROM ") + table +
                   QStringLiteral(" WHERE is_dirty = 1 AND deleted_at IS NULL AND ") + keyColumn +
                   QStringLiteral(" IN (") + sqlPlaceholders(keys.size()) + QStringLiteral(")"),
               args, [&](const Row& local) {
                 const QString key = local.value(QStringLiteral("pulled_key")).toDisplayText();
                 const qsizetype at = keys.indexOf(key);
                 if (at >= 0 && at < deletedCopies.size() && editInDeletedCopy(local, deletedCopies[at])) return;
                 if (keepsEditOverDelete(local, at >= 0 && at < changedAt.size() ? changedAt[at] : QString()))
                   kept.append(key);
               });
  if (!kept.isEmpty()) {
    logLine(lcSync(), QStringLiteral("[SyncLocal] ") + table + QStringLiteral(": ") + QString::number(kept.size()) +
                          QStringLiteral(" pulled deletions older than an unsent local edit were not applied"));
  }
  return kept;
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
  Database& db = database_();
  const BookkeepingWrites bookkeeping(db);
  db.execute(QStringLiteral("INSERT OR REPLACE INTO sync_meta (id, last_sync_at, last_sync_version, "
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
