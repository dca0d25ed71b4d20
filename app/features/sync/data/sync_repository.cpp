#include "features/sync/data/sync_repository.h"

#include <optional>
#include <vector>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "data/write_ahead_scope.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_local_data_source.h"
#include "features/sync/data/sync_table.h"
#include "services/long_operation_guard.h"

namespace brumelo {
namespace {

const QString kDeletedAt = QStringLiteral("deleted_at");
const QString kSyncVersion = QStringLiteral("sync_version");

struct CloudFetch {
  QList<Row> rows;
  qint64 maxVersion = 0;
  QString error;  // empty: the read went through
};

qint64 versionOf(const Row& row) { return row.value(kSyncVersion).integer().value_or(0); }

qint64 maxVersion(const QList<Row>& rows) {
  qint64 highest = 0;
  for (const Row& row : rows) highest = std::max(highest, versionOf(row));
  return highest;
}

QCoro::Task<CloudFetch> fetchTable(std::shared_ptr<SyncCloudDataSource> cloud, SyncTable table, bool full,
                                   qint64 since) {
  CloudFetch fetch;
  try {
    // No co_await inside ?: (GCC 12 miscompiles it).
    if (full)
      fetch.rows = co_await cloud->getAllRows(table.cloudTable);
    else
      fetch.rows = co_await cloud->getChangedRows(table.cloudTable, since);
    fetch.maxVersion = maxVersion(fetch.rows);
  } catch (...) {
    fetch.rows.clear();
    fetch.error =
        QStringLiteral("pull ") + table.localTable + QStringLiteral(": ") + errorText(std::current_exception());
  }
  co_return fetch;
}

// The live cloud row a singleton table keeps: the one with the highest sync_version.
const Row* newestRow(const QList<Row>& rows) {
  const Row* newest = nullptr;
  for (const Row& row : rows) {
    if (!newest || versionOf(row) > versionOf(*newest)) newest = &row;
  }
  return newest;
}

}  // namespace

SyncRepository::SyncRepository(std::shared_ptr<SyncLocalDataSource> local, std::shared_ptr<SyncCloudDataSource> cloud,
                               Clock clock, std::shared_ptr<LongOperationGuard> longOperations)
    : local_(std::move(local)),
      cloud_(std::move(cloud)),
      clock_(std::move(clock)),
      longOperations_(std::move(longOperations)) {}

SyncMeta SyncRepository::getSyncMeta() { return local_->getSyncMeta(); }

QString SyncRepository::signedInUserId() const { return cloud_->userId(); }

QCoro::Task<Result<SyncResult>> SyncRepository::pullIncremental() { return pull(false); }

QCoro::Task<Result<SyncResult>> SyncRepository::pull(bool full) {
  // Outside the try: no co_await may stand in a handler, and every way out of the writes ends the
  // log's scope through its awaited end.
  std::unique_ptr<WriteAheadScope> writeAhead;
  std::optional<Result<SyncResult>> outcome;
  try {
    const QString user = cloud_->userId();
    if (user.isEmpty()) throw AppException(QStringLiteral("nobody is signed in"));
    const SyncMeta stored = local_->getSyncMeta();

    // Started together (a task runs until its first wait when it is made), awaited in order.
    std::vector<QCoro::Task<CloudFetch>> reads;
    for (const SyncTable& table : syncTables())
      reads.push_back(fetchTable(cloud_, table, full, stored.lastSyncVersion));
    std::vector<CloudFetch> fetched;
    for (auto& read : reads) {
      CloudFetch one = co_await read;
      fetched.push_back(std::move(one));
    }

    // The chunks of every table commit without a wait on the disk each; the ledger goes back to
    // the rollback journal when the writes are done.
    writeAhead = local_->holdWriteAhead();
    SyncResult result;
    qint64 watermark = full ? 0 : stored.lastSyncVersion;
    for (qsizetype i = 0; i < syncTables().size(); ++i) {
      const SyncTable& table = syncTables()[i];
      CloudFetch& fetch = fetched[static_cast<size_t>(i)];
      if (!fetch.error.isEmpty()) {
        logWarning(lcSync(), QStringLiteral("[Sync] ") + fetch.error);
        result.errors.append(fetch.error);
        continue;
      }
      watermark = std::max(watermark, fetch.maxVersion);
      try {
        QList<Row> live;
        QStringList deletedKeys;
        for (const Row& row : fetch.rows) {
          if (row.value(kDeletedAt).isNull()) {
            live.append(row);
          } else {
            // A singleton's rows meet by a real cloud id only; the server's own id names no local row.
            const QString key = table.isSingleton ? row.value(QStringLiteral("cloud_id")).text().value_or(QString())
                                                  : sync_rows::deletedRowKey(row);
            if (!key.isEmpty()) deletedKeys.append(key);
          }
        }
        int count = 0;
        if (table.isSingleton) {
          if (const Row* newest = newestRow(live)) {
            Row copy = *newest;
            sync_rows::stripCloudColumns(copy);
            count += local_->upsertSingleton(table.localTable, copy);
          }
        } else if (!live.isEmpty()) {
          QList<Row> local;
          local.reserve(live.size());
          for (const Row& row : live) local.append(sync_rows::cloudToLocal(table, row));
          count += co_await local_->upsertByCloudId(table.localTable, table.needsCloudId, std::move(local));
        }
        if (!full && !deletedKeys.isEmpty()) {
          local_->applySoftDeletes(table.localTable, table.needsCloudId || table.isSingleton, deletedKeys);
          count += static_cast<int>(deletedKeys.size());
        }
        if (full) {
          logLine(lcSync(), QStringLiteral("[Sync] Pull ") + table.localTable + QStringLiteral(": ") +
                                QString::number(fetch.rows.size()) + QStringLiteral(" rows"));
        }
        result.pulled += count;
        result.pulledByTable.insert(table.localTable, count);
      } catch (...) {
        const QString error =
            QStringLiteral("pull ") + table.localTable + QStringLiteral(": ") + errorText(std::current_exception());
        logWarning(lcSync(), QStringLiteral("[Sync] ") + error);
        result.errors.append(error);
      }
    }
    if (full) pullGifticonImages();

    SyncMeta meta;
    meta.lastSyncAt = clock_();
    // A failed table keeps the stored watermark, so that its rows are read again.
    meta.lastSyncVersion = result.errors.isEmpty() ? watermark : stored.lastSyncVersion;
    meta.syncUserId = user;
    local_->updateSyncMeta(meta);
    outcome = Result<SyncResult>::success(std::move(result));
  } catch (...) {
    outcome = Result<SyncResult>::failure(QStringLiteral("Pull failed: ") + errorText(std::current_exception()),
                                          std::current_exception());
  }
  if (writeAhead) {
    // The log is copied into the ledger on a worker; closing the window waits for it.
    std::optional<LongOperationGuard::Hold> running;
    if (longOperations_) running.emplace(longOperations_);
    co_await writeAhead->finish();
  }
  co_return std::move(*outcome);
}

QCoro::Task<Result<SyncResult>> SyncRepository::pullAll() { return pull(true); }

void SyncRepository::pullGifticonImages() {
  try {
    for (const Row& row : local_->getAllRows(QStringLiteral("gifticons"))) {
      if (row.value(QStringLiteral("id")).isNull() || !row.value(QStringLiteral("image_path")).isText()) continue;
      logLine(lcSync(), QStringLiteral("[Sync] GifticonPathHelper not initialized, skipping download for ") +
                            row.value(QStringLiteral("id")).toDisplayText());
    }
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[Sync] Pull gifticon images failed: ") + errorText(std::current_exception()));
  }
}

}  // namespace brumelo
