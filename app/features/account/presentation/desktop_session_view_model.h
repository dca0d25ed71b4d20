#pragma once
// The state holder of the PC session's life cycle: checks the stored desktop login at start
// (renewing it once a day), runs the browser sign-in, asks for a pairing code and polls for its
// approval and then for the session row, ends the session at its expiry or when the backend says
// so, extends it, and logs out. The push of local writes is on exactly while the state is active.
// Each poll carries a generation, and so does all other work that awaits the backend (the
// start-up check with its renewal, a sign-in and its completion): a stopped poll's late answer
// applies nothing, nor does any answer that arrives after a log out, a cancel or a newer sign-in.
// A poll's tick asks nothing while its last request waits for an answer, so the polls never have
// two requests in flight.
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/async.h"
#include "core/clock.h"
#include "core/providers/state_provider.h"
#include "features/account/presentation/desktop_session_ui_state.h"

class QTimer;

namespace brumelo {

class AuthRepository;
class PreferenceStore;
class SessionEventStream;
enum class AuthProvider;

struct DesktopSessionTiming {
  std::chrono::milliseconds pollInterval{3000};
  int pollTicks = 100;  // the last tick gives up: 99 requests
  // The longest single wait of the expiry timer, below QTimer's limit (about 24.8 days).
  std::chrono::milliseconds longestWait{std::chrono::hours(24 * 24)};
};

struct DesktopSessionDependencies {
  std::shared_ptr<AuthRepository> auth;
  std::shared_ptr<PreferenceStore> preferences;
  std::function<QString()> deviceId;
  // Switches the push of local writes on or off.
  std::function<void(bool)> setSessionActive;
  // Starts the first pull of an active session (not awaited).
  std::function<void()> startDesktopSync;
  // The backend's answer to extending the session, none when the call failed.
  std::function<QCoro::Task<std::optional<QJsonObject>>()> extendSession;
  SessionEventStream* sessionEvents = nullptr;
  Clock clock;
  DesktopSessionTiming timing;
};

class DesktopSessionViewModel : public StateHolder<DesktopSessionUiState> {
 public:
  static constexpr auto kLoginExpiresAtKey = "desktop_login_expires_at";
  static constexpr auto kLastRenewedDateKey = "desktop_last_renewed_date";
  static constexpr auto kLoggedInUserKey = "desktop_logged_in_user_id";

  // Starts at loading and begins the start-up check.
  explicit DesktopSessionViewModel(DesktopSessionDependencies dependencies);
  // A holder that only keeps `initial` (screens' tests derive from it).
  explicit DesktopSessionViewModel(DesktopSessionUiState initial);
  ~DesktopSessionViewModel() override;

  // True from the start of a browser sign-in until it completes, fails or is cancelled.
  bool isOAuthInProgress() const { return isOAuthInProgress_; }

  // The operations the login gate, the activation overlay and the session timer call. None of
  // them throws to a screen.
  virtual QCoro::Task<> signInWithGoogle();
  virtual QCoro::Task<> signInWithKakao();
  // Cancels a running browser sign-in and closes its window; whatever it later answers is ignored.
  virtual void cancelOAuth();
  // Asks the backend for a pairing code and waits for the mobile app's approval.
  virtual QCoro::Task<> generateActivationCode();
  // Stops waiting for the pairing.
  virtual void cancelActivation();
  // True when the backend extended the session.
  virtual QCoro::Task<bool> extendSession();
  virtual QCoro::Task<> logout();
  virtual QCoro::Task<> deactivateSession();
  // Compares the active session's end with the clock now, as the expiry timer does when it ends:
  // a machine woken from a sleep may run that timer only after what the new day starts, which must
  // find a lapsed session lapsed. A holder without a session's timer does nothing.
  void lookAtExpiry();

 protected:
  void setOAuthInProgress(bool inProgress) { isOAuthInProgress_ = inProgress; }

 private:
  QCoro::Task<> checkLoginState();
  QCoro::Task<> tryRenewLogin(quint64 generation);
  QCoro::Task<> checkSessionState();
  QCoro::Task<> signIn(AuthProvider provider);
  QCoro::Task<> verifyAndCompleteLogin();
  // True when a log out, a cancel or a newer sign-in came after `generation` was read.
  bool superseded(quint64 generation) const { return generation != generation_; }
  void goActive(std::shared_ptr<const DesktopSessionEntity> session);
  // Every state but active switches the push off and stops the expiry timer.
  void leaveActive(DesktopSessionUiState next);
  void setSessionActive(bool active);
  void startActivationPolling(const QString& code);
  void startSessionWaitPolling(const QDateTime& approvedAt);
  void stopPolling();
  void signedOutElsewhere();
  // What every way out of the signed-in account does: polling and the expiry stop, the push is
  // switched off and the stored login forgotten.
  void endLogin();
  // Marks a poll's request as sent; false while the last one still waits for its answer.
  bool startPollRequest();
  // Counts a tick of the running poll; false when the poll was stopped or this tick gives up.
  bool countTick(quint64 generation);
  QCoro::Task<> approvalTick(quint64 generation, QString code);
  QCoro::Task<> sessionWaitTick(quint64 generation, QDateTime approvedAt);
  void startExpiryTimer(const QDateTime& expiresAt);
  void onSessionExtended(const QDateTime& expiresAt);
  void onSessionExpired();
  void clearLoginData();
  QString today() const;

  DesktopSessionDependencies deps_;
  bool isOAuthInProgress_ = false;
  // Grows at every sign-in, cancel and log out.
  quint64 generation_ = 0;
  bool loggingOut_ = false;  // a logout awaits its sign-out
  quint64 pollGeneration_ = 0;
  int pollCount_ = 0;
  // A poll's request (of this poll or of one stopped) waits for its answer.
  bool pollRequestInFlight_ = false;
  std::unique_ptr<QTimer> pollTimer_;
  std::unique_ptr<QTimer> expiryTimer_;
  QDateTime expiryAt_;
  std::optional<QDateTime> lastSessionEventAt_;
  int sessionEventListener_ = 0;
  AliveToken alive_;
};

// Builds the holder over the container's repository, preferences, device id, sync and clock.
extern const StateHolderProvider<DesktopSessionViewModel> desktopSessionViewModelProvider;

}  // namespace brumelo
