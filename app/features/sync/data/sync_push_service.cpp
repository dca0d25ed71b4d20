#include "features/sync/data/sync_push_service.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "core/async.h"
#include "core/backend/backend_client.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "data/data_providers.h"
#include "data/database.h"
#include "data/expense_schema.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_local_data_source.h"
#include "features/sync/data/sync_push_write_check.h"
#include "features/sync/data/sync_table.h"

namespace brumelo {
namespace {

const QString kPushFlagKey = QStringLiteral("sync_push_session_active");
const QString kPushIdColumn = QStringLiteral("id");
const QString kPushCloudIdColumn = QStringLiteral("cloud_id");
const QString kBudgetsTable = QStringLiteral("budgets");

// Queue keys of rows without a local id, which have no lane.
constexpr QChar kAnonymousKey = QChar(0x1E);
constexpr qsizetype kMarkChunk = 500;

}  // namespace

std::optional<QString> SyncPushService::storedCloudId(Database& db, const QString& table, const SqlValue& localId) {
  const auto stored =
      db.queryFirst(QStringLiteral("SELECT cloud_id FROM ") + table + QStringLiteral(" WHERE id = ?"), {localId});
  if (!stored) return std::nullopt;
  const auto text = stored->value(kPushCloudIdColumn).text();
  if (!text || text->isEmpty()) return std::nullopt;
  return text;
}

QString SyncPushService::laneKey(const QString& table, const SqlValue& id) {
  if (id.isNull()) return {};
  return table + QChar(0x1F) + id.toDisplayText();
}

QString SyncPushService::settingsLane() { return findSyncTable(kBudgetsTable)->cloudTable; }

QString SyncPushService::markedFor() {
  return QStringLiteral("is_dirty = 1 AND (dirty_user_id IS NULL OR dirty_user_id = ?)");
}

const Provider<std::shared_ptr<SyncPushService>> syncPushServiceProvider{
    "syncPushServiceProvider", [](Ref& ref) {
      // Read lazily: the ledger itself is built with this service as its observer.
      QPointer<ProviderContainer> container(&ref.container());
      auto service = std::make_shared<SyncPushService>(
          [container]() -> Database& {
            if (!container) throw AppException(QStringLiteral("The ledger is closed"));
            return container->read(databaseHelperProvider)->database();
          },
          [container]() -> std::shared_ptr<SyncCloudDataSource> {
            if (!container) throw AppException(QStringLiteral("The backend client is gone"));
            return std::make_shared<SyncCloudDataSource>(container->read(backendClientProvider).get(),
                                                         container->read(clockProvider));
          },
          ref.read(clockProvider));
      service->setFlagStore([container](bool active) {
        if (!container) return;
        try {
          container->read(sharedPreferencesProvider)->setBool(kPushFlagKey, active);
        } catch (...) {
          logWarning(lcSyncPush(), QStringLiteral("[SyncPush] Storing the session flag failed: ") +
                                       errorText(std::current_exception()));
        }
      });
      return service;
    }};

Override syncPushServiceAsWriteObserver() {
  return dataWriteObserverProvider.overrideWith(
      [](Ref& ref) -> std::shared_ptr<DataWriteObserver> { return ref.watch(syncPushServiceProvider); });
}

SyncPushService::SyncPushService(std::function<Database&()> database, CloudFactory cloud, Clock clock)
    : database_(std::move(database)), cloudFactory_(std::move(cloud)), clock_(std::move(clock)) {}

SyncPushService::~SyncPushService() { *alive_ = false; }

void SyncPushService::setSessionActive(bool active, Resend resend) {
  // A session that goes on keeps what it was told; one that starts again holds its resend as asked.
  if (!active || !sessionActive_) {
    heldTables_.clear();
    refusedHere_.clear();
  }
  if (active && !sessionActive_) {
    ++session_;
    sessionUser_ = currentUserId();
    if (resend == Resend::later) {
      for (const SyncTable& table : syncTables()) heldTables_.insert(table.localTable);
    }
  }
  sessionActive_ = active;
  if (!active) {
    lastValidatedAt_.reset();
    sessionUser_.clear();
    // A queued row stays marked: the next session's pull compares it before it goes.
    queue_.clear();
  }
  logLine(lcSyncPush(),
          QStringLiteral("[SyncPush] Session active: ") + (active ? QStringLiteral("true") : QStringLiteral("false")));
  if (flagStore_) flagStore_(active);
  if (active && resend == Resend::now) {
    // What an earlier session (or this one, before a failure) left unsent goes up now.
    QTimer::singleShot(0, [this, alive = alive_] {
      if (*alive) resendDirtyRows();
    });
  }
}

std::shared_ptr<SyncCloudDataSource> SyncPushService::cloud() {
  if (!cloud_ && cloudFactory_) cloud_ = cloudFactory_();
  return cloud_;
}

bool SyncPushService::LaneWait::await_ready() {
  if (key->isEmpty()) return true;
  Lane& lane = service->lanes_[*key];
  if (lane.busy) return false;
  lane.busy = true;
  return true;
}

void SyncPushService::LaneWait::await_suspend(std::coroutine_handle<> handle) {
  service->lanes_[*key].waiting.push_back(handle);
}

// Hands the lane to the next push of the row (it keeps `busy`), or frees it.
void SyncPushService::leaveLane(const QString& key) {
  if (key.isEmpty()) return;
  auto it = lanes_.find(key);
  if (it == lanes_.end()) return;
  if (it->waiting.empty()) {
    lanes_.erase(it);
    return;
  }
  const std::coroutine_handle<> next = it->waiting.front();
  it->waiting.pop_front();
  // Resumed from the event loop, not from inside the push that just ended.
  QTimer::singleShot(0, [next] { next.resume(); });
}

void SyncPushService::settle(const QString& key) {
  if (key.isEmpty()) return;
  ++settling_[key];
  leaveLane(key);
}

void SyncPushService::endSettling(const QString& key) {
  const auto it = settling_.find(key);
  if (it != settling_.end() && --*it <= 0) settling_.erase(it);
}

// A push outlives the write that started it: the task keeps the service alive until it ends.
template <class Start>
void SyncPushService::startKeepingAlive(Start start) {
  if (auto self = weak_from_this().lock()) {
    runGuarded([](std::shared_ptr<SyncPushService> service, Start begin) -> QCoro::Task<> {
      QCoro::Task<> task = begin(*service);
      co_await task;
    }(std::move(self), std::move(start)));
  } else {
    runGuarded(start(*this));
  }
}

void SyncPushService::rowWritten(const QString& table, const Row& row) {
  if (reportedHere()) pushRow(table, row);
}

void SyncPushService::rowDeleted(const QString& table, const SqlValue& localId, const std::optional<QString>& cloudId) {
  if (reportedHere()) pushDelete(table, localId, cloudId);
}

void SyncPushService::singletonWritten(const Row& row) {
  if (reportedHere()) pushSingleton(row);
}

void SyncPushService::pushRow(const QString& table, const Row& row) {
  if (!sessionActive_) return;
  const auto entry = findSyncTable(table);
  if (!entry) return;
  enqueue(table, row, sessionAccount(), false);
  resendWhatFailed();
  // A single write goes out at once; the rows of a bulk write gather while the slots are busy and
  // go in batches.
  if (inFlight_ < kMaxInFlight && slotWaiters_.empty())
    pump();
  else
    schedulePump();
}

void SyncPushService::pushDelete(const QString& table, const SqlValue& localId, const std::optional<QString>& cloudId) {
  startDelete(table, localId, cloudId, false);
}

void SyncPushService::startDelete(const QString& table, const SqlValue& localId, const std::optional<QString>& cloudId,
                                  bool waited) {
  if (sessionActive_) resendWhatFailed();
  const Owner made = owner();
  ++deletesUnderWay_;
  startKeepingAlive([table, localId, cloudId, made, waited](SyncPushService& s) {
    return s.sendDelete(table, localId, cloudId, made, waited);
  });
}

void SyncPushService::pushSingleton(const Row& row) { startSingleton(row, false); }

void SyncPushService::startSingleton(const Row& row, bool waited) {
  if (!sessionActive_) return;
  ++pendingSingletons_;
  // Counted first, so that the resend leaves the settings to this push.
  resendWhatFailed();
  const Owner made = owner();
  startKeepingAlive([row, made, waited](SyncPushService& s) { return s.sendSingleton(row, made, waited); });
}

QString SyncPushService::currentUserId() {
  try {
    const auto target = cloud();
    return target ? target->userId() : QString();
  } catch (...) {
    return {};
  }
}

QString SyncPushService::sessionAccount() {
  if (!sessionActive_ || sessionUser_.isEmpty() || currentUserId() != sessionUser_) return {};
  return sessionUser_;
}

QString SyncPushService::ownerOf(Database& db) {
  if (const WriteOwner named = db.writeOwner()) return *named;
  return sessionAccount();
}

bool SyncPushService::reportedHere() {
  const QString account = sessionAccount();
  if (account.isEmpty()) return false;
  try {
    return ownerOf(database_()) == account;
  } catch (...) {
    return false;  // the ledger is gone: nothing of it is sent
  }
}

SyncPushService::Owner SyncPushService::owner() { return Owner{sessionUser_, session_}; }

bool SyncPushService::stillOwned(const Owner& owner) {
  return sessionActive_ && owner.session == session_ && !owner.user.isEmpty() && currentUserId() == owner.user;
}

void SyncPushService::markDirty(Database& db, const QString& table, const SqlArgs& localIds, const QString& owner,
                                MarkRows which) {
  Database::checkIdentifier(table);
  const SqlValue ownerValue = owner.isEmpty() ? SqlValue() : SqlValue(owner);
  // A fixed expense marked for an account is that account's from now on (one marked for nobody
  // keeps what it was).
  const bool ofAccount = table == QLatin1String("fixed_expenses");
  const QString account = ofAccount ? QStringLiteral(", ") + schema::fixedExpenseAccountColumn() +
                                          QStringLiteral(" = COALESCE(?, ") + schema::fixedExpenseAccountColumn() +
                                          QStringLiteral(")")
                                    : QString();
  for (size_t start = 0; start < localIds.size(); start += kMarkChunk) {
    const size_t count = std::min<size_t>(kMarkChunk, localIds.size() - start);
    SqlArgs args{ownerValue};
    if (ofAccount) args.push_back(ownerValue);
    args.insert(args.end(), localIds.begin() + qsizetype(start), localIds.begin() + qsizetype(start + count));
    db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET is_dirty = 1, dirty_user_id = ?") + account +
               QStringLiteral(" WHERE ") +
                   (which == MarkRows::clean ? QStringLiteral("is_dirty = 0 AND ") : QString()) +
                   QStringLiteral("id IN (") + sqlPlaceholders(qsizetype(count)) + QStringLiteral(")"),
               args);
  }
}

