#include "features/sync/data/sync_repository.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "data/database.h"
#include "data/write_ahead_scope.h"
#include "features/sync/data/sync_local_data_source.h"
#include "services/long_operation_guard.h"

namespace brumelo {
namespace {

const QString kDeletedAt = QStringLiteral("deleted_at");
const QString kSyncVersion = QStringLiteral("sync_version");

qint64 versionOf(const Row& row) { return row.value(kSyncVersion).integer().value_or(0); }

QString tableError(const SyncTable& table, const QString& what) {
  return QStringLiteral("pull ") + table.localTable + QStringLiteral(": ") + what;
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

// The month of a pulled expense that pays a fixed expense, into `months`.
void notePaymentMonth(const Row& expense, QSet<int>& months) {
  const auto fixedExpense = expense.value(QStringLiteral("fixed_expense_id")).text();
  const auto date = expense.value(QStringLiteral("date")).integer();
  if (!fixedExpense || fixedExpense->isEmpty() || !date) return;
  months.insert(calendar::yearMonth(QDateTime::fromMSecsSinceEpoch(*date).date()));
}

// The live cloud row a singleton table keeps: the one with the highest sync_version.
const Row* newestRow(const QList<Row>& rows) {
  const Row* newest = nullptr;
  for (const Row& row : rows) {
    if (!newest || versionOf(row) > versionOf(*newest)) newest = &row;
  }
  return newest;
}

QCoro::Task<> readHighestVersion(std::shared_ptr<SyncCloudDataSource> cloud, SyncTable table,
                                 SyncCloudDataSource::Reader reader, qint64* highest, QString* error) {
  try {
    *highest = co_await cloud->highestVersion(table.cloudTable, std::move(reader));
  } catch (...) {
    *error = tableError(table, errorText(std::current_exception()));
  }
}

// One of the readers: takes the next table not yet started until none is left.
template <class Start>
QCoro::Task<> readInTurn(const Start* start, qsizetype* next) {
  while (*next < syncTables().size()) {
    const qsizetype i = (*next)++;
    co_await (*start)(i);
  }
}

// Runs `start` for every table's index, a few at once (each runs until its first wait when it is
// made), and awaits them all.
template <class Start>
QCoro::Task<> forEveryTable(Start start) {
  qsizetype next = 0;
  std::vector<QCoro::Task<>> running;
  for (int i = 0; i < SyncRepository::kReadsInFlight; ++i) running.push_back(readInTurn(&start, &next));
  for (auto& task : running) co_await task;
}

}  // namespace

// One table's part of a pull.
struct SyncRepository::TablePull {
  qint64 highestBefore = 0;  // the table's highest version before any table was read
  QString error;             // set when its read or its writes failed: nothing of it counts
  int count = 0;             // rows written or deleted, counted as the result counts them
  qint64 rowsRead = 0;
  int liveRows = 0;
  int refused = 0;  // live rows that could not be stored
  QString firstRefusal;
  // A singleton's newest live row read so far.
  std::optional<Row> newest;
  // A full pull reads the deleted rows too where the ledger holds rows they may name.
  bool readsDeleted = false;
};

// What the readers of one pull share.
struct SyncRepository::PullRun {
  bool full = false;
  // The account and session the pull reads for: a read once they have ended fails its table.
  SyncCloudDataSource::Reader reader;
  qint64 since = 0;    // the stored watermark
  qint64 ceiling = 0;  // what the watermark may not pass (see pull)
  qint64 highest = 0;  // the backend's highest version before the reads
  std::vector<TablePull> tables;
  std::exception_ptr ledgerFailure;  // the ledger itself failed: the readers stop
  bool writesBegun = false;
  std::unique_ptr<WriteAheadScope> writeAhead;
  std::unique_ptr<PacedCommits> paced;
  QSet<int> paymentMonths;  // of the live payments of fixed expenses read
};

SyncRepository::SyncRepository(std::shared_ptr<SyncLocalDataSource> local, std::shared_ptr<SyncCloudDataSource> cloud,
                               Clock clock, std::shared_ptr<LongOperationGuard> longOperations)
    : local_(std::move(local)),
      cloud_(std::move(cloud)),
      clock_(std::move(clock)),
      longOperations_(std::move(longOperations)) {}

SyncMeta SyncRepository::getSyncMeta() { return local_->getSyncMeta(); }

QString SyncRepository::signedInUserId() const { return cloud_->userId(); }

QCoro::Task<Result<SyncResult>> SyncRepository::pullIncremental() { return pull(false); }

QCoro::Task<Result<SyncResult>> SyncRepository::pullAll() { return pull(true); }

void SyncRepository::beginWrites(PullRun& run) {
  if (run.writesBegun) return;
  run.writesBegun = true;
  // The chunks of every table commit without a wait on the disk each; the ledger goes back to
  // the rollback journal when the writes are done. A pull that brought no row writes only its
  // bookkeeping row and needs neither switch.
  run.writeAhead = local_->holdWriteAhead();
  run.paced = local_->paceCommits(refreshPace_);
}

// A long job (an import, a bulk save) that takes the write turn between two chunks of the page's
// live rows holds the rest back until it ends; they are then written as read, an unsent change here
// they keep being compared with the backend's copy again before it goes (SyncPushWriteCheck).
QCoro::Task<> SyncRepository::writePage(SyncTable table, QList<Row> page, PullRun* run, TablePull* pull) {
  QList<Row> live;
  QList<qint64> liveVersions;
  QStringList deletedKeys;
  QStringList deletedAt;
  QList<Row> deletedCopies;  // as local rows, for the rows of a table that is not a singleton
  for (Row& row : page) {
    if (row.value(kDeletedAt).isNull()) {
      liveVersions.append(versionOf(row));
      live.append(std::move(row));
    } else {
      // A singleton's rows meet by a real cloud id only; the server's own id names no local row.
      const QString key = table.isSingleton ? row.value(QStringLiteral("cloud_id")).text().value_or(QString())
                                            : sync_rows::deletedRowKey(row);
      if (!key.isEmpty()) {
        deletedKeys.append(key);
        deletedAt.append(sync_rows::changeTime(row));
        if (!table.isSingleton) deletedCopies.append(sync_rows::pulledRow(table, row, run->reader.userId));
      }
    }
  }
  page.clear();
  const int liveRows = int(live.size());
  if (table.isSingleton) {
    // Written when the table's read has ended: only its newest live row counts.
    const Row* newest = newestRow(live);
    if (newest && (!pull->newest || versionOf(*newest) > versionOf(*pull->newest))) pull->newest = *newest;
  } else if (!live.isEmpty()) {
    beginWrites(*run);
    const bool expenses = table.localTable == QLatin1String("expenses");
    QSet<int> paymentMonths;
    for (Row& row : live) {
      row = sync_rows::pulledRow(table, row, run->reader.userId);
      if (expenses) notePaymentMonth(row, paymentMonths);
    }
    QList<SyncLocalDataSource::RowFailure> failures;
    pull->count += co_await local_->upsertByCloudId(table.localTable, table.needsCloudId, std::move(live), &failures);
    run->paymentMonths.unite(paymentMonths);
    // The watermark stays below each refused row, so that the next pull tries it again.
    for (const auto& failure : failures)
      run->ceiling = std::min(run->ceiling, liveVersions.value(failure.index, 1) - 1);
    if (!failures.isEmpty() && pull->firstRefusal.isEmpty()) pull->firstRefusal = failures.first().error;
    pull->refused += int(failures.size());
  }
  pull->liveRows += liveRows;
  if (!deletedKeys.isEmpty() && (!run->full || pull->readsDeleted)) {
    beginWrites(*run);
    const bool byCloudId = table.needsCloudId || table.isSingleton;
    const int deleted = co_await local_->applySoftDeletes(table.localTable, byCloudId, deletedKeys, deletedAt,
                                                          std::move(deletedCopies));
    pull->count += run->full ? deleted : int(deletedKeys.size());
  }
}

// A page that came while a long job (an import, a bulk save) held the ledger's write turn would be
// written, compared with the unsent rows and let go only at the job's end, older by then than what
// the phone may have written meanwhile: it is read again once the job has ended and written as it
// is then. Answers the version the next page asks above, or none when the read has ended. A page
// that brings nothing does not wait.
QCoro::Task<std::optional<qint64>> SyncRepository::pullPage(SyncTable table, PullRun* run, TablePull* pull,
                                                            qint64 above, bool liveOnly) {
  QList<Row> page = co_await cloud_->readPage(table.cloudTable, liveOnly, above, run->reader);
  for (int again = 0;; ++again) {
    const bool cameDuringAJob = !page.isEmpty() && local_->writeTurnTaken();
    if (!cameDuringAJob) {
      const qint64 read = page.size();
      const std::optional<qint64> next = SyncCloudDataSource::nextVersionAbove(page, above);
      QCoro::Task<> writing = writePage(table, std::move(page), run, pull);
      co_await writing;
      pull->rowsRead += read;
      co_return next;
    }
    if (again == kReadsAfterALongJob) {
      throw AppException(QStringLiteral("a long job held the ledger each time its page was to be written, %1 times")
                             .arg(kReadsAfterALongJob + 1));
    }
    co_await local_->writeTurn();
    logLine(lcSync(), QStringLiteral("[Sync] Pull ") + table.localTable +
                          QStringLiteral(": a long job held the ledger as a page came; it is read again"));
    page = co_await cloud_->readPage(table.cloudTable, liveOnly, above, run->reader);
  }
}

QCoro::Task<> SyncRepository::pullTable(SyncTable table, PullRun* run, TablePull* pull) {
  if (!pull->error.isEmpty()) co_return;
  try {
    // An upload of the table still on its way could land after the pull has written a later copy
    // here; once it has ended, the pull reads what it left and compares the row's mark with it. Each
    // such request ends within the client's time-out, so the wait for them has that bound from when
    // it begins, however long the pull spent on other tables before.
    if (uploadWait_) {
      QCoro::Task<bool> uploadsEnded = uploadWait_(table.localTable, uploadWaitBound_);
      if (!co_await uploadsEnded) {
        throw AppException(
            QStringLiteral("its uploads in flight did not end within %1 ms").arg(qint64(uploadWaitBound_.count())));
      }
    }
    // The watermark a full pull stores passes every delete it reads, so no later pull brings them:
    // where the ledger holds rows, it reads the deleted rows too and applies them (an unsent later
    // edit here still wins). A ledger that holds none of the table reads the live rows only.
    pull->readsDeleted = run->full && !table.isSingleton && local_->hasRows(table.localTable);
    // Page after page by version, each written before the next is asked for.
    std::optional<qint64> next = run->full ? -1 : run->since;
    while (next && !run->ledgerFailure) {
      const qint64 above = *next;
      const bool liveOnly = run->full && !pull->readsDeleted;
      QCoro::Task<std::optional<qint64>> paging = pullPage(table, run, pull, above, liveOnly);
      next = co_await paging;
      // Rows above the version this pull may store come with the next pull.
      if (next && *next >= run->highest) break;
      if (next && pull->rowsRead >= maxRowsPerTable_) {
        // Every row of the table up to the last one read is stored: the next pull goes on from there.
        run->ceiling = std::min(run->ceiling, *next);
        logLine(lcSync(), QStringLiteral("[Sync] Pull ") + table.localTable + QStringLiteral(": stopped after ") +
                              QString::number(pull->rowsRead) +
                              QStringLiteral(" rows; the rest comes with the next pull"));
        break;
      }
    }
    if (run->ledgerFailure) co_return;
    if (pull->newest) {
      Row copy = *pull->newest;
      sync_rows::stripCloudColumns(copy);
      beginWrites(*run);
      co_await local_->writeTurn();
      QString error;
      const int written = local_->upsertSingleton(table.localTable, copy, &error);
      pull->count += written;
      if (written == 0) {
        run->ceiling = std::min(run->ceiling, versionOf(*pull->newest) - 1);
        pull->firstRefusal = error;
        ++pull->refused;
      }
    }
    if (run->full) {
      logLine(lcSync(), QStringLiteral("[Sync] Pull ") + table.localTable + QStringLiteral(": ") +
                            QString::number(pull->rowsRead) + QStringLiteral(" rows"));
    }
    if (tablePulled_ && !run->ledgerFailure) tablePulled_(table.localTable);
  } catch (...) {
    if (isLedgerFailure(std::current_exception())) {
      if (!run->ledgerFailure) run->ledgerFailure = std::current_exception();
      co_return;
    }
    pull->error = tableError(table, errorText(std::current_exception()));
  }
}

QCoro::Task<Result<SyncResult>> SyncRepository::pull(bool full) {
  // Outside the try: no co_await may stand in a handler, and every way out of the writes ends the
  // log's scope through its awaited end.
  PullRun run;
  run.full = full;
  const QDateTime startedAt = clock_();
  std::optional<Result<SyncResult>> outcome;
  try {
    const std::optional<SyncCloudDataSource::Reader> reader = cloud_->reader();
    if (!reader) throw AppException(QStringLiteral("nobody is signed in"));
    run.reader = *reader;
    const QString user = reader->userId;
    SyncMeta stored = local_->getSyncMeta();
    // A watermark stored for another account (a switch of accounts whose full pull could not
    // record its own) says nothing of this account's rows: the pull reads them from the start.
    if (!stored.syncUserId.isEmpty() && stored.syncUserId != user) stored.lastSyncVersion = 0;
    // A read-only ledger fails the pull at once, not row by row.
    local_->requireWritable();
    run.since = stored.lastSyncVersion;
    run.tables.resize(size_t(syncTables().size()));

    // The watermark a pull may store is the backend's highest version before any table is read:
    // a row written to a table after that table was read has a higher version, so the next pull
    // asks for it. The eleven version reads run a few at once, then the eleven tables' pages.
    co_await forEveryTable([this, &run](qsizetype i) {
      TablePull& table = run.tables[size_t(i)];
      return readHighestVersion(cloud_, syncTables()[i], run.reader, &table.highestBefore, &table.error);
    });
    // What the stored watermark may not pass: the highest version before the reads, a failed
    // table's start and the version below each row that could not be stored.
    for (const TablePull& table : run.tables) run.ceiling = std::max(run.ceiling, table.highestBefore);
    run.highest = run.ceiling;
    if (versionSeen_ && run.ceiling > 0) versionSeen_(run.ceiling);
    co_await forEveryTable(
        [this, &run](qsizetype i) { return pullTable(syncTables()[i], &run, &run.tables[size_t(i)]); });
    // The screens read what is stored now.
    run.paced.reset();
    if (run.ledgerFailure) std::rethrow_exception(run.ledgerFailure);

    SyncResult result;
    const qint64 failedTableCeiling = full ? 0 : stored.lastSyncVersion;
    for (qsizetype i = 0; i < syncTables().size(); ++i) {
      const SyncTable& table = syncTables()[i];
      const TablePull& pulled = run.tables[size_t(i)];
      if (!pulled.error.isEmpty()) {
        logWarning(lcSync(), QStringLiteral("[Sync] ") + pulled.error);
        result.errors.append(pulled.error);
        ++result.failedTables;
        result.failedTableNames.append(table.localTable);
        run.ceiling = std::min(run.ceiling, failedTableCeiling);
        continue;
      }
      if (pulled.refused > 0) {
        result.refused += pulled.refused;
        result.errors.append(tableError(table, QStringLiteral("%1 of %2 rows could not be stored (%3)")
                                                   .arg(pulled.refused)
                                                   .arg(table.isSingleton ? 1 : pulled.liveRows)
                                                   .arg(pulled.firstRefusal)));
      }
      result.pulled += pulled.count;
      result.pulledByTable.insert(table.localTable, pulled.count);
    }
    result.account = user;
    result.startedAt = startedAt;
    result.paymentMonths = run.paymentMonths.values();
    std::sort(result.paymentMonths.begin(), result.paymentMonths.end());
    if (full) pullGifticonImages();

    SyncMeta meta;
    meta.lastSyncAt = clock_();
    // An incremental pull never moves the watermark back; a failed table keeps it where it was.
    meta.lastSyncVersion = full ? run.ceiling : std::max(stored.lastSyncVersion, run.ceiling);
    meta.syncUserId = user;
    // A long job (an import, a bulk save) that holds the write turn refuses the bookkeeping row.
    // A pull that wrote rows waits for the job's end as its chunks do, at most bookkeepingWait_,
    // so that what it wrote is recorded; one that wrote nothing does not wait. Without the turn
    // the stored watermark stays, and the next pull reads the same rows again.
    bool turnFree = !local_->writeTurnTaken();
    if (!turnFree && run.writesBegun) {
      logLine(lcSync(), QStringLiteral("[Sync] A long job holds the ledger: the pull's bookkeeping waits for it"));
      turnFree = co_await local_->writeTurnWithin(bookkeepingWait_);
    }
    if (turnFree) {
      local_->updateSyncMeta(meta);
    } else {
      logLine(lcSync(), QStringLiteral("[Sync] A long job holds the ledger: the watermark stays for the next pull"));
    }
    outcome = Result<SyncResult>::success(std::move(result));
  } catch (...) {
    outcome = Result<SyncResult>::failure(QStringLiteral("Pull failed: ") + errorText(std::current_exception()),
                                          std::current_exception());
  }
  run.paced.reset();
  if (run.writeAhead) {
    // The log is copied into the ledger on a worker; closing the window waits for it.
    std::optional<LongOperationGuard::Hold> running;
    if (longOperations_) running.emplace(longOperations_);
    co_await run.writeAhead->finish();
  }
  co_return std::move(*outcome);
}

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
