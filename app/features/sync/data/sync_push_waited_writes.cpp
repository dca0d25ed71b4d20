// The push's writes that waited: a batch, a delete or the settings that did not go as they were made
// pass SyncPushWriteCheck before they go. The backend's copy of each row is read by id; a write whose
// copy is the later change, or the very copy this PC sent, does not go, and the copy comes into the
// ledger as a pull's would, once no long job holds the write turn.
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "data/database.h"
#include "data/expense_schema.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/data/sync_push_write_check.h"
#include "features/sync/data/sync_repository.h"
#include "features/sync/data/sync_table.h"

namespace brumelo {

SyncPushWriteCheck SyncPushService::writeCheck() {
  SyncPushWriteCheck check(database_, clock_, cloud());
  check.setVersionSeen([weak = weak_from_this()](qint64 version) {
    if (const auto service = weak.lock()) service->backendVersionSeen(version);
  });
  return check;
}

QCoro::Task<bool> SyncPushService::readAgain(QString table, QStringList keys, QString account, quint64 session) {
  const std::optional<SyncTable> entry = findSyncTable(table);
  if (!entry) co_return false;
  const Owner owner{account, session};
  try {
    SyncPushWriteCheck check = writeCheck();
    for (int again = 0;; ++again) {
      QCoro::Task<QHash<QString, Row>> reading = check.read(*entry, keys, account);
      const QHash<QString, Row> copies = co_await reading;
      // Taken only for the session that asked, and only as they were after any long job that held
      // the ledger as they came: the phone may have changed the rows while it ran. A session that
      // ended first takes none of them; what they tell of the upload stays true whatever came
      // after: a row whose very copy the backend held is no longer unsent, and the phone's next
      // change of it is made on that copy.
      bool ended = !stillOwned(owner);
      if (!ended && writeTurnTaken()) {
        if (again == SyncRepository::kReadsAfterALongJob)
          throw AppException(QStringLiteral("a long job held the ledger each time the backend's copies came"));
        co_await writeTurn();
        ended = !stillOwned(owner);
        if (!ended) continue;
      }
      if (ended) {
        QCoro::Task<> clearing = check.clearSentCopyMarks(*entry, copies.values(), account);
        co_await clearing;
        co_return false;
      }
      QCoro::Task<> taking = check.takeCopies(*entry, copies.values(), account);
      co_await taking;
      co_return true;
    }
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncPush] Reading ") + table + QStringLiteral(" again failed: ") +
                             errorText(std::current_exception()));
    co_return false;
  }
}

bool SyncPushService::slotTaken(const QString& table) const {
  return inFlight_ >= kMaxInFlight || !slotWaiters_.empty() || pullHolds(table);
}

QCoro::Task<bool> SyncPushService::compareBatch(Batch* batch) {
  const SyncTable entry = *findSyncTable(batch->table);
  SyncPushWriteCheck check = writeCheck();
  try {
    // A comparison is no older than the upload that follows it: one answered while a long job held
    // the ledger is made again once the job has ended, as a pull reads such a page again, and so is
    // one heard later than the client's time-out after it was asked.
    for (int again = 0;; ++again) {
      QStringList keys;
      for (const Row& row : batch->rows) {
        if (!row.value(QStringLiteral("id")).isNull()) keys.append(SyncPushWriteCheck::cloudKey(entry, row));
      }
      QCoro::Task<QHash<QString, Row>> reading = check.read(entry, keys, batch->owner.user);
      const QHash<QString, Row> copies = co_await reading;
      if (!stillOwned(batch->owner)) co_return true;  // kept for their own session
      // Copies heard later than the client's time-out after they were asked are asked again: the
      // phone may have changed the rows after the backend answered.
      if (check.answeredLate() || writeTurnTaken()) {
        if (again == SyncRepository::kReadsAfterALongJob) {
          throw AppException(check.answeredLate()
                                 ? QStringLiteral("the backend's copies came late each time")
                                 : QStringLiteral("a long job held the ledger each time the backend's copies came"));
        }
        co_await writeTurn();
        if (!stillOwned(batch->owner)) co_return true;
        batch->rows.clear();
        batch->sentKeys.clear();
        readBatch(*batch);
        continue;
      }
      QList<Row> rows;
      QStringList sentKeys;
      for (qsizetype i = 0; i < batch->rows.size(); ++i) {
        const Row& row = batch->rows[i];
        const auto copy = copies.constFind(SyncPushWriteCheck::cloudKey(entry, row));
        if (!row.value(QStringLiteral("id")).isNull() && copy != copies.constEnd() &&
            SyncPushWriteCheck::meet(entry, row, *copy, batch->owner.user) !=
                SyncLocalDataSource::Meeting::unsentWins) {
          batch->copies.append(*copy);
          continue;
        }
        rows.append(row);
        sentKeys.append(batch->sentKeys[i]);
      }
      if (!batch->copies.isEmpty()) {
        logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushRow(") + batch->table + QStringLiteral("): ") +
                                  QString::number(batch->copies.size()) +
                                  QStringLiteral(" rows not sent: the backend's copy is the later change or the one sent"));
      }
      batch->rows = std::move(rows);
      batch->sentKeys = std::move(sentKeys);
      co_return true;
    }
  } catch (...) {
    logWarning(lcSyncPush(), QStringLiteral("[SyncPush] pushRow(") + batch->table + QStringLiteral("): ") +
                                 QString::number(batch->rows.size()) +
                                 QStringLiteral(" rows not compared with the backend's copies (") +
                                 errorText(std::current_exception()) +
                                 QStringLiteral("); they stay dirty and go with the next push or pull"));
  }
  co_return false;
}

Row SyncPushService::deleteAsRow(const QString& table, const SqlValue& localId, const SqlValue& recorded) {
  Database& db = database_();
  Database::checkIdentifier(table);
  if (recorded.isNull() && !localId.isNull()) {
    if (auto row = db.queryFirst(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE id = ?"), {localId}))
      return *row;
  }
  Row gone;
  gone.set(QStringLiteral("updated_at"), recorded);
  gone.set(QStringLiteral("is_dirty"), 1);
  // The copy of the backend's the delete was made on, as its record keeps it.
  if (!localId.isNull()) {
    if (const auto record = db.queryFirst(QStringLiteral("SELECT pulled_version FROM sync_pending_deletes WHERE "
                                                         "table_name = ? AND local_id = ?"),
                                          {table, localId}))
      gone.set(schema::pulledVersionColumn(), record->value(QStringLiteral("pulled_version")));
  }
  return gone;
}

QCoro::Task<> SyncPushService::takeCopies(QString table, QList<Row> copies, Owner owner, QStringList keys) {
  co_await writeTurn();
  if (!stillOwned(owner)) co_return;  // the rows stay marked for their own session's pull
  try {
    SyncPushWriteCheck check = writeCheck();
    QCoro::Task<> taking = check.takeCopies(*findSyncTable(table), std::move(copies), owner.user);
    co_await taking;
  } catch (...) {
    logWarning(lcSyncPush(), QStringLiteral("[SyncPush] Taking the backend's later copies failed (") + table +
                                 QStringLiteral("): ") + errorText(std::current_exception()) +
                                 QStringLiteral("; the rows stay dirty and go with the next push or pull"));
    dirtyLeft_ = true;
    for (const QString& key : keys) noteRefused(key, owner);
  }
}

}  // namespace brumelo