void SyncPushService::markWritten(Database& db, const QString& table, const SqlArgs& localIds) {
  if (localIds.empty() || !findSyncTable(table)) return;
  const QString owner = ownerOf(db);
  if (owner.isEmpty()) return;
  const BookkeepingWrites bookkeeping(db);
  markDirty(db, table, localIds, owner);
}

void SyncPushService::markDeleted(Database& db, const QString& table, const SqlValue& localId,
                                  const std::optional<QString>& cloudId) {
  if (localId.isNull() || !findSyncTable(table)) return;
  const QString owner = ownerOf(db);
  if (owner.isEmpty()) return;
  const BookkeepingWrites bookkeeping(db);
  // The version of the backend's copy the row holds, so that a pull that brings that very copy
  // again knows the delete was made on it.
  Database::checkIdentifier(table);
  SqlValue version;
  if (db.tableColumns(table).contains(schema::pulledVersionColumn())) {
    if (const auto row = db.queryFirst(QStringLiteral("SELECT ") + schema::pulledVersionColumn() +
                                           QStringLiteral(" AS version FROM ") + table + QStringLiteral(" WHERE id = ?"),
                                       {localId}))
      version = row->value(QStringLiteral("version"));
  }
  db.execute(QStringLiteral("INSERT OR REPLACE INTO sync_pending_deletes (table_name, local_id, cloud_id, user_id, "
                            "deleted_at, pulled_version) VALUES (?, ?, ?, ?, ?, ?)"),
             {table, localId, cloudId ? SqlValue(*cloudId) : SqlValue(), SqlValue(owner),
              clock_().toUTC().toString(Qt::ISODateWithMs), version});
}

