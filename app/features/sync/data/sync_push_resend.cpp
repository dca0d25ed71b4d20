// The push's resend: what earlier sessions left unsent, held at a session's start table by table
// until a pull has compared it with the backend's rows, and what this session's uploads and
// deletes left (refused, failed, or of unknown outcome), which goes with the next push whether its
// table is held or not, compared first with the backend's copy of its row as every write that
// waited is.
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "data/database.h"
#include "features/sync/data/sync_local_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/data/sync_table.h"

namespace brumelo {
namespace {

const QString kBudgets = QStringLiteral("budgets");

}  // namespace

void SyncPushService::resendWhatFailed() {
  if (!dirtyLeft_) return;
  // An earlier upload or delete failed: what it left goes along with this push.
  dirtyLeft_ = false;
  resendDirtyRows();
}

void SyncPushService::noteRefused(const QString& key, const Owner& owner) {
  if (sessionActive_ && owner.session == session_) refusedHere_.insert(key);
}

void SyncPushService::noteDeleteLeft(const QString& table, const QString& lane, const Owner& owner, bool unknown) {
  logWarning(lcSyncPush(), QStringLiteral("[SyncPush] pushDelete(") + table + QStringLiteral("): ") +
                               (unknown ? QStringLiteral("the delete may have reached the backend")
                                        : QStringLiteral("the delete was not done")) +
                               QStringLiteral("; it stays and goes with the next push, compared first"));
  dirtyLeft_ = true;
  noteRefused(lane, owner);
}

void SyncPushService::noteSettingsLeft(const QString& lane, const Owner& owner) {
  dirtyLeft_ = true;
  noteRefused(lane, owner);
}

bool SyncPushService::sendsNow(const QString& table, const QString& key) const {
  return !heldTables_.contains(table) || refusedHere_.contains(key);
}

// A pull that ran in an earlier session compared nothing this session holds. A table that failed
// keeps its rows held, those the pull held back in the queue too, until a pull brings it down
// whole; when none ever does, they stay marked and the next session holds them again, and a new
// write of such a row sends it as it is then. The user is told that changes wait (the pull's
// failure says so).
bool SyncPushService::releaseResend(quint64 session, const QStringList& failedTables) {
  if (session == session_ && sessionActive_) {
    // A table the pull let go as it brought it down was settled then: what its uploads have left
    // since was not compared by this pull.
    const QSet<QString> letGo = tablesLetGo();
    const auto settled = [&](const QString& table) { return failedTables.contains(table) || letGo.contains(table); };
    QStringList failed;
    for (const QString& table : failedTables) {
      if (!letGo.contains(table)) failed.append(table);
    }
    holdUncompared(failed);
    for (auto it = heldTables_.begin(); it != heldTables_.end();) {
      if (settled(*it))
        ++it;
      else
        it = heldTables_.erase(it);
    }
    resendDirtyRows();
  }
  return !failedTables.isEmpty() && changesWaiting();
}

bool SyncPushService::changesWaiting() {
  if (!sessionActive_ || heldTables_.isEmpty()) return false;
  const QString user = sessionAccount();
  if (user.isEmpty()) return false;
  try {
    Database& db = database_();
    for (const QString& table : heldTables_) {
      if (!findSyncTable(table)) continue;
      Database::checkIdentifier(table);
      if (table == kBudgets) {
        const auto row = newestLiveRow(db, table);
        if (row && row->value(QStringLiteral("is_dirty")) == SqlValue(1)) return true;
        continue;
      }
      if (db.queryFirst(
              QStringLiteral("SELECT 1 AS waiting FROM ") + table + QStringLiteral(" WHERE ") + markedFor() +
                  QStringLiteral(" LIMIT 1"),
              {user}) ||
          db.queryFirst(QStringLiteral("SELECT 1 AS waiting FROM sync_pending_deletes WHERE table_name = ? AND "
                                       "(user_id IS NULL OR user_id = ?) LIMIT 1"),
                        {table, user})) {
        return true;
      }
    }
  } catch (...) {
    logWarning(lcSyncPush(),
               QStringLiteral("[SyncPush] Reading unsent rows failed: ") + errorText(std::current_exception()));
  }
  return false;
}

// A row or delete marked for another account than the one signed in now waits for that account's
// session; one marked before accounts were recorded goes with the session that finds it. The rows
// are queued by id and read when they go.
void SyncPushService::resendDirtyRows() {
  if (!sessionActive_) return;
  // A long job that holds the ledger (an import, a bulk save) may have written rows it has not
  // committed and may still roll back: the dirty rows are read once it has ended.
  if (writeTurnTaken()) {
    afterTurn(waitingToResend_, &SyncPushService::resendDirtyRows);
    return;
  }
  const QString user = sessionAccount();
  if (user.isEmpty()) return;  // nothing could be sent
  try {
    Database& db = database_();
    for (const SyncTable& table : syncTables()) {
      const bool held = heldTables_.contains(table.localTable);
      if (held && refusedHere_.isEmpty()) continue;
      // The budget settings go up whole: the newest live row, if it was left unsent.
      if (table.localTable == kBudgets) {
        if (pendingSingletons_ > 0 || !sendsNow(kBudgets, settingsLane())) continue;
        if (const auto row = newestLiveRow(db, table.localTable);
            row && row->value(QStringLiteral("is_dirty")) == SqlValue(1)) {
          const SqlValue owner = row->value(QStringLiteral("dirty_user_id"));
          if (owner.isNull() || owner == SqlValue(user)) startSingleton(*row, true);
        }
        continue;
      }
      Database::checkIdentifier(table.localTable);
      db.queryEach(QStringLiteral("SELECT id FROM ") + table.localTable + QStringLiteral(" WHERE ") + markedFor(),
                   {user}, [&](const Row& row) {
                     const QString key = laneKey(table.localTable, row.value(QStringLiteral("id")));
                     if (key.isEmpty() || pushUnderWay(key) || !sendsNow(table.localTable, key)) return;
                     const auto queued = queue_.constFind(table.localTable);
                     if (queued != queue_.constEnd() && queued->rows.contains(key)) return;
                     enqueue(table.localTable, row);
                   });
    }
    // Deletes of rows that are gone, in the order they were made.
    for (const Row& pending : db.query(
             QStringLiteral("SELECT table_name, local_id, cloud_id FROM sync_pending_deletes WHERE user_id IS NULL "
                            "OR user_id = ? ORDER BY rowid"),
             {user})) {
      const QString table = pending.value(QStringLiteral("table_name")).text().value_or(QString());
      const SqlValue localId = pending.value(QStringLiteral("local_id"));
      const QString key = laneKey(table, localId);
      if (!findSyncTable(table) || pushUnderWay(key) || !sendsNow(table, key)) continue;
      startDelete(table, localId, pending.value(QStringLiteral("cloud_id")).text(), true);
    }
  } catch (...) {
    logWarning(lcSyncPush(),
               QStringLiteral("[SyncPush] Reading dirty rows failed: ") + errorText(std::current_exception()));
  }
  schedulePump();
}

}  // namespace brumelo
