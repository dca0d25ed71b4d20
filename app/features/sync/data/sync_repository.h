#pragma once
// Brings the backend's rows of the eleven synced tables down into the ledger. Both pulls read a
// few cloud tables at once, page after page, and write each page before they read the next, so
// that a pull holds at most kMaxRowsHeld rows however many it brings.
// A table that fails (its read or its writes) becomes an error of the result; the others go on,
// and the stored watermark stays so that the failed table's rows are read again next time. A pull
// reads for the account and session signed in when it starts: a read once they have ended (a
// sign-out, another sign-in) fails its table, so a watermark is stored only past tables read whole
// within that session.
#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/result.h"
#include "core/row.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_meta.h"
#include "features/sync/data/sync_result.h"
#include "features/sync/data/sync_table.h"

namespace brumelo {

class LongOperationGuard;
class SyncLocalDataSource;

class SyncRepository {
 public:
  // The tables read at once: fewer than the network layer's connections to one host. It queues
  // the requests its connections cannot take, and a connection that drops fails every request
  // queued behind it, other tables' reads too.
  static constexpr int kReadsInFlight = 4;
  // The most pulled rows held at once: one page of each table being read.
  static constexpr int kMaxRowsHeld = kReadsInFlight * SyncCloudDataSource::kReadPage;
  // While a pull writes, the screens that follow the ledger's commits read again at most once
  // in this time, and once when its writes are done.
  static constexpr std::chrono::milliseconds kRefreshPace{250};
  // How long a pull that wrote rows waits for a long job (an import, a bulk save) to hand back the
  // write turn before it stores its bookkeeping; past it the stored watermark stays.
  static constexpr std::chrono::milliseconds kBookkeepingWait{30000};
  // How many times a page is read again because a long job held the ledger as it came; past it the
  // table fails for this pull and its held writes wait for the next.
  static constexpr int kReadsAfterALongJob = 3;

  // `longOperations`, when given, is held while a pull's end copies its writes into the ledger.
  SyncRepository(std::shared_ptr<SyncLocalDataSource> local, std::shared_ptr<SyncCloudDataSource> cloud, Clock clock,
                 std::shared_ptr<LongOperationGuard> longOperations = nullptr);

  // The rows changed since the stored watermark, deleted ones included.
  QCoro::Task<Result<SyncResult>> pullIncremental();
  // Every live row; applies no deletes.
  QCoro::Task<Result<SyncResult>> pullAll();

  SyncMeta getSyncMeta();
  // The user signed in on the backend client; empty when none.
  QString signedInUserId() const;

  void setRefreshPace(std::chrono::milliseconds pace) { refreshPace_ = pace; }
  // The most rows one pull reads of a table; a table with more goes on with the next pull.
  void setMaxRowsPerTable(qint64 rows) { maxRowsPerTable_ = rows; }
  // Awaited before a table is read: completes when the table's uploads and deletes in flight
  // have ended, so that the pull sees what they did, or once `bound` has passed; answers whether
  // they have ended. A table whose uploads have not ended is not read: it fails and keeps its place.
  using UploadWait = std::function<QCoro::Task<bool>(QString localTable, std::chrono::milliseconds bound)>;
  void setUploadWait(UploadWait wait) { uploadWait_ = std::move(wait); }
  // Told when the pull has brought a table down whole and written it, while it goes on with the
  // others: not for a table that failed, nor once the ledger itself has failed.
  using TablePulled = std::function<void(const QString& localTable)>;
  void setTablePulled(TablePulled pulled) { tablePulled_ = std::move(pulled); }
  // Told, as a pull begins to read, the highest version the backend had handed out as far as its
  // first reads found (0: none found).
  using VersionSeen = std::function<void(qint64 highest)>;
  void setVersionSeen(VersionSeen seen) { versionSeen_ = std::move(seen); }
  // How long a pull waits for one table's uploads in flight, from when that wait begins: the
  // client's time-out, within which each of them ends.
  void setUploadWaitBound(std::chrono::milliseconds bound) { uploadWaitBound_ = bound; }
  void setBookkeepingWait(std::chrono::milliseconds bound) { bookkeepingWait_ = bound; }

 private:
  struct PullRun;
  struct TablePull;
  QCoro::Task<Result<SyncResult>> pull(bool full);
  QCoro::Task<> pullTable(SyncTable table, PullRun* run, TablePull* pull);
  QCoro::Task<std::optional<qint64>> pullPage(SyncTable table, PullRun* run, TablePull* pull, qint64 above,
                                              bool liveOnly);
  QCoro::Task<> writePage(SyncTable table, QList<Row> page, PullRun* run, TablePull* pull);
  // Before the first write of a pull: the write-ahead log and the screens' pace.
  void beginWrites(PullRun& run);
  void pullGifticonImages();

  std::shared_ptr<SyncLocalDataSource> local_;
  std::shared_ptr<SyncCloudDataSource> cloud_;
  Clock clock_;
  std::shared_ptr<LongOperationGuard> longOperations_;
  std::chrono::milliseconds refreshPace_ = kRefreshPace;
  qint64 maxRowsPerTable_ = SyncCloudDataSource::kMaxReadRows;
  UploadWait uploadWait_;
  TablePulled tablePulled_;
  VersionSeen versionSeen_;
  std::chrono::milliseconds uploadWaitBound_{30000};
  std::chrono::milliseconds bookkeepingWait_ = kBookkeepingWait;
};

}  // namespace brumelo