void SyncPushService::enqueue(const QString& table, const Row& row, const QString& markFor, bool waited) {
  const SqlValue id = row.value(kPushIdColumn);
  const QString key = id.isNull() ? QString(kAnonymousKey) + QString::number(++nextAnonymous_) : laneKey(table, id);
  TableQueue& queued = queue_[table];
  Queued entry{id, id.isNull() ? std::optional<Row>(row) : std::nullopt, waited || lanes_.contains(key)};
  auto found = queued.rows.find(key);
  if (found == queued.rows.end()) {
    queued.order.push_back(key);
    queued.rows.insert(key, std::move(entry));
  } else {
    *found = std::move(entry);
  }
  if (!id.isNull() && !markFor.isEmpty()) unmarked_[markFor][table].append(id);
}

int SyncPushService::pendingRows() const {
  qsizetype rows = inFlightRows_;
  for (const TableQueue& queued : queue_) rows += queued.rows.size();
  return static_cast<int>(rows);
}

void SyncPushService::schedulePump() {
  if (pumpScheduled_) return;
  pumpScheduled_ = true;
  QTimer::singleShot(0, [this, alive = alive_] {
    if (!*alive) return;
    pumpScheduled_ = false;
    pump();
  });
}

void SyncPushService::pump() {
  if (pumping_) {
    pumpAgain_ = true;
    return;
  }
  pumping_ = true;
  do {
    pumpAgain_ = false;
    if (!sessionActive_) {
      // The rows stay dirty in the ledger and go up when the session is active again.
      queue_.clear();
      unmarked_.clear();
      break;
    }
    if (!unmarked_.isEmpty() && writeTurnTaken()) {
      // A long job holds the ledger: the rows are marked, and sent, once it has ended.
      afterTurn(waitingForTurn_, &SyncPushService::pump);
      break;
    }
    markQueuedDirty();
    // A pull compares the queued rows first; a table's go when it lets that table go.
    if (std::any_of(queue_.keyBegin(), queue_.keyEnd(), [this](const QString& table) { return pullHolds(table); }) &&
        !std::exchange(pullHeldRows_, true)) {
      logLine(lcSyncPush(), QStringLiteral("[SyncPush] Queued rows wait for the pull"));
    }
    while (inFlight_ < kMaxInFlight && slotWaiters_.empty()) {
      Batch batch = takeBatch();
      if (batch.keys.isEmpty()) break;
      ++inFlight_;
      inFlightRows_ += static_cast<int>(batch.keys.size());
      startKeepingAlive([batch](SyncPushService& s) { return s.uploadBatch(batch); });
    }
  } while (pumpAgain_);
  pumping_ = false;
  // What this pump could not send waits, and is compared before it goes.
  for (TableQueue& queued : queue_) {
    for (Queued& row : queued.rows) row.waited = true;
  }
}

