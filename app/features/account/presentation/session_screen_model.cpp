/*
 * Passes the container's session and sync state on to the screens as Qt signals, and their calls
 * back to the container. State is read from the container at each call and not cached here, so a
 * screen that reacts to a signal by asking again gets the current value.
 */
#include "features/account/presentation/session_screen_model.h"

#include "core/providers/provider_container.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/sync/presentation/sync_view_model.h"

namespace brumelo {

SessionScreenModel::SessionScreenModel(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(container), timing_(container.read(sessionScreenTimingProvider)) {
  // This signal carries no state, so listeners call sessionState() for it, while the sync signal
  // below hands over both values.
  container_.listen(desktopSessionViewModelProvider, [this](const auto*, const auto&) { emit sessionChanged(); })
      .bindTo(this);
  container_
      .listen(syncViewModelProvider,
              [this](const SyncUiState* previous, const SyncUiState& next) { emit syncChanged(previous, next); })
      .bindTo(this);
}

DesktopSessionUiState SessionScreenModel::sessionState() const {
  return container_.read(desktopSessionViewModelProvider);
}

SyncUiState SessionScreenModel::syncState() const { return container_.read(syncViewModelProvider); }

DesktopSessionViewModel& SessionScreenModel::session() const {
  // Fetch this reference anew for each use: restartSession() replaces the holder it points to.
  return container_.read(desktopSessionViewModelProvider.notifier);
}

QCoro::Task<> SessionScreenModel::syncNow() const { return container_.read(syncViewModelProvider.notifier).syncNow(); }

void SessionScreenModel::restartSession() const { container_.invalidate(desktopSessionViewModelProvider); }

}  // namespace brumelo

#include "moc_session_screen_model.cpp"
