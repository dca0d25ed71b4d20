#include "features/sync/data/sync_repository.h"

#include <algorithm>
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
  qint64 highestBefore = 0;  // the table's highest version before any table was read
  QString error;             // empty: the read went through
};

qint64 versionOf(const Row& row) { return row.value(kSyncVersion).integer().value_or(0); }

QString tableError(const SyncTable& table, const QString& what) {
  return QStringLiteral("pull ") + table.localTable + QStringLiteral(": ") + what;
}

QCoro::Task<> readHighestVersion(std::shared_ptr<SyncCloudDataSource> cloud, SyncTable table, CloudFetch* fetch) {
  try {
    fetch->highestBefore = co_await cloud->highestVersion(table.cloudTable);
  } catch (...) {
    fetch->error = tableError(table, errorText(std::current_exception()));
  }
}

QCoro::Task<> fetchTable(std::shared_ptr<SyncCloudDataSource> cloud, SyncTable table, bool full, qint64 since,
                         CloudFetch* fetch) {
  if (!fetch->error.isEmpty()) co_return;
  try {
    // No co_await inside ?: (GCC 12 miscompiles it).
    if (full)
      fetch->rows = co_await cloud->getAllRows(table.cloudTable);
    else
      fetch->rows = co_await cloud->getChangedRows(table.cloudTable, since);
  } catch (...) {
    fetch->rows.clear();
    fetch->error = tableError(table, errorText(std::current_exception()));
  }
}

// Reads at once: fewer than the network layer's connections to one host. It queues the requests
// its connections cannot take, and a connection that drops fails every request queued behind it,
// other tables' reads too.
constexpr int kReadsInFlight = 4;

// One of the readers: takes the next table not yet started until none is left.
template <class Start>
QCoro::Task<> readInTurn(std::vector<CloudFetch>* fetched, const Start* start, qsizetype* next) {
  while (*next < syncTables().size()) {
    const qsizetype i = (*next)++;
    co_await (*start)(syncTables()[i], &(*fetched)[size_t(i)]);
  }
}

// Runs `start` for every table, a few at once (each runs until its first wait when it is made),
// and awaits them all.
template <class Start>
QCoro::Task<> forEveryTable(std::vector<CloudFetch>& fetched, Start start) {
  qsizetype next = 0;
  std::vector<QCoro::Task<>> running;
  for (int i = 0; i < kReadsInFlight; ++i) running.push_back(readInTurn(&fetched, &start, &next));
  for (auto& task : running) co_await task;
}

// The ledger itself failed (read-only, full, damaged): no other table would fare better.
bool isLedgerFailure(const std::exception_ptr& error) {
  switch (failureCause(error)) {
    case FailureCause::readOnly:
    case FailureCause::diskFull:
    case FailureCause::damaged:
    case FailureCause::ioError:
      return true;
    default:
      return false;
  }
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
    // A read-only ledger fails the pull at once, not row by row.
    local_->requireWritable();

    // The watermark a pull may store is the backend's highest version before any table is read:
    // a row written to a table after that table was read has a higher version, so the next pull
    // asks for it. The eleven version reads run a few at once, then the eleven table reads.
    std::vector<CloudFetch> fetched(size_t(syncTables().size()));
    co_await forEveryTable(fetched, [this](const SyncTable& table, CloudFetch* fetch) {
      return readHighestVersion(cloud_, table, fetch);
    });
    co_await forEveryTable(fetched, [this, full, &stored](const SyncTable& table, CloudFetch* fetch) {
      return fetchTable(cloud_, table, full, stored.lastSyncVersion, fetch);
    });

    // The chunks of every table commit without a wait on the disk each; the ledger goes back to
    // the rollback journal when the writes are done. A pull that brought no row writes only its
    // bookkeeping row and needs neither switch.
    const bool broughtRows =
        std::any_of(fetched.begin(), fetched.end(), [](const CloudFetch& fetch) { return !fetch.rows.isEmpty(); });
    if (broughtRows) writeAhead = local_->holdWriteAhead();
    SyncResult result;
    // What the stored watermark may not pass: the highest version before the reads, a failed
    // table's start and the version below each row that could not be stored.
    const qint64 failedTableCeiling = full ? 0 : stored.lastSyncVersion;
    qint64 ceiling = 0;
    for (const CloudFetch& fetch : fetched) ceiling = std::max(ceiling, fetch.highestBefore);
    for (qsizetype i = 0; i < syncTables().size(); ++i) {
      const SyncTable& table = syncTables()[i];
      CloudFetch& fetch = fetched[static_cast<size_t>(i)];
      if (!fetch.error.isEmpty()) {
        logWarning(lcSync(), QStringLiteral("[Sync] ") + fetch.error);
        result.errors.append(fetch.error);
        ceiling = std::min(ceiling, failedTableCeiling);
        continue;
      }
      try {
        QList<Row> live;
        QList<qint64> liveVersions;
        QStringList deletedKeys;
        for (const Row& row : fetch.rows) {
          if (row.value(kDeletedAt).isNull()) {
            live.append(row);
            liveVersions.append(versionOf(row));
          } else {
            // A singleton's rows meet by a real cloud id only; the server's own id names no local row.
            const QString key = table.isSingleton ? row.value(QStringLiteral("cloud_id")).text().value_or(QString())
                                                  : sync_rows::deletedRowKey(row);
            if (!key.isEmpty()) deletedKeys.append(key);
          }
        }
        int count = 0;
        QList<SyncLocalDataSource::RowFailure> failures;
        if (table.isSingleton) {
          if (const Row* newest = newestRow(live)) {
            Row copy = *newest;
            sync_rows::stripCloudColumns(copy);
            QString error;
            const int written = local_->upsertSingleton(table.localTable, copy, &error);
            count += written;
            if (written == 0) failures.append({liveVersions.indexOf(versionOf(*newest)), error});
          }
        } else if (!live.isEmpty()) {
          QList<Row> local;
          local.reserve(live.size());
          for (const Row& row : live) local.append(sync_rows::cloudToLocal(table, row));
          count += co_await local_->upsertByCloudId(table.localTable, table.needsCloudId, std::move(local), &failures);
        }
        if (!failures.isEmpty()) {
          // The watermark stays below each refused row, so that the next pull tries it again.
          for (const auto& failure : failures)
            ceiling = std::min(ceiling, liveVersions.value(failure.index, 1) - 1);
          result.errors.append(tableError(
              table, QStringLiteral("%1 of %2 rows could not be stored (%3)")
                         .arg(failures.size())
                         .arg(live.size())
                         .arg(failures.first().error)));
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
        if (isLedgerFailure(std::current_exception())) throw;
        const QString error = tableError(table, errorText(std::current_exception()));
        logWarning(lcSync(), QStringLiteral("[Sync] ") + error);
        result.errors.append(error);
        ceiling = std::min(ceiling, failedTableCeiling);
      }
    }
    if (full) pullGifticonImages();

    SyncMeta meta;
    meta.lastSyncAt = clock_();
    // An incremental pull never moves the watermark back; a failed table keeps it where it was.
    meta.lastSyncVersion = full ? ceiling : std::max(stored.lastSyncVersion, ceiling);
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