void SyncPushService::markQueuedDirty() {
  if (unmarked_.isEmpty()) return;
  // Each row for the account it was reported for, whoever is signed in by now.
  const auto unmarked = std::exchange(unmarked_, {});
  try {
    Database& db = database_();
    const BookkeepingWrites bookkeeping(db);
    Transaction transaction(db);
    for (auto owner = unmarked.begin(); owner != unmarked.end(); ++owner) {
      for (auto it = owner->begin(); it != owner->end(); ++it) {
        Database::checkIdentifier(it.key());
        // Rows written by the ledger's own writers were marked in their transaction already.
        SqlArgs ids(it->begin(), it->end());
        markDirty(db, it.key(), ids, owner.key(), MarkRows::clean);
      }
    }
    transaction.commit();
  } catch (...) {
    logWarning(lcSyncPush(),
               QStringLiteral("[SyncPush] Marking rows dirty failed: ") + errorText(std::current_exception()));
  }
}

SyncPushService::Batch SyncPushService::takeBatch() {
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (pullHolds(it.key())) {
      ++it;
      continue;
    }
    TableQueue& queued = it.value();
    Batch batch;
    batch.table = it.key();
    std::deque<QString> waiting;  // rows whose earlier upload is still in flight
    while (!queued.order.empty() && batch.keys.size() < SyncCloudDataSource::kUploadChunk) {
      QString key = std::move(queued.order.front());
      queued.order.pop_front();
      const auto row = queued.rows.find(key);
      if (row == queued.rows.end()) continue;  // dropped by a delete
      const bool anonymous = key.startsWith(kAnonymousKey);
      if (!anonymous && lanes_.contains(key)) {
        waiting.push_back(std::move(key));
        continue;
      }
      if (!anonymous) lanes_[key].busy = true;
      batch.waited = batch.waited || row->waited;
      batch.queued.append(std::move(*row));
      queued.rows.erase(row);
      batch.keys.append(std::move(key));
    }
    queued.order.insert(queued.order.begin(), std::make_move_iterator(waiting.begin()),
                        std::make_move_iterator(waiting.end()));
    if (queued.rows.isEmpty()) {
      it = queue_.erase(it);
    } else {
      ++it;
    }
    if (!batch.keys.isEmpty()) {
      batch.owner = owner();
      return batch;
    }
  }
  return {};
}

