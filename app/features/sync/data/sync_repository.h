#pragma once
// Brings the backend's rows of the eleven synced tables down into the ledger. Both pulls read the
// eleven cloud tables at once, then write them one table after another in the list's order.
// A table that fails (its read or its writes) becomes an error of the result; the others go on,
// and the stored watermark stays so that the failed table's rows are read again next time.
#include <QCoroTask>
#include <memory>

#include "core/clock.h"
#include "core/result.h"
#include "features/sync/data/sync_meta.h"
#include "features/sync/data/sync_result.h"

namespace brumelo {

class LongOperationGuard;
class SyncCloudDataSource;
class SyncLocalDataSource;

class SyncRepository {
 public:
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

 private:
  QCoro::Task<Result<SyncResult>> pull(bool full);
  void pullGifticonImages();

  std::shared_ptr<SyncLocalDataSource> local_;
  std::shared_ptr<SyncCloudDataSource> cloud_;
  Clock clock_;
  std::shared_ptr<LongOperationGuard> longOperations_;
};

}  // namespace brumelo
