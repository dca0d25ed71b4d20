#pragma once
// Runs pulls and tells the screens how they went. A pull is refused with "Sync in progress"
// while another runs. The pull itself comes with the sync work; until then it pulls nothing.
#include <QCoroTask>
#include <chrono>
#include <functional>

#include "core/providers/state_provider.h"
#include "core/result.h"
#include "features/sync/presentation/sync_ui_state.h"

namespace brumelo {

class SyncViewModel : public StateHolder<SyncUiState> {
 public:
  using Pull = std::function<QCoro::Task<Result<SyncResult>>()>;
  // Runs after a successful pull, `afterSyncDelay` later, while the view model lives.
  using AfterSync = std::function<void()>;

  SyncViewModel(Pull pull, AfterSync afterSync,
                std::chrono::milliseconds afterSyncDelay = std::chrono::milliseconds(300));

  // Sets syncing, runs one pull and ends in synced or error. Never throws.
  QCoro::Task<> syncNow();

 private:
  Pull pull_;
  AfterSync afterSync_;
  std::chrono::milliseconds afterSyncDelay_;
  bool pulling_ = false;
};

// The pull used until the sync work lands: nothing to pull.
SyncViewModel::Pull emptyPull();

// After a successful pull: the category list is read again and the data version grows by one.
SyncViewModel::AfterSync refreshAfterSync(ProviderContainer& container);

inline const StateHolderProvider<SyncViewModel> syncViewModelProvider{
    "syncViewModelProvider",
    [](Ref& ref) { return std::make_shared<SyncViewModel>(emptyPull(), refreshAfterSync(ref.container())); }};

}  // namespace brumelo