QCoro::Task<> SyncPushService::uploadBatch(Batch batch) {
  // Counted from the moment it is taken (the task runs to its first wait at once).
  const Sending sending(this, batch.table);
  const auto entry = findSyncTable(batch.table);
  Outcome outcome = Outcome::refused;
  // The rows are read, their new cloud ids stored and the marks cleared after the upload, each
  // when no long job holds the ledger.
  batch.waited = batch.waited || writeTurnTaken();
  co_await writeTurn();
  bool compared = true;
  if (stillOwned(batch.owner)) {
    try {
      readBatch(batch);
    } catch (...) {
      logWarning(lcSyncPush(), QStringLiteral("[SyncPush] pushRow(") + batch.table + QStringLiteral(") failed: ") +
                                   errorText(std::current_exception()));
      compared = false;
    }
    if (compared && batch.waited && !batch.rows.isEmpty()) {
      QCoro::Task<bool> comparison = compareBatch(&batch);
      compared = co_await comparison;
    }
  }
  if (!stillOwned(batch.owner)) {
    outcome = Outcome::notTheirs;
    logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushRow(") + batch.table + QStringLiteral("): ") +
                              QString::number(batch.keys.size()) +
                              QStringLiteral(" rows kept for the session and account that wrote them"));
  } else if (compared) {
    try {
      if (batch.rows.isEmpty()) {
        outcome = Outcome::sent;  // nothing of it is left to send
      } else {
        QList<Row> upload = cloudRows(*entry, batch.rows, &batch.sentMarks);
        const auto target = cloud();
        int count = 0;
        if (target) count = co_await target->upsertRows(entry->cloudTable, std::move(upload));
        if (count > 0) {
          outcome = Outcome::sent;
        } else {
          outcome = count == SyncCloudDataSource::kOutcomeUnknown ? Outcome::unknown : Outcome::declined;
          logWarning(lcSyncPush(),
                     QStringLiteral("[SyncPush] pushRow(") + batch.table + QStringLiteral("): ") +
                         QString::number(batch.rows.size()) +
                         (outcome == Outcome::unknown ? QStringLiteral(" rows may have reached the backend")
                                                      : QStringLiteral(" rows not sent")) +
                         QStringLiteral("; they stay dirty and go with the next push, compared first"));
        }
      }
    } catch (...) {
      logWarning(lcSyncPush(), QStringLiteral("[SyncPush] pushRow(") + batch.table + QStringLiteral(") failed: ") +
                                   errorText(std::current_exception()));
    }
  }
  // An upload that may have reached the backend or not: its rows' copies are read back before the
  // rows' lanes go, and taken as a pull takes them, so that the very copy sent clears the marks
  // before the phone can build on it (sent again, it would meet the phone's change by the two
  // clocks). What the read cannot settle goes with the next push, compared first.
  if (outcome == Outcome::unknown && stillOwned(batch.owner)) {
    QStringList keys;
    try {
      keys = cloudKeys(*entry, batch.rows);
    } catch (...) {
      logWarning(lcSyncPush(), QStringLiteral("[SyncPush] pushRow(") + batch.table +
                                   QStringLiteral("): the rows to read back are unknown: ") +
                                   errorText(std::current_exception()));
    }
    if (!keys.isEmpty()) {
      QCoro::Task<bool> reading = readAgain(batch.table, keys, batch.owner.user, batch.owner.session);
      co_await reading;
    }
  }
  // An upload known not to have been done leaves its rows as they were before it went, before their
  // lanes go; while a long job holds the ledger the marks stay (the copy counts as maybe sent).
  if (outcome == Outcome::declined && !batch.sentMarks.isEmpty() && !writeTurnTaken()) {
    try {
      markSent(database_(), batch.table, batch.sentMarks, true);
    } catch (...) {
      logWarning(lcSyncPush(), QStringLiteral("[SyncPush] pushRow(") + batch.table +
                                   QStringLiteral("): putting the sent marks back failed: ") +
                                   errorText(std::current_exception()));
    }
  }
  // What the answer settles is settled now, and the rows' lanes and the request slot go: a later
  // push of a row (its delete) goes at once, not after a long job that holds the ledger. The marks
  // are cleared once the job has ended; the upload counts as under way until then.
  const bool bookkeeping = settleBatch(batch, outcome);
  leaveSlot();
  if (bookkeeping) {
    co_await writeTurn();
    const bool uploaded = outcome == Outcome::sent && !batch.rows.isEmpty();
    if (uploaded) clearSentMarks(batch);
    if (!batch.copies.isEmpty()) {
      QCoro::Task<> taken = takeCopies(batch.table, batch.copies, batch.owner, batch.keys);
      co_await taken;
    }
    for (const QString& key : batch.keys) {
      if (!key.startsWith(kAnonymousKey)) endSettling(key);
    }
    if (uploaded) startValidation();
  }
  inFlightRows_ -= static_cast<int>(batch.keys.size());
}

