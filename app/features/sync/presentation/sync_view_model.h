#pragma once
// What the screens use of the sync: runs pulls through the sync service and tells the screens how
// they went. A pull the service refuses ("Sync in progress") shows as an error until the running
// one ends. After a successful pull the categories are read again and the data version grows, unless
// it was the session's first pull and brought no row.
#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>

#include "core/providers/state_provider.h"
#include "core/result.h"
#include "features/sync/domain/sync_service.h"
#include "features/sync/presentation/sync_ui_state.h"

namespace brumelo {

class SyncViewModel : public StateHolder<SyncUiState> {
 public:
  using Pull = SyncPulls::Pull;
  // Runs after a successful pull (see above), `afterSyncDelay` later, while the view model lives.
  using AfterSync = std::function<void()>;

  SyncViewModel(std::shared_ptr<SyncService> service, AfterSync afterSync,
                std::chrono::milliseconds afterSyncDelay = std::chrono::milliseconds(300));
  // Over a service that runs `pull` for both kinds of pull.
  SyncViewModel(Pull pull, AfterSync afterSync,
                std::chrono::milliseconds afterSyncDelay = std::chrono::milliseconds(300));

  // Once the PC session has become active: switches the push on and runs the smart pull.
  QCoro::Task<> startDesktopSync();
  // Sets syncing, runs one incremental pull and ends in synced or error. Never throws.
  QCoro::Task<> syncNow();

  SyncService& service() { return *service_; }

 private:
  QCoro::Task<> run(bool desktopStart);

  std::shared_ptr<SyncService> service_;
  AfterSync afterSync_;
  std::chrono::milliseconds afterSyncDelay_;
};

// After a successful pull: the category list is read again and the data version grows by one.
SyncViewModel::AfterSync refreshAfterSync(ProviderContainer& container);

inline const StateHolderProvider<SyncViewModel> syncViewModelProvider{
    "syncViewModelProvider", [](Ref& ref) {
      return std::make_shared<SyncViewModel>(ref.watch(syncServiceProvider.notifier).shared_from_this(),
                                             refreshAfterSync(ref.container()));
    }};

}  // namespace brumelo
