// The push's deletes: a row deleted here goes to the backend as a stamp on its cloud row, with the
// time the user deleted it. A delete waits for its row's earlier push, a request slot and a pull
// that holds its table; one that waited is compared with the backend's copy of its row first
// (SyncPushWriteCheck). Its record in sync_pending_deletes, or the kept row's mark, goes once the
// backend has taken it.
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/time_text.h"
#include "data/database.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/data/sync_push_write_check.h"
#include "features/sync/data/sync_table.h"

namespace brumelo {
namespace {

// When the user deleted a row gone for good whose delete waits in sync_pending_deletes, as its
// record holds it; null when there is no record.
SqlValue pendingDeleteStamp(Database& db, const QString& table, const SqlValue& localId) {
  if (localId.isNull()) return {};
  const auto record =
      db.queryFirst(QStringLiteral("SELECT deleted_at FROM sync_pending_deletes WHERE table_name = ? AND local_id = ?"),
                    {table, localId});
  return record ? record->value(QStringLiteral("deleted_at")) : SqlValue();
}

// The time a stamp holds; invalid when there is none or it cannot be read.
QDateTime stampTime(const SqlValue& stamp) {
  const auto text = stamp.text();
  return text ? parseTimeText(*text).value_or(QDateTime()) : QDateTime();
}

// When the user deleted a row the ledger keeps (an expense, a fixed expense): its own deleted_at;
// invalid when the table keeps no deleted rows or the row is not deleted.
QDateTime keptDeleteTime(Database& db, const QString& table, const SqlValue& localId) {
  if (localId.isNull() || !db.tableColumns(table).contains(QStringLiteral("deleted_at"))) return {};
  Database::checkIdentifier(table);
  const auto row =
      db.queryFirst(QStringLiteral("SELECT deleted_at FROM ") + table + QStringLiteral(" WHERE id = ?"), {localId});
  return row ? stampTime(row->value(QStringLiteral("deleted_at"))) : QDateTime();
}

}  // namespace

QCoro::Task<> SyncPushService::sendDelete(QString table, SqlValue localId, std::optional<QString> cloudId,
                                          Owner owner, bool waited) {
  // Counted from pushDelete on, until this ends whichever way.
  const std::unique_ptr<int, void (*)(int*)> underWay(&deletesUnderWay_, [](int* count) { --*count; });
  if (!sessionActive_) co_return;
  const auto entry = findSyncTable(table);
  if (!entry) co_return;
  const QString lane = laneKey(table, localId);
  // The row is gone (or going): an upload of it still queued would bring it back.
  if (const auto queued = queue_.find(table); queued != queue_.end()) queued->rows.remove(lane);
  waited = waited || lanes_.contains(lane);
  co_await LaneWait{this, &lane};
  waited = waited || slotTaken(table);
  QCoro::Task<bool> slot = slotOutsidePulls(table);
  const bool heldByPull = co_await slot;
  // A pull that failed for the table leaves the delete to wait as at a session's start (its record
  // or mark stays); one that brought a later copy of the row took the delete's place.
  const bool replacedByPull = heldByPull && !heldAfterPull(table, lane) && !stillDeletedHere(table, localId);
  if (replacedByPull) {
    logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushDelete(") + table +
                              QStringLiteral(") not sent: a pull brought a later copy of the row"));
  }
  // So did a later copy taken while it waited behind its row's upload (the backend's copy read back
  // after an upload whose outcome was not known).
  const bool replacedMeanwhile = !heldByPull && waited && !stillDeletedHere(table, localId);
  if (replacedMeanwhile) {
    logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushDelete(") + table +
                              QStringLiteral(") not sent: a later copy of the row came in while it waited"));
  }
  if ((heldByPull && (heldAfterPull(table, lane) || replacedByPull)) || replacedMeanwhile) {
    leaveSlot();
    leaveLane(lane);
    co_return;
  }
  const Sending sending(this, table);
  if (!stillOwned(owner)) {
    // Its record or mark stays: it goes at the next session start of the account that made it.
    logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushDelete(") + table +
                              QStringLiteral(") kept for the session and account that made it"));
    leaveSlot();
    leaveLane(lane);
    co_return;
  }
  bool done = false;  // the backend took the delete, or there was nothing to delete
  bool sent = false;
  std::optional<Row> laterCopy;  // the backend's copy that kept the delete from going
  SqlValue recorded;  // the time its record in sync_pending_deletes holds, if any
  try {
    Database& db = database_();
    // A delete goes with the time the user deleted the row, as its record in sync_pending_deletes
    // or the row itself holds it, as the row's upload would carry it.
    recorded = pendingDeleteStamp(db, table, localId);
    QDateTime deletedAt = stampTime(recorded);
    if (!deletedAt.isValid()) deletedAt = keptDeleteTime(db, table, localId);
    QString key = cloudId.value_or(QString());
    if (key.isEmpty() && entry->needsCloudId && !localId.isNull()) {
      // An upload that ran before this delete may have stored the row's cloud id meanwhile.
      key = storedCloudId(db, table, localId).value_or(QString());
    }
    if (key.isEmpty() && !entry->needsCloudId && !localId.isNull()) key = localId.toDisplayText();
    if (key.isEmpty()) {
      logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushDelete(") + table +
                                QStringLiteral(") skipped: no cloud_id for needsCloudId table"));
      done = true;
    } else {
      if (waited) {
        // Made before what the phone wrote while it waited: the backend's copy of the row is met first.
        SyncPushWriteCheck check = writeCheck();
        QCoro::Task<QHash<QString, Row>> reading = check.read(*entry, {key}, owner.user);
        const QHash<QString, Row> copies = co_await reading;
        if (!stillOwned(owner)) throw AppException(QStringLiteral("its session ended while its row was read"));
        const auto copy = copies.constFind(key);
        if (copy != copies.constEnd() &&
            SyncPushWriteCheck::meet(*entry, deleteAsRow(table, localId, recorded), *copy, owner.user) !=
                SyncLocalDataSource::Meeting::unsentWins) {
          laterCopy = *copy;
          logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushDelete(") + table +
                                    QStringLiteral(") not sent: the backend's copy of the row is the later change"));
        }
      }
      if (!laterCopy) {
        using DeleteOutcome = SyncCloudDataSource::DeleteOutcome;
        const auto target = cloud();
        DeleteOutcome outcome = DeleteOutcome::refused;
        if (target) outcome = co_await target->softDelete(entry->cloudTable, key, deletedAt);
        sent = done = outcome == DeleteOutcome::done;
        if (!done) noteDeleteLeft(table, lane, owner, outcome == DeleteOutcome::unknown);
      }
    }
  } catch (...) {
    dirtyLeft_ = true;
    noteRefused(lane, owner);
    logWarning(lcSyncPush(), QStringLiteral("[SyncPush] pushDelete(") + table + QStringLiteral(") failed: ") +
                                 errorText(std::current_exception()));
  }
  if (done || laterCopy) refusedHere_.remove(lane);
  // The row's next push goes now; the delete's record and mark go once no long job holds the
  // ledger (or the backend's later copy comes in as a pull's would), and the delete counts as under
  // way until then.
  leaveSlot();
  if (done) {
    settle(lane);
    co_await writeTurn();
    forgetDelete(table, localId, lane, recorded);
    endSettling(lane);
  } else if (laterCopy) {
    settle(lane);
    QCoro::Task<> taken = takeCopies(table, {*laterCopy}, owner, {lane});
    co_await taken;
    endSettling(lane);
  } else {
    leaveLane(lane);
  }
  if (sent) startValidation();
}

void SyncPushService::forgetDelete(const QString& table, const SqlValue& localId, const QString& lane,
                                   const SqlValue& recorded) {
  try {
    Database& db = database_();
    const BookkeepingWrites bookkeeping(db);
    Transaction transaction(db);
    // A later delete of the row recorded since keeps its record.
    db.execute(QStringLiteral("DELETE FROM sync_pending_deletes WHERE table_name = ? AND local_id = ? AND "
                              "deleted_at IS ?"),
               {table, localId, recorded});
    // A deleted row that stays in the ledger is clean now, unless it was queued again since or a
    // later push of it is on its way.
    const auto queued = queue_.constFind(table);
    if (!lanes_.contains(lane) && (queued == queue_.constEnd() || !queued->rows.contains(lane))) {
      Database::checkIdentifier(table);
      db.execute(QStringLiteral("UPDATE ") + table +
                     QStringLiteral(" SET is_dirty = 0 WHERE id = ? AND is_dirty = 1 AND deleted_at IS NOT NULL"),
                 {localId});
    }
    transaction.commit();
  } catch (...) {
    logWarning(lcSyncPush(), QStringLiteral("[SyncPush] Marking a delete sent failed (") + table +
                                 QStringLiteral("): ") + errorText(std::current_exception()));
  }
}

}  // namespace brumelo
