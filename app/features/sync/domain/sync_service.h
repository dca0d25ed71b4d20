#pragma once
// Runs the pulls: refuses one while another runs ("Sync in progress"), and chooses between a full
// and an incremental pull. Its status is set before anything is awaited, so a second call in the
// same moment is refused.
#include <QCoroTask>
#include <QString>
#include <chrono>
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
  // Bounds how long a pull waits for uploads in flight before it reads their tables.
  std::function<void(std::chrono::milliseconds)> boundUploadWait{};

  static SyncPulls of(std::shared_ptr<SyncRepository> repository);
};

// What the service asks of the push of local writes. What earlier sessions left unsent is held at
// a session's start until a pull has compared it with the backend's rows (the later change wins).
struct SyncPushControl {
  std::function<void(bool)> setActive;
  // The push's session now; a pull remembers the one it started in.
  std::function<quint64()> session{};
  // After a pull: lets the held rows of every table but the failed ones go, when the pull started
  // in the push's current session; answers whether changes still wait.
  std::function<bool(quint64 session, const QStringList& failedTables)> release{};
  // After a pull that answered success and before the rows it still holds go: what the pull started
  // in `session` brought down (`pulled`) may let writes that waited for it be made (the fold of a
  // month registered on both devices, the month's registration of fixed expenses held until this
  // ledger's copy is up to date).
  std::function<QCoro::Task<>(quint64 session, SyncResult pulled)> beforeRelease{};
  // Holds the push while a pull runs (until the answer is dropped): nothing queued goes up before
  // the pull has compared it; each table's goes once the pull has brought that table down.
  std::function<std::shared_ptr<void>()> hold{};
};

// The failure of a session's first pull whose wait for a pull of an earlier session ran out.
inline const QString kEarlierSyncRunning = QStringLiteral("An earlier session's sync is still running");

class SyncService : public StateHolder<SyncStatus>, public std::enable_shared_from_this<SyncService> {
 public:
  SyncService(SyncPulls pulls, SyncPushControl push = {});

  QCoro::Task<Result<SyncResult>> syncNow();
  QCoro::Task<Result<SyncResult>> fullPull();
  // A full pull while no watermark is stored or the ledger holds another user's rows, else an
  // incremental one. It is a session's first pull: one asked for while a pull of an earlier
  // session still runs waits for that pull to end instead of being refused, so the new session's
  // held rows are compared without waiting for the user's next sync. It waits at most
  // `earlierPullWait()`; when the earlier pull has not ended by then, it fails with
  // kEarlierSyncRunning and the held rows wait for the next sync. `waiting` hears true when the
  // wait begins and false when it ends. A pull waits for a table's uploads in flight no longer than
  // that either, from when that wait begins: a table whose uploads have not ended by then fails and
  // keeps its place.
  QCoro::Task<Result<SyncResult>> smartPull(std::function<void(bool waiting)> waiting = {});
  void setSessionActive(bool active);

  std::chrono::milliseconds earlierPullWait() const { return earlierPullWait_; }
  void setEarlierPullWait(std::chrono::milliseconds wait);

 private:
  QCoro::Task<Result<SyncResult>> run(bool full);
  bool release(quint64 session, const QStringList& failedTables);

  SyncPulls pulls_;
  SyncPushControl push_;
  quint64 runningSession_ = 0;  // the push's session the running pull started in
  std::chrono::milliseconds earlierPullWait_{30000};
};

extern const Provider<std::shared_ptr<SyncRepository>> syncRepositoryProvider;
extern const StateHolderProvider<SyncService> syncServiceProvider;

}  // namespace brumelo
