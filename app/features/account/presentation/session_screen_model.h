#pragma once
// What the session screens (the login gate, the activation overlay, the session timer) see and
// may do: the PC session's state and operations, the sync's state and retry, starting the session
// over, and the clock and ticks they count with. The composition builds it over its container;
// the screens hold it instead of the container.
//
//   auto* gate = new DesktopLoginGateScreen(std::make_shared<SessionScreenModel>(container), onSync, parent);
#include <QObject>
#include <QCoroTask>

#include "features/account/presentation/desktop_session_ui_state.h"
#include "features/account/presentation/session_screen_timing.h"
#include "features/sync/presentation/sync_ui_state.h"

namespace brumelo {

class DesktopSessionViewModel;
class ProviderContainer;

class SessionScreenModel : public QObject {
  Q_OBJECT

 public:
  // Follows the container's PC session and sync; `container` outlives the model.
  explicit SessionScreenModel(ProviderContainer& container, QObject* parent = nullptr);

  DesktopSessionUiState sessionState() const;
  SyncUiState syncState() const;
  // The PC session's operations (sign-in, pairing, extension, logout).
  DesktopSessionViewModel& session() const;
  // A new sync; never throws.
  QCoro::Task<> syncNow() const;
  // Builds the session's state holder again, which starts over with its start-up check.
  void restartSession() const;
  const SessionScreenTiming& timing() const { return timing_; }

 signals:
  // The PC session's state changed (also when a restart replaced its holder).
  void sessionChanged();
  // The sync's state changed; `previous` is null on the first value.
  void syncChanged(const SyncUiState* previous, const SyncUiState& next);

 private:
  ProviderContainer& container_;
  SessionScreenTiming timing_;
};

}  // namespace brumelo