QStringList SyncPushService::cloudKeys(const SyncTable& entry, const QList<Row>& rows) {
  QStringList keys;
  Database& db = database_();
  for (const Row& row : rows) {
    const SqlValue localId = row.value(kPushIdColumn);
    if (localId.isNull()) continue;
    QString key = SyncPushWriteCheck::cloudKey(entry, row);
    if (key.isEmpty() && entry.needsCloudId) key = storedCloudId(db, entry.localTable, localId).value_or(QString());
    if (!key.isEmpty()) keys.append(key);
  }
  return keys;
}

// A row a pull has written since it was queued (its copy was the later one, or it deleted the row)
// lost its mark and is not sent; nor is a row marked for another account.
void SyncPushService::readBatch(Batch& batch) {
  Database& db = database_();
  Database::checkIdentifier(batch.table);
  SqlArgs args{batch.owner.user.isEmpty() ? SqlValue() : SqlValue(batch.owner.user)};
  for (const Queued& queued : batch.queued) {
    if (!queued.given) args.push_back(queued.id);
  }
  QHash<QString, Row> marked;
  if (args.size() > 1) {
    db.queryEach(
        QStringLiteral("SELECT * FROM ") + batch.table + QStringLiteral(" WHERE ") + markedFor() +
            QStringLiteral(" AND id IN (") +
            sqlPlaceholders(qsizetype(args.size() - 1)) + QStringLiteral(")"),
        args, [&](const Row& row) { marked.insert(laneKey(batch.table, row.value(kPushIdColumn)), row); });
  }
  for (qsizetype i = 0; i < batch.queued.size(); ++i) {
    const Queued& queued = batch.queued[i];
    if (queued.given) {
      batch.rows.append(*queued.given);
    } else if (auto found = marked.find(batch.keys[i]); found != marked.end()) {
      batch.rows.append(std::move(*found));
    } else {
      continue;
    }
    batch.sentKeys.append(batch.keys[i]);
  }
}

