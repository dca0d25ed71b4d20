#pragma once
// Runs the pulls: refuses one while another runs ("Sync in progress"), and chooses between a full
// and an incremental pull. Its status is set before anything is awaited, so a second call in the
// same moment is refused.
#include <QCoroTask>
#include <functional>
#include <memory>

#include "core/providers/state_holder.h"
#include "core/providers/state_provider.h"
#include "core/result.h"
#include "features/sync/data/sync_meta.h"
#include "features/sync/data/sync_result.h"

namespace brumelo {

class SyncRepository;

enum class SyncStatus { idle, syncing, synced, error };

// What the service runs: the two pulls, the stored bookkeeping and the signed-in user.
struct SyncPulls {
  using Pull = std::function<QCoro::Task<Result<SyncResult>>()>;
  Pull incremental;
  Pull full;
  std::function<SyncMeta()> meta;
  std::function<QString()> userId;

  static SyncPulls of(std::shared_ptr<SyncRepository> repository);
};

class SyncService : public StateHolder<SyncStatus>, public std::enable_shared_from_this<SyncService> {
 public:
  // `setPushActive` switches the push of local writes on or off; what earlier sessions left unsent
  // waits for `afterPull`, which runs after each pull in which every table was read and stored, so
  // that those rows were first compared with the backend's (the later change wins).
  SyncService(SyncPulls pulls, std::function<void(bool)> setPushActive, std::function<void()> afterPull = {});

  QCoro::Task<Result<SyncResult>> syncNow();
  QCoro::Task<Result<SyncResult>> fullPull();
  // A full pull while no watermark is stored or the ledger holds another user's rows, else an
  // incremental one.
  QCoro::Task<Result<SyncResult>> smartPull();
  void setSessionActive(bool active);

 private:
  QCoro::Task<Result<SyncResult>> run(bool full);

  SyncPulls pulls_;
  std::function<void(bool)> setPushActive_;
  std::function<void()> afterPull_;
};

extern const Provider<std::shared_ptr<SyncRepository>> syncRepositoryProvider;
extern const StateHolderProvider<SyncService> syncServiceProvider;

}  // namespace brumelo
