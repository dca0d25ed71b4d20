#include "features/sync/presentation/sync_view_model.h"

#include <QCoroTimer>

#include "core/error.h"
#include "services/expense_data_version.h"
#include "services/categories_notifier.h"

namespace brumelo {

SyncViewModel::SyncViewModel(Pull pull, AfterSync afterSync, std::chrono::milliseconds afterSyncDelay)
    : StateHolder<SyncUiState>(sync_state::Idle{}),
      pull_(std::move(pull)),
      afterSync_(std::move(afterSync)),
      afterSyncDelay_(afterSyncDelay) {}

QCoro::Task<> SyncViewModel::syncNow() {
  const auto alive = aliveWatch();
  if (pulling_) {
    setState(sync_state::Error{QStringLiteral("Sync in progress")});
    co_return;
  }
  pulling_ = true;
  setState(sync_state::Syncing{});
  std::optional<Result<SyncResult>> result;
  try {
    result = co_await pull_();
  } catch (...) {
    result = Result<SyncResult>::failure(errorText(std::current_exception()), std::current_exception());
  }
  if (expired(alive)) co_return;
  pulling_ = false;
  if (result->isFailure()) {
    setState(sync_state::Error{result->message()});
    co_return;
  }
  setState(sync_state::Synced{std::make_shared<const SyncResult>(result->data())});
  co_await QCoro::sleepFor(afterSyncDelay_);
  if (expired(alive)) co_return;
  if (afterSync_) afterSync_();
}

SyncViewModel::AfterSync refreshAfterSync(ProviderContainer& container) {
  QPointer<ProviderContainer> owner(&container);
  return [owner] {
    if (!owner) return;
    owner->read(categoriesProvider.notifier).refresh();
    owner->read(expenseDataVersionProvider.notifier).update([](int v) { return v + 1; });
  };
}

SyncViewModel::Pull emptyPull() {
  return []() -> QCoro::Task<Result<SyncResult>> { co_return Result<SyncResult>::success(SyncResult{}); };
}

}  // namespace brumelo
