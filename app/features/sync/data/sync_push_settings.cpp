// The budget settings' push: the newest live settings go up whole, one push at a time. Settings
// their writer marked go at once; after the backend's answer the next push of the settings goes,
// and the mark is cleared once no long job holds the ledger, unless they were changed since. They
// are marked for the account whose session saved them, as rows are, whoever is signed in by the
// time a wait for the ledger has ended. Settings that waited are compared with the backend's first
// (SyncPushWriteCheck).
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "data/database.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_local_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/data/sync_push_write_check.h"
#include "features/sync/data/sync_table.h"

namespace brumelo {
namespace {

const QString kSettingsTable = QStringLiteral("budgets");
const QString kSettingsIdColumn = QStringLiteral("id");

}  // namespace

QCoro::Task<> SyncPushService::sendSingleton(Row row, Owner owner, bool waited) {
  const QString lane = settingsLane();
  waited = waited || lanes_.contains(lane);
  co_await LaneWait{this, &lane};
  waited = waited || slotTaken(kSettingsTable);
  QCoro::Task<bool> slot = slotOutsidePulls(kSettingsTable);
  const bool heldByPull = co_await slot;
  if (heldByPull && heldAfterPull(kSettingsTable, lane)) {
    // Marked, it goes once a pull has brought the settings down and compared them.
    leaveSlot();
    co_await writeTurn();
    markSingletonDirty(row, owner.user);
    --pendingSingletons_;
    leaveLane(lane);
    co_return;
  }
  const Sending sending(this, kSettingsTable);
  bool sent = false;
  bool theirs = true;
  // Compared with the backend's copy and not sent: the copy was the later change, or the very
  // settings sent.
  std::optional<Row> laterCopy;
  bool sentCopy = false;
  // Settings their writer marked go at once; a long job that holds the ledger (none writes the
  // settings) holds back only the mark of settings not marked yet.
  const SqlValue id = row.value(kSettingsIdColumn);
  const bool marked = sessionActive_ && settingsMarked(id, owner.user);
  if (sessionActive_ && !marked) {
    waited = waited || writeTurnTaken();
    co_await writeTurn();
  }
  if (sessionActive_ && !stillOwned(owner)) {
    // Its mark stays: it goes at the next session start of the account that made it.
    theirs = false;
    logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushSingleton(budgets) kept for the session and account that "
                                         "made it"));
  } else if (sessionActive_) {
    // The settings as the ledger holds them now: a pull may have written a later copy meanwhile.
    try {
      if (const auto current = newestLiveRow(database_(), kSettingsTable);
          current && current->value(kSettingsIdColumn) == row.value(kSettingsIdColumn)) {
        row = *current;
      }
    } catch (...) {
      // Sent as written; the ledger's failure shows where it is written next.
    }
    // Marked before it goes: one that fails, or that a closed process never sent, goes up at the
    // next push or session start.
    if (!marked) markSingletonDirty(row, owner.user);
    try {
      if (waited) {
        const SyncTable entry = *findSyncTable(kSettingsTable);
        SyncPushWriteCheck check = writeCheck();
        QCoro::Task<QHash<QString, Row>> reading = check.read(entry, {}, owner.user);
        const QHash<QString, Row> copies = co_await reading;
        if (!stillOwned(owner)) throw AppException(QStringLiteral("their session ended while they were compared"));
        const auto copy = copies.constFind(QString());
        const auto meeting = copy == copies.constEnd()
                                 ? SyncLocalDataSource::Meeting::unsentWins
                                 : SyncPushWriteCheck::meet(entry, row, *copy, owner.user);
        if (meeting == SyncLocalDataSource::Meeting::copyWins) laterCopy = *copy;
        sentCopy = meeting == SyncLocalDataSource::Meeting::sentCopy;
        if (meeting != SyncLocalDataSource::Meeting::unsentWins) {
          logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushSingleton(budgets) not sent: the backend's copy is "
                                               "the later change or the one sent"));
        }
      }
      const auto target = cloud();
      QList<Row> upload{sync_rows::toSingletonCloudRow(row)};
      if (target && !laterCopy && !sentCopy) sent = co_await target->upsertRows(lane, std::move(upload)) > 0;
      if (sent) startValidation();
    } catch (...) {
      logWarning(lcSyncPush(),
                 QStringLiteral("[SyncPush] pushSingleton(budgets) failed: ") + errorText(std::current_exception()));
    }
  }
  const bool settled = sent || sentCopy || laterCopy.has_value();
  if (settled) {
    refusedHere_.remove(lane);
  } else if (theirs && sessionActive_) {
    noteSettingsLeft(lane, owner);
  }
  // The settings' next push goes now; the mark is cleared (or the backend's later copy comes in as
  // a pull's would) once no long job holds the ledger, and this push counts as under way until then.
  leaveSlot();
  leaveLane(lane);
  if (sent || sentCopy) co_await writeTurn();
  if (laterCopy) {
    QCoro::Task<> taken = takeCopies(kSettingsTable, {*laterCopy}, owner, {lane});
    co_await taken;
  }
  // A later write of the settings, still on its way, keeps the mark for its own upload.
  if (--pendingSingletons_ == 0 && (sent || sentCopy)) clearSettingsMark(row);
}

void SyncPushService::markSingletonDirty(const Row& written, const QString& owner) {
  const SqlValue id = written.value(kSettingsIdColumn);
  if (id.isNull() || owner.isEmpty()) return;
  try {
    Database& db = database_();
    const BookkeepingWrites bookkeeping(db);
    // Settings changed since (a later save, a pull's copy) keep the mark that change left.
    QString sql = QStringLiteral("UPDATE budgets SET is_dirty = 1, dirty_user_id = ? WHERE id = ?");
    SqlArgs args{owner, id};
    const QString updatedAt = QStringLiteral("updated_at");
    if (written.contains(updatedAt)) {
      sql += QStringLiteral(" AND updated_at IS ?");
      args.push_back(written.value(updatedAt));
    }
    db.execute(sql, args);
  } catch (...) {
    logWarning(lcSyncPush(),
               QStringLiteral("[SyncPush] Marking the budget settings failed: ") + errorText(std::current_exception()));
  }
}

bool SyncPushService::settingsMarked(const SqlValue& id, const QString& user) {
  if (id.isNull() || user.isEmpty()) return false;
  try {
    return database_()
        .queryFirst(QStringLiteral("SELECT 1 AS marked FROM budgets WHERE id = ? AND ") + markedFor(), {id, user})
        .has_value();
  } catch (...) {
    return false;  // marked under the write turn, where a failure is told
  }
}

void SyncPushService::clearSettingsMark(const Row& sent) {
  try {
    Database& db = database_();
    const BookkeepingWrites bookkeeping(db);
    clearMarkIfUnchanged(db, kSettingsTable, sent);
  } catch (...) {
    logWarning(lcSyncPush(),
               QStringLiteral("[SyncPush] Marking the budget settings failed: ") + errorText(std::current_exception()));
  }
}

}  // namespace brumelo