// The batch's cloud rows. A row of a table whose rows meet by cloud id takes the one the ledger
// holds (an earlier upload of the row may have stored it), else a new one, which is stored before
// the upload: a process that ends before the answer sends the same cloud id again next time, so
// the backend keeps one row. Each row read from the ledger is marked as sent with the change time
// of the copy that goes, also before the upload: the backend may hold that copy from now on,
// whatever answer comes or does not.
QList<Row> SyncPushService::cloudRows(const SyncTable& entry, QList<Row>& rows, QList<Batch::SentMark>* sentMarks) {
  QList<Row> upload;
  upload.reserve(rows.size());
  Database& db = database_();
  const BookkeepingWrites bookkeeping(db);
  std::optional<Transaction> transaction;
  const QString& sentColumn = schema::sentCopyColumn();
  const QString& afterColumn = schema::sentAfterVersionColumn();
  const SqlValue seen = backendVersionSeen_ > 0 ? SqlValue(backendVersionSeen_) : SqlValue();
  QList<Batch::SentMark> marks;
  for (Row& row : rows) {
    const SqlValue localId = row.value(kPushIdColumn);
    if (!localId.isNull() && row.contains(sentColumn) && row.contains(afterColumn)) {
      marks.append({localId, row.value(sentColumn), row.value(afterColumn), SyncLocalDataSource::sentMark(row), seen});
    }
    if (entry.needsCloudId && !localId.isNull() && !row.value(kPushCloudIdColumn).isText()) {
      if (const auto stored = storedCloudId(db, entry.localTable, localId)) row.set(kPushCloudIdColumn, *stored);
    }
    std::optional<QString> made;
    upload.append(sync_rows::toCloudRow(entry, row, &made));
    if (made && !localId.isNull()) {
      if (!transaction) transaction.emplace(db);
      db.execute(QStringLiteral("UPDATE ") + entry.localTable +
                     QStringLiteral(" SET cloud_id = ? WHERE id = ? AND (cloud_id IS NULL OR cloud_id = '')"),
                 {*made, localId});
    }
  }
  if (!marks.isEmpty()) markSent(db, entry.localTable, marks, false);
  if (transaction) transaction->commit();
  if (sentMarks) *sentMarks = std::move(marks);
  return upload;
}

// Gives each row its sent mark, or puts back the mark it held before where it still holds the one
// given (an upload known not to have been done). One statement for the batch.
void SyncPushService::markSent(Database& db, const QString& table, const QList<Batch::SentMark>& marks, bool undo) {
  Database::checkIdentifier(table);
  const QString& column = schema::sentCopyColumn();
  const QString& after = schema::sentAfterVersionColumn();
  SqlArgs args;
  args.reserve(size_t(marks.size()) * 5);
  QStringList values;
  for (const Batch::SentMark& mark : marks) {
    values.append(QStringLiteral("(?, ?, ?, ?, ?)"));
    args.push_back(mark.id);
    args.push_back(undo ? mark.before : mark.given);
    args.push_back(undo ? mark.beforeVersion : mark.givenVersion);
    args.push_back(mark.given);
    args.push_back(mark.givenVersion);
  }
  const BookkeepingWrites bookkeeping(db);
  db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column + QStringLiteral(" = marks.column2, ") +
                 after + QStringLiteral(" = marks.column3 FROM (VALUES ") + values.join(QStringLiteral(", ")) +
                 QStringLiteral(") AS marks WHERE ") + table + QStringLiteral(".id = marks.column1") +
                 (undo ? QStringLiteral(" AND ") + table + QStringLiteral(".") + column +
                             QStringLiteral(" IS marks.column4 AND ") + table + QStringLiteral(".") + after +
                             QStringLiteral(" IS marks.column5")
                       : QString()),
             args);
}

