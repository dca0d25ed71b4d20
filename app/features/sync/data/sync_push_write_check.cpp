/*
 * Reads the backend's copies of waiting rows, judges each local write against its copy, and writes
 * the copies that win into the ledger. A caller runs read, looks each row up in the result by
 * cloudKey, passes the pair to meet, and hands the copies that did not lose to takeCopies;
 * clearSentCopyMarks takes that last place when the session ended during the read. Singleton
 * tables follow their own branch throughout, with one copy under an empty key. The answeredLate_
 * flag is set by a read that got an answer, so it is asked after that read.
 */
#include "features/sync/data/sync_push_write_check.h"

#include "core/error.h"
#include "features/sync/data/sync_cloud_data_source.h"

namespace brumelo {
namespace {

const QString kCheckCloudId = QStringLiteral("cloud_id");
const QString kCheckId = QStringLiteral("id");
const QString kCheckDeletedAt = QStringLiteral("deleted_at");
const QString kCheckVersion = QStringLiteral("sync_version");

bool deletedRow(const Row& row) { return !row.value(kCheckDeletedAt).isNull(); }

}  // namespace

// The clock is copied into local_ before it is moved into clock_; this relies on local_ being
// declared ahead of clock_ in the class.
SyncPushWriteCheck::SyncPushWriteCheck(std::function<Database&()> database, Clock clock,
                                       std::shared_ptr<SyncCloudDataSource> cloud)
    : local_(std::make_shared<SyncLocalDataSource>(std::move(database), clock)),
      cloud_(std::move(cloud)),
      clock_(std::move(clock)) {}

QString SyncPushWriteCheck::cloudKey(const SyncTable& table, const Row& local) {
  const SqlValue key = local.value(table.needsCloudId ? kCheckCloudId : kCheckId);
  return key.isNull() ? QString() : key.toDisplayText();
}

QCoro::Task<QHash<QString, Row>> SyncPushWriteCheck::read(SyncTable table, QStringList keys, QString account) {
  QHash<QString, Row> copies;
  // Without a cloud there is no reader, which fails in the same way as a different account being
  // signed in.
  const std::optional<SyncCloudDataSource::Reader> reader = cloud_ ? cloud_->reader() : std::nullopt;
  if (!reader || reader->userId != account)
    throw AppException(QStringLiteral("the account the write belongs to is not signed in"));
  // Rows without a key yet are dropped; if none remain, the answer is empty without a request, and
  // meet then lets their writes go.
  keys.removeAll(QString());
  if (!table.isSingleton && keys.isEmpty()) co_return copies;
  std::optional<QStringList> ids;
  if (!table.isSingleton) ids = keys;
  // Taken before the request, so the whole round trip counts. With a time-out of 30000 ms, an
  // answer after exactly 30 seconds is in time and one a millisecond later is late.
  const QDateTime asked = clock_();
  QCoro::Task<QList<Row>> reading = cloud_->readRows(table.cloudTable, std::move(ids), *reader);
  const QList<Row> rows = co_await reading;
  answeredLate_ = clock_() > asked.addMSecs(cloud_->requestTimeout().count());
  qint64 highest = 0;
  // Deleted rows count here too; a version that is missing or no integer counts as 0, and a
  // highest of 0 is not reported.
  for (const Row& row : rows) highest = std::max(highest, row.value(kCheckVersion).integer().value_or(0));
  if (versionSeen_ && highest > 0) versionSeen_(highest);
  for (const Row& row : rows) {
    if (!table.isSingleton) {
      copies.insert(row.value(kCheckCloudId).toDisplayText(), row);
      continue;
    }
    // The settings the backend keeps are its newest live row, as a pull takes them.
    const auto newest = copies.constFind(QString());
    // Of live version 5, deleted 9 and live 7, version 7 is kept. With no live row the result
    // stays empty, so the local settings go up.
    if (!deletedRow(row) && (newest == copies.constEnd() || row.value(kCheckVersion).integer().value_or(0) >
                                                              newest->value(kCheckVersion).integer().value_or(0)))
      copies.insert(QString(), row);
  }
  co_return copies;
}

SyncLocalDataSource::Meeting SyncPushWriteCheck::meet(const SyncTable& table, const Row& local,
                                                      const std::optional<Row>& copy, const QString& account) {
  using Meeting = SyncLocalDataSource::Meeting;
  if (!copy) return Meeting::unsentWins;
  try {
    if (table.isSingleton) {
      // As a pull writes it: the backend's own id names no local row.
      Row pulled = *copy;
      sync_rows::stripCloudColumns(pulled);
      pulled.remove(kCheckId);
      return SyncLocalDataSource::meet(local, pulled);
    }
    if (deletedRow(*copy)) {
      // The backend holds the row deleted: a delete of a row the ledger keeps is there already, and a
      // live edit here wins only where it is later and not in the deleted copy already (it reached
      // the backend before the delete). A delete of a row gone for good changes nothing the phone
      // wrote and goes.
      if (local.value(kCheckId).isNull()) return Meeting::unsentWins;
      if (deletedRow(local)) return Meeting::copyWins;
      // Asked before the times are compared: an edit the deleted copy already contains loses even
      // if its time is later than the delete.
      if (SyncLocalDataSource::editInDeletedCopy(local, sync_rows::pulledRow(table, *copy, account)))
        return Meeting::copyWins;
      return SyncLocalDataSource::keepsEditOverDelete(local, sync_rows::changeTime(*copy)) ? Meeting::unsentWins
                                                                                          : Meeting::copyWins;
    }
    return SyncLocalDataSource::meet(local, sync_rows::pulledRow(table, *copy, account));
  } catch (...) {
    // Times that cannot be compared: the write goes, as a pull lets such a row go.
    return Meeting::unsentWins;
  }
}

QCoro::Task<> SyncPushWriteCheck::takeCopies(SyncTable table, QList<Row> copies, QString account) {
  // The singleton branch below takes the first copy, so an empty list must end here.
  if (copies.isEmpty()) co_return;
  if (table.isSingleton) {
    Row copy = copies.first();
    sync_rows::stripCloudColumns(copy);
    // Nothing is awaited between getting the write turn and the upsert, so no other job on this
    // thread can take the turn in between.
    co_await local_->writeTurn();
    QString error;
    // Zero rows written counts as failure and is thrown, so the caller can keep the settings
    // marked as unsent.
    if (local_->upsertSingleton(table.localTable, copy, &error) == 0) throw AppException(error);
    co_return;
  }
  QList<Row> live;
  // The three lists of deletes run in parallel: the same index gives one row's key, its change
  // time and its local form, so they must be appended together.
  QStringList deletedKeys;
  QStringList changedAt;
  QList<Row> deletedCopies;
  for (const Row& copy : copies) {
    if (deletedRow(copy)) {
      deletedKeys.append(sync_rows::deletedRowKey(copy));
      changedAt.append(sync_rows::changeTime(copy));
      deletedCopies.append(sync_rows::pulledRow(table, copy, account));
    } else {
      live.append(sync_rows::pulledRow(table, copy, account));
    }
  }
  // Live copies are written before deletes are applied; if the first step throws, the deletes are
  // not attempted.
  if (!live.isEmpty()) {
    QCoro::Task<int> writing = local_->upsertByCloudId(table.localTable, table.needsCloudId, std::move(live));
    co_await writing;
  }
  if (!deletedKeys.isEmpty()) {
    QCoro::Task<int> deleting =
        local_->applySoftDeletes(table.localTable, table.needsCloudId, std::move(deletedKeys), std::move(changedAt),
                                 std::move(deletedCopies));
    co_await deleting;
  }
}

QCoro::Task<> SyncPushWriteCheck::clearSentCopyMarks(SyncTable table, QList<Row> copies, QString account) {
  if (table.isSingleton) co_return;
  QList<Row> live;
  for (const Row& copy : copies) {
    // Deleted copies are left out, so a row whose copy is deleted keeps its mark.
    if (!deletedRow(copy)) live.append(sync_rows::pulledRow(table, copy, account));
  }
  if (live.isEmpty()) co_return;
  QCoro::Task<int> clearing = local_->clearSentCopyMarks(table.localTable, table.needsCloudId, std::move(live));
  co_await clearing;
}

}  // namespace brumelo
