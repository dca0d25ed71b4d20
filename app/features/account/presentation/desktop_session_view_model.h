#pragma once
// The state holder of the PC session's life cycle. The browser sign-in, pairing and the session's
// expiry come with the account work; until then the session starts active with a session that
// does not expire, and only cancelOAuth moves the state.
#include <QCoroTask>
#include <QDateTime>

#include "core/providers/state_provider.h"
#include "features/account/presentation/desktop_session_ui_state.h"

namespace brumelo {

class DesktopSessionViewModel : public StateHolder<DesktopSessionUiState> {
 public:
  explicit DesktopSessionViewModel(DesktopSessionUiState initial);

  // True from the start of a browser sign-in until it completes, fails or is cancelled.
  bool isOAuthInProgress() const { return isOAuthInProgress_; }

  // The operations the login gate, the activation overlay and the session timer call. None of
  // them throws to a screen. The bodies are filled in by the account work; until then they do
  // nothing.

  virtual QCoro::Task<> signInWithGoogle();
  virtual QCoro::Task<> signInWithKakao();
  // Cancels a running browser sign-in: clears the flag and asks for a sign-in again.
  virtual void cancelOAuth();
  // Asks the backend for a pairing code and waits for the mobile app's approval.
  virtual QCoro::Task<> generateActivationCode();
  // Stops waiting for the pairing and asks for it again.
  virtual void cancelActivation();
  // True when the backend extended the session.
  virtual QCoro::Task<bool> extendSession();
  virtual QCoro::Task<> logout();

 protected:
  void setOAuthInProgress(bool inProgress) { isOAuthInProgress_ = inProgress; }

 private:
  bool isOAuthInProgress_ = false;
};

// A session that is active from the start; stands in until the account work lands.
DesktopSessionUiState initialDesktopSessionState();

inline const StateHolderProvider<DesktopSessionViewModel> desktopSessionViewModelProvider{
    "desktopSessionViewModelProvider",
    [](Ref&) { return std::make_shared<DesktopSessionViewModel>(initialDesktopSessionState()); }};

}  // namespace brumelo
