#include "features/sync/presentation/sync_view_model.h"

#include <QCoroTimer>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "services/categories_notifier.h"
#include "services/expense_data_version.h"

namespace brumelo {

SyncViewModel::SyncViewModel(std::shared_ptr<SyncService> service, AfterSync afterSync,
                             std::chrono::milliseconds afterSyncDelay)
    : StateHolder<SyncUiState>(sync_state::Idle{}),
      service_(std::move(service)),
      afterSync_(std::move(afterSync)),
      afterSyncDelay_(afterSyncDelay) {}

SyncViewModel::SyncViewModel(Pull pull, AfterSync afterSync, std::chrono::milliseconds afterSyncDelay)
    : SyncViewModel(std::make_shared<SyncService>(SyncPulls{pull, pull, {}, {}}), std::move(afterSync),
                    afterSyncDelay) {}

QCoro::Task<> SyncViewModel::startDesktopSync() { return run(true); }

QCoro::Task<> SyncViewModel::syncNow() { return run(false); }

QCoro::Task<> SyncViewModel::run(bool desktopStart) {
  const auto alive = aliveWatch();
  const auto service = service_;
  setState(sync_state::Syncing{});
  std::optional<Result<SyncResult>> result;
  try {
    if (desktopStart) service->setSessionActive(true);
    if (desktopStart) {
      // While the first pull waits for a pull of the session before, the screens say so.
      const auto waiting = [this, alive](bool earlier) {
        if (!expired(alive)) setState(sync_state::Syncing{earlier});
      };
      result = co_await service->smartPull(waiting);
    }
    else {
      result = co_await service->syncNow();
    }
  } catch (...) {
    result = Result<SyncResult>::failure(errorText(std::current_exception()), std::current_exception());
  }
  if (expired(alive)) co_return;
  if (result->isFailure()) {
    setState(sync_state::Error{result->message(), result->failureValue().cause});
    co_return;
  }
  const SyncResult& pulled = result->data();
  if (!pulled.errors.isEmpty()) {
    // Some tables (or rows) did not come down: a failure the user can try again; the rows that
    // did come down are still shown.
    logWarning(lcSync(),
               QStringLiteral("[SyncVM] Pull ended with errors: ") + pulled.errors.join(QStringLiteral("; ")));
    setState(sync_state::Error{QStringLiteral("Pull failed: ") + pulled.errors.join(QStringLiteral("; ")),
                               FailureCause::none, pulled.refused, pulled.failedTables, pulled.changesWaiting});
  } else {
    setState(sync_state::Synced{std::make_shared<const SyncResult>(pulled), desktopStart});
  }
  // A failed pull that brought nothing, or the session's first pull finding the ledger as the
  // screens have just read it, leaves them as they are.
  if (pulled.pulled == 0 && (desktopStart || !pulled.errors.isEmpty())) co_return;
  co_await QCoro::sleepFor(afterSyncDelay_);
  if (expired(alive)) co_return;
  try {
    if (afterSync_) afterSync_();
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncVM] Notify data changed failed: ") + errorText(std::current_exception()));
  }
}

SyncViewModel::AfterSync refreshAfterSync(ProviderContainer& container) {
  QPointer<ProviderContainer> owner(&container);
  return [owner] {
    if (!owner) return;
    owner->read(categoriesProvider.notifier).refresh();
    owner->read(expenseDataVersionProvider.notifier).update([](int v) { return v + 1; });
    logLine(lcSync(), QStringLiteral("[SyncVM] Data version incremented for UI refresh"));
  };
}

}  // namespace brumelo