// What the backend's answer settles: a refused or failed upload's rows wait as such, a sent row
// waits for nothing more; then the rows' lanes go. Answers whether marks are left to clear.
bool SyncPushService::settleBatch(const Batch& batch, Outcome outcome) {
  if (outcome == Outcome::refused || outcome == Outcome::declined || outcome == Outcome::unknown) dirtyLeft_ = true;
  if (outcome == Outcome::refused) {
    for (const QString& key : batch.keys) noteRefused(key, batch.owner);
  } else if (outcome == Outcome::declined || outcome == Outcome::unknown) {
    for (const QString& key : batch.sentKeys) {
      if (!key.startsWith(kAnonymousKey)) noteRefused(key, batch.owner);
    }
  } else if (outcome == Outcome::sent) {
    for (const QString& key : batch.sentKeys) refusedHere_.remove(key);
  }
  const bool bookkeeping = (outcome == Outcome::sent && !batch.rows.isEmpty()) || !batch.copies.isEmpty();
  for (const QString& key : batch.keys) {
    if (key.startsWith(kAnonymousKey)) continue;
    if (bookkeeping)
      settle(key);
    else
      leaveLane(key);
  }
  return bookkeeping;
}

// After the upload the rows are clean again, except those written again since: their own upload
// is queued or on its way, or a delete made while this one was in flight still has to go.
void SyncPushService::clearSentMarks(const Batch& batch) {
  try {
    Database& db = database_();
    const auto queued = queue_.constFind(batch.table);
    const BookkeepingWrites bookkeeping(db);
    Transaction transaction(db);
    for (qsizetype i = 0; i < batch.rows.size(); ++i) {
      const Row& row = batch.rows[i];
      const QString& key = batch.sentKeys[i];
      if (row.value(kPushIdColumn).isNull() || lanes_.contains(key)) continue;
      if (queued != queue_.constEnd() && queued->rows.contains(key)) continue;
      clearMarkIfUnchanged(db, batch.table, row);
    }
    transaction.commit();
  } catch (...) {
    logWarning(lcSyncPush(), QStringLiteral("[SyncPush] Marking rows sent failed (") + batch.table +
                                 QStringLiteral("): ") + errorText(std::current_exception()));
  }
}

// The row as sent is the row the ledger holds when its times of change are still those sent; a
// row changed or deleted since keeps its mark.
void SyncPushService::clearMarkIfUnchanged(Database& db, const QString& table, const Row& sent) {
  Database::checkIdentifier(table);
  QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET is_dirty = 0 WHERE id = ?");
  SqlArgs args{sent.value(kPushIdColumn)};
  const QStringList columns = db.tableColumns(table);
  // A row reported without deleted_at was written live.
  const QString deletedAt = QStringLiteral("deleted_at");
  if (columns.contains(deletedAt)) {
    sql += QStringLiteral(" AND deleted_at IS ?");
    args.push_back(sent.value(deletedAt));
  }
  const QString updatedAt = QStringLiteral("updated_at");
  if (sent.contains(updatedAt) && columns.contains(updatedAt)) {
    sql += QStringLiteral(" AND updated_at IS ?");
    args.push_back(sent.value(updatedAt));
  }
  db.execute(sql, args);
}

void SyncPushService::startValidation() {
  startKeepingAlive([](SyncPushService& s) { return s.validateSessionInBackground(); });
}

}  // namespace brumelo
