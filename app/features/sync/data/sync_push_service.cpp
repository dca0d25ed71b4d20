#include "features/sync/data/sync_push_service.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include "core/async.h"
#include "core/backend/backend_client.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "core/time_text.h"
#include "data/data_providers.h"
#include "data/database.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_table.h"

namespace brumelo {
namespace {

const QString kPushFlagKey = QStringLiteral("sync_push_session_active");
const QString kPushIdColumn = QStringLiteral("id");
const QString kPushCloudIdColumn = QStringLiteral("cloud_id");

QString budgetsCloudTable() { return findSyncTable(QStringLiteral("budgets"))->cloudTable; }

// The cloud id the ledger holds for the row, or none.
std::optional<QString> storedCloudId(Database& db, const QString& table, const SqlValue& localId) {
  const auto stored =
      db.queryFirst(QStringLiteral("SELECT cloud_id FROM ") + table + QStringLiteral(" WHERE id = ?"), {localId});
  if (!stored) return std::nullopt;
  const auto text = stored->value(kPushCloudIdColumn).text();
  if (!text || text->isEmpty()) return std::nullopt;
  return text;
}

// The lane of one local row: table and id. Rows without an id get none.
QString laneKey(const QString& table, const SqlValue& id) {
  if (id.isNull()) return {};
  return table + QChar(0x1F) + id.toDisplayText();
}

}  // namespace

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

int SessionEventStream::listen(Listener listener) {
  listeners_.emplace(++lastId_, std::move(listener));
  return lastId_;
}

void SessionEventStream::cancel(int id) { listeners_.erase(id); }

void SessionEventStream::add(const SyncPushSessionEvent& event) {
  const auto listeners = listeners_;  // a listener may cancel itself or others
  for (const auto& [id, listener] : listeners) {
    if (listeners_.contains(id)) listener(event);
  }
}

SyncPushService::SyncPushService(std::function<Database&()> database, CloudFactory cloud, Clock clock)
    : database_(std::move(database)), cloudFactory_(std::move(cloud)), clock_(std::move(clock)) {}

void SyncPushService::setSessionActive(bool active) {
  sessionActive_ = active;
  if (!active) lastValidatedAt_.reset();
  logLine(lcSyncPush(),
          QStringLiteral("[SyncPush] Session active: ") + (active ? QStringLiteral("true") : QStringLiteral("false")));
  if (flagStore_) flagStore_(active);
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

void SyncPushService::pushRow(const QString& table, const Row& row) {
  startKeepingAlive([table, row](SyncPushService& s) { return s.pushRowTask(table, row); });
}

void SyncPushService::pushDelete(const QString& table, const SqlValue& localId, const std::optional<QString>& cloudId) {
  startKeepingAlive(
      [table, localId, cloudId](SyncPushService& s) { return s.pushDeleteTask(table, localId, cloudId); });
}

void SyncPushService::pushSingleton(const Row& row) {
  startKeepingAlive([row](SyncPushService& s) { return s.pushSingletonTask(row); });
}

QCoro::Task<> SyncPushService::pushRowTask(QString table, Row row) {
  if (!sessionActive_) co_return;
  const auto entry = findSyncTable(table);
  if (!entry) co_return;
  const SqlValue localId = row.value(kPushIdColumn);
  const QString lane = laneKey(table, localId);
  co_await LaneWait{this, &lane};
  try {
    // A push that waited behind an earlier one of the same row takes the cloud id that one
    // stored, so that the row stays one cloud row.
    if (entry->needsCloudId && !localId.isNull() && !row.value(kPushCloudIdColumn).isText()) {
      if (const auto stored = storedCloudId(database_(), table, localId)) row.set(kPushCloudIdColumn, *stored);
    }
    std::optional<QString> made;
    QList<Row> upload{sync_rows::toCloudRow(*entry, row, &made)};
    const auto target = cloud();
    int sent = 0;
    if (target) sent = co_await target->upsertRows(entry->cloudTable, std::move(upload));
    if (sent > 0) {
      if (made && !localId.isNull()) writeBackCloudId(table, localId, *made);
      startValidation();
    }
  } catch (...) {
    logWarning(lcSyncPush(), QStringLiteral("[SyncPush] pushRow(") + table + QStringLiteral(") failed: ") +
                                 errorText(std::current_exception()));
  }
  leaveLane(lane);
}

void SyncPushService::writeBackCloudId(const QString& table, const SqlValue& localId, const QString& cloudId) {
  try {
    if (!findSyncTable(table)) return;
    database_().execute(QStringLiteral("UPDATE ") + table +
                            QStringLiteral(" SET cloud_id = ? WHERE id = ? AND (cloud_id IS NULL OR cloud_id = '')"),
                        {cloudId, localId});
  } catch (...) {
    logWarning(lcSyncPush(), QStringLiteral("[SyncPush] _saveCloudIdToLocal(") + table + QStringLiteral(", ") +
                                 localId.toDisplayText() + QStringLiteral(") failed: ") +
                                 errorText(std::current_exception()));
  }
}

QCoro::Task<> SyncPushService::pushDeleteTask(QString table, SqlValue localId, std::optional<QString> cloudId) {
  if (!sessionActive_) co_return;
  const auto entry = findSyncTable(table);
  if (!entry) co_return;
  const QString lane = laneKey(table, localId);
  co_await LaneWait{this, &lane};
  try {
    QString key = cloudId.value_or(QString());
    if (key.isEmpty() && entry->needsCloudId && !localId.isNull()) {
      // An upload that ran before this delete may have stored the row's cloud id meanwhile.
      key = storedCloudId(database_(), table, localId).value_or(QString());
    }
    if (key.isEmpty() && !entry->needsCloudId && !localId.isNull()) key = localId.toDisplayText();
    if (key.isEmpty()) {
      logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushDelete(") + table +
                                QStringLiteral(") skipped: no cloud_id for needsCloudId table"));
    } else {
      const auto target = cloud();
      bool deleted = false;
      if (target) deleted = co_await target->softDelete(entry->cloudTable, key);
      if (deleted) startValidation();
    }
  } catch (...) {
    logWarning(lcSyncPush(), QStringLiteral("[SyncPush] pushDelete(") + table + QStringLiteral(") failed: ") +
                                 errorText(std::current_exception()));
  }
  leaveLane(lane);
}

QCoro::Task<> SyncPushService::pushSingletonTask(Row row) {
  if (!sessionActive_) co_return;
  const QString lane = budgetsCloudTable();
  co_await LaneWait{this, &lane};
  try {
    const auto target = cloud();
    QList<Row> upload{sync_rows::toSingletonCloudRow(row)};
    int sent = 0;
    if (target) sent = co_await target->upsertRows(lane, std::move(upload));
    if (sent > 0) startValidation();
  } catch (...) {
    logWarning(lcSyncPush(),
               QStringLiteral("[SyncPush] pushSingleton(budgets) failed: ") + errorText(std::current_exception()));
  }
  leaveLane(lane);
}

void SyncPushService::startValidation() {
  startKeepingAlive([](SyncPushService& s) { return s.validateSessionInBackground(); });
}

QCoro::Task<> SyncPushService::validateSessionInBackground() {
  if (lastValidatedAt_ && lastValidatedAt_->secsTo(clock_()) < kValidationSpacingSeconds) co_return;
  const auto target = cloud();
  if (!target) co_return;
  const std::optional<QJsonObject> answer = co_await target->validateSession();
  if (answer) handleValidation(*answer);
}

void SyncPushService::handleValidation(const QJsonObject& answer) {
  try {
    const QDateTime now = clock_();
    const QString status = answer.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("active")) {
      lastValidatedAt_ = now;
      const QJsonValue expires = answer.value(QStringLiteral("expires_at"));
      if (expires.isString()) {
        const auto expiresAt = parseTimeText(expires.toString());
        if (!expiresAt) throw AppException(QStringLiteral("Invalid date format: ") + expires.toString());
        events_.add(SessionExtended{now, *expiresAt});
      }
    } else if (status == QLatin1String("session_expired") || status == QLatin1String("no_auth")) {
      logLine(lcSyncPush(),
              QStringLiteral("[SyncPush] Background validate: ") + status + QStringLiteral(" — deactivating"));
      setSessionActive(false);
      events_.add(SessionExpired{now});
    } else {
      logWarning(lcSyncPush(), QStringLiteral("[SyncPush] Unexpected validate status: ") + status);
    }
  } catch (...) {
    logWarning(lcSyncPush(),
               QStringLiteral("[SyncPush] Background validate failed: ") + errorText(std::current_exception()));
  }
}

}  // namespace brumelo
