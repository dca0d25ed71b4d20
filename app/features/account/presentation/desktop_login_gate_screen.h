#pragma once
// The full-window screen in front of the app until this PC is signed in: the app icon, the title
// while a sign-in is needed, and a view for each state of the PC session (sign-in buttons with why
// the last sign-in failed, the browser sign-in guide, Connect PC, the pairing code, the wait for
// the session, the first sync, an error). It follows the PC session and the sync, and runs
// `onSyncComplete` each time a sync completes while the session is active.
#include <QWidget>
#include <functional>
#include <memory>

#include "features/account/presentation/desktop_session_ui_state.h"
#include "features/account/presentation/session_screen_model.h"
#include "features/sync/presentation/sync_ui_state.h"

class QLabel;
class QVBoxLayout;

namespace brumelo {

class DesktopLoginGateScreen : public QWidget {
  Q_OBJECT

 public:
  DesktopLoginGateScreen(std::shared_ptr<SessionScreenModel> model, std::function<void()> onSyncComplete,
                         QWidget* parent = nullptr);

 private:
  void rebuild();
  void syncChanged(const SyncUiState* previous, const SyncUiState& next);

  QWidget* buildLoginScreen(SignInFailure failure);
  QWidget* buildLoading();
  QWidget* buildNeedsActivationScreen();
  QWidget* buildPairingCodeDisplay(const desktop_session::WaitingForApproval& waiting);
  QWidget* buildWaitingForActivation();
  QWidget* buildSessionActive(const desktop_session::Active& active);
  QWidget* buildError(const desktop_session::Error& error);

  std::function<void()> onSyncComplete_;
  std::shared_ptr<SessionScreenModel> model_;
  QVBoxLayout* column_ = nullptr;
  QLabel* title_ = nullptr;
  QWidget* view_ = nullptr;
};

}  // namespace brumelo
