// The push and the pulls take turns on a table: while a pull runs, nothing of the push starts of a
// table it has not brought down yet, and the pull reads a table only once that table's requests in
// flight have ended. So a pull compares every unsent row before it goes and sees what each upload
// did, and an older copy never lands on the backend after the pull has written a later one here.
// A table the pull has brought down whole and written goes at once, not at the pull's end: a read
// of another table that hangs does not hold it, and a later change the phone makes meanwhile is
// not overwritten by a write compared before it. The push's own writes take the ledger's
// write turn after a long job (an import, a bulk save) that holds it.
#include <QTimer>
#include <algorithm>
#include <utility>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "data/database.h"
#include "features/sync/data/sync_push_service.h"

namespace brumelo {
namespace {

// Resumed from the event loop, not from inside the push or pull that let them go.
void resumeLater(std::deque<std::coroutine_handle<>> waiters) {
  for (const std::coroutine_handle<> waiter : waiters) QTimer::singleShot(0, [waiter] { waiter.resume(); });
}

}  // namespace

std::shared_ptr<void> SyncPushService::holdForPull() {
  const quint64 hold = ++nextPullHold_;
  pullHolds_[hold].session = session_;
  return std::shared_ptr<void>(nullptr, [this, alive = alive_, hold](void*) {
    if (*alive) endPullHold(hold);
  });
}

void SyncPushService::endPullHold(quint64 hold) {
  pullHolds_.erase(hold);
  if (pullHolds_.empty()) pullHeldRows_ = false;
  // Each waiter looks again whether a pull still holds its table.
  resumeLater(std::exchange(pullWaiters_, {}));
  schedulePump();
}

bool SyncPushService::pullHolds(const QString& table) const {
  return std::any_of(pullHolds_.begin(), pullHolds_.end(),
                     [&table](const auto& hold) { return !hold.second.letGo.contains(table); });
}

QSet<QString> SyncPushService::tablesLetGo() const {
  QSet<QString> tables;
  for (const auto& [number, hold] : pullHolds_) {
    if (hold.session == session_) tables.unite(hold.letGo);
  }
  return tables;
}

void SyncPushService::tablePulled(const QString& table) {
  if (!sessionActive_ || !findSyncTable(table)) return;
  bool letGo = false;
  for (auto& [number, hold] : pullHolds_) {
    if (hold.session != session_ || hold.letGo.contains(table)) continue;
    hold.letGo.insert(table);
    letGo = true;
  }
  if (!letGo) return;
  logLine(lcSyncPush(), QStringLiteral("[SyncPush] The pull brought ") + table +
                            QStringLiteral(" down: its held writes go"));
  heldTables_.remove(table);
  resumeLater(std::exchange(pullWaiters_, {}));
  resendDirtyRows();
}

QCoro::Task<bool> SyncPushService::uploadsEnded(QString table, std::chrono::milliseconds bound) {
  if (sending_.value(table) == 0) co_return true;
  logLine(lcSyncPush(), QStringLiteral("[SyncPush] The pull of ") + table +
                            QStringLiteral(" waits for its uploads in flight"));
  // At the bound the table's waiters are woken as at the end of its requests; each looks again.
  bool passed = false;
  QTimer ceiling;
  ceiling.setSingleShot(true);
  QObject::connect(&ceiling, &QTimer::timeout, [this, &passed, &table] {
    passed = true;
    resumeLater(sendingEnded_.take(table));
  });
  ceiling.start(std::max(bound, std::chrono::milliseconds(0)));
  while (sending_.value(table) > 0 && !passed) co_await SendingWait{this, &table};
  co_return sending_.value(table) == 0;
}

QCoro::Task<> SyncPushService::writeTurn() {
  try {
    Database& db = database_();
    co_await db.writeTurn();
  } catch (...) {
    // The ledger is gone: the write that follows fails and says so.
  }
}

bool SyncPushService::writeTurnTaken() {
  try {
    return database_().writeTurnTaken();
  } catch (...) {
    return false;
  }
}

void SyncPushService::afterTurn(bool& waiting, void (SyncPushService::*then)()) {
  if (waiting) return;
  waiting = true;
  startKeepingAlive([&waiting, then](SyncPushService& s) { return s.whenTurnIsFree(waiting, then); });
}

QCoro::Task<> SyncPushService::whenTurnIsFree(bool& waiting, void (SyncPushService::*then)()) {
  co_await writeTurn();
  waiting = false;
  (this->*then)();
}

int SyncPushService::requestsInFlight() const {
  int requests = 0;
  for (const int count : sending_) requests += count;
  return requests;
}

SyncPushService::Sending::Sending(SyncPushService* service, QString table)
    : service_(service), table_(std::move(table)) {
  ++service_->sending_[table_];
}

SyncPushService::Sending::~Sending() { service_->endSending(table_); }

void SyncPushService::endSending(const QString& table) {
  const auto count = sending_.find(table);
  if (count == sending_.end()) return;
  if (--*count > 0) return;
  sending_.erase(count);
  resumeLater(sendingEnded_.take(table));
}

bool SyncPushService::heldAfterPull(const QString& table, const QString& lane) const {
  return !sendsNow(table, lane);
}

// The rows were queued before or while the pull ran and were not compared with the backend's: an
// older copy among them must not go over a later one the failed read did not bring. They stay
// marked and go as an earlier session's rows do: after a pull that brings the table down whole,
// with the row's next edit, or at the next session's start, and the user is told that changes wait.
void SyncPushService::holdUncompared(const QStringList& tables) {
  for (const QString& table : tables) {
    if (!findSyncTable(table)) continue;
    heldTables_.insert(table);
    const auto queued = queue_.find(table);
    if (queued == queue_.end()) continue;
    // A row given without a local id is not in the ledger to wait there: it goes as it is.
    for (auto row = queued->rows.begin(); row != queued->rows.end();) {
      if (row->given)
        ++row;
      else
        row = queued->rows.erase(row);
    }
    if (queued->rows.isEmpty()) queue_.erase(queued);
  }
}

// A deleted row the ledger keeps (an expense, a fixed expense) is marked with its deleted_at until
// the backend has taken the delete; a pull that brought a later live copy cleared both. A row
// deleted for good waits in sync_pending_deletes, compared where the pull meets it.
bool SyncPushService::stillDeletedHere(const QString& table, const SqlValue& localId) {
  if (localId.isNull()) return true;
  try {
    Database& db = database_();
    Database::checkIdentifier(table);
    if (db.queryFirst(QStringLiteral("SELECT 1 AS pending FROM sync_pending_deletes WHERE table_name = ? AND "
                                     "local_id = ?"),
                      {table, localId})) {
      return true;
    }
    const QStringList columns = db.tableColumns(table);
    if (!columns.contains(QStringLiteral("deleted_at")) || !columns.contains(QStringLiteral("is_dirty"))) return true;
    const auto row =
        db.queryFirst(QStringLiteral("SELECT is_dirty, deleted_at FROM ") + table + QStringLiteral(" WHERE id = ?"),
                      {localId});
    if (!row) return true;
    return row->value(QStringLiteral("is_dirty")) == SqlValue(1) && !row->value(QStringLiteral("deleted_at")).isNull();
  } catch (...) {
    logWarning(lcSyncPush(),
               QStringLiteral("[SyncPush] Reading a deleted row failed: ") + errorText(std::current_exception()));
    return true;
  }
}

QCoro::Task<bool> SyncPushService::slotOutsidePulls(QString table) {
  bool held = false;
  for (;;) {
    while (pullHolds(table)) {
      held = true;
      co_await PullWait{this, &table};
    }
    co_await SlotWait{this};
    if (!pullHolds(table)) co_return held;
    leaveSlot();
  }
}

// The requests on their way take turns too: at most kMaxInFlight at once.
bool SyncPushService::SlotWait::await_ready() {
  if (service->inFlight_ >= kMaxInFlight) return false;
  ++service->inFlight_;
  return true;
}

// Hands the slot to a waiting request, or frees it and sends what is queued.
void SyncPushService::leaveSlot() {
  if (!slotWaiters_.empty()) {
    const std::coroutine_handle<> next = slotWaiters_.front();
    slotWaiters_.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
    return;
  }
  --inFlight_;
  pump();
}

}  // namespace brumelo
