#include "features/sync/data/sync_push_service.h"

#include <QPointer>
#include <QUuid>

#include "core/async.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "data/data_providers.h"
#include "data/database.h"
#include "data/expense_schema.h"

namespace brumelo {
namespace {

QString backendTableOf(const QString& table) { return QStringLiteral("sync_") + table; }

}  // namespace

const Provider<std::shared_ptr<SyncPushService>> syncPushServiceProvider{
    "syncPushServiceProvider", [](Ref& ref) {
      // Read lazily: the ledger itself is built with this service as its observer.
      QPointer<ProviderContainer> container(&ref.container());
      return std::make_shared<SyncPushService>([container]() -> Database& {
        if (!container) throw AppException(QStringLiteral("The ledger is closed"));
        return container->read(databaseHelperProvider)->database();
      });
    }};

Override syncPushServiceAsWriteObserver() {
  return dataWriteObserverProvider.overrideWith(
      [](Ref& ref) -> std::shared_ptr<DataWriteObserver> { return ref.watch(syncPushServiceProvider); });
}

SyncPushService::SyncPushService(std::function<Database&()> database) : database_(std::move(database)) {}

bool SyncPushService::isSyncedTable(const QString& table) { return schema::syncedTables().contains(table); }

bool SyncPushService::needsGeneratedCloudId(const QString& table) { return schema::cloudIdTables().contains(table); }

Row SyncPushService::backendRow(const QString& table, const Row& row, bool* generated) {
  Row copy = row;
  bool made = false;
  if (needsGeneratedCloudId(table)) {
    const SqlValue cloudId = copy.value(QStringLiteral("cloud_id"));
    if (cloudId.isNull() || cloudId.text().value_or(QString()).isEmpty()) {
      copy.set(QStringLiteral("cloud_id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
      made = true;
    }
  } else {
    const SqlValue id = copy.value(QStringLiteral("id"));
    copy.set(QStringLiteral("cloud_id"), id.isText() ? id : SqlValue(id.toDisplayText()));
  }
  copy.remove(QStringLiteral("id"));
  copy.remove(QStringLiteral("is_dirty"));
  if (table == QLatin1String("expenses")) {
    copy.rename(QStringLiteral("categoryId"), QStringLiteral("category_id"));
    copy.rename(QStringLiteral("originalText"), QStringLiteral("original_text"));
    copy.rename(QStringLiteral("imagePath"), QStringLiteral("image_path"));
  } else if (table == QLatin1String("categories")) {
    copy.rename(QStringLiteral("sortOrder"), QStringLiteral("sort_order"));
    copy.rename(QStringLiteral("isDefault"), QStringLiteral("is_default"));
  }
  copy.set(QStringLiteral("source_device"), QStringLiteral("desktop"));
  if (generated) *generated = made;
  return copy;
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
  if (!sessionActive_ || !isSyncedTable(table)) co_return;
  const auto backend = backend_;
  if (!backend) co_return;
  try {
    bool generated = false;
    Row copy = backendRow(table, row, &generated);
    const SqlValue cloudId = copy.value(QStringLiteral("cloud_id"));
    co_await backend->upsert(backendTableOf(table), copy);
    const SqlValue localId = row.value(QStringLiteral("id"));
    if (generated && !localId.isNull()) {
      try {
        writeBackCloudId(database_(), table, row, cloudId);
      } catch (...) {
        logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushRow(") + table +
                                  QStringLiteral(") cloud_id write-back failed: ") +
                                  errorText(std::current_exception()));
      }
    }
  } catch (...) {
    logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushRow(") + table + QStringLiteral(") failed: ") +
                              errorText(std::current_exception()));
  }
}

// The row keeps the cloud id made for its upload only while it is still the row that was uploaded:
// no cloud id of its own yet, not deleted, and every column the upload carried unchanged (not only
// updated_at: some writers, like the history date repair, leave it as it was). A row changed
// meanwhile keeps its state; the write that changed it reports it on its own.
void SyncPushService::writeBackCloudId(Database& db, const QString& table, const Row& uploaded,
                                       const SqlValue& cloudId) {
  if (!isSyncedTable(table)) return;
  Database::checkIdentifier(table);
  const QStringList columns = db.tableColumns(table);
  QString sql = QStringLiteral("UPDATE ") + table +
                QStringLiteral(" SET cloud_id = ? WHERE id = ? AND (cloud_id IS NULL OR cloud_id = '')");
  SqlArgs args{cloudId, uploaded.value(QStringLiteral("id"))};
  if (!uploaded.contains(QStringLiteral("deleted_at")) && columns.contains(QStringLiteral("deleted_at"))) {
    sql += QStringLiteral(" AND deleted_at IS NULL");
  }
  for (const auto& [column, value] : uploaded.entries()) {
    if (column == QLatin1String("id") || column == QLatin1String("cloud_id") || !columns.contains(column)) continue;
    sql += QStringLiteral(" AND \"") + QString(column).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QStringLiteral("\" IS ?");
    args.push_back(value);
  }
  db.execute(sql, args);
}

QCoro::Task<> SyncPushService::pushDeleteTask(QString table, SqlValue localId, std::optional<QString> cloudId) {
  if (!sessionActive_ || !isSyncedTable(table)) co_return;
  QString target;
  if (cloudId && !cloudId->isEmpty()) {
    target = *cloudId;
  } else if (needsGeneratedCloudId(table)) {
    logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushDelete(") + table +
                              QStringLiteral(") skipped: no cloud_id for needsCloudId table"));
    co_return;
  } else {
    target = localId.toDisplayText();
  }
  const auto backend = backend_;
  if (!backend) co_return;
  try {
    co_await backend->markDeleted(backendTableOf(table), target);
  } catch (...) {
    logLine(lcSyncPush(), QStringLiteral("[SyncPush] pushDelete(") + table + QStringLiteral(") failed: ") +
                              errorText(std::current_exception()));
  }
}

QCoro::Task<> SyncPushService::pushSingletonTask(Row row) {
  if (!sessionActive_) co_return;
  const auto backend = backend_;
  if (!backend) co_return;
  try {
    Row copy = row;
    copy.remove(QStringLiteral("id"));
    copy.remove(QStringLiteral("is_dirty"));
    copy.remove(QStringLiteral("cloud_id"));
    copy.set(QStringLiteral("source_device"), QStringLiteral("desktop"));
    co_await backend->upsert(backendTableOf(QStringLiteral("budgets")), copy);
  } catch (...) {
    logLine(lcSyncPush(),
            QStringLiteral("[SyncPush] pushSingleton(budgets) failed: ") + errorText(std::current_exception()));
  }
}

}  // namespace brumelo
