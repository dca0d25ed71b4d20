#pragma once
// Who the user is and whether this PC may be used, as the backend knows it: the sign-in through
// the sign-in window, this PC's desktop login, pairing codes and their approval, this PC's session
// row, sign-out and the account's details. It keeps no state beyond the backend client; timers,
// retries and screen states belong to the PC session's state holder. No operation throws: each
// logs one "[Auth]" line and answers its neutral value (false, none, nothing or a Failure).
// The operations are virtual so that the state holder's tests can stand in for the backend.
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "core/backend/auth_session.h"
#include "core/backend/auth_state.h"
#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/result.h"
#include "features/account/data/account_values.h"
#include "features/account/data/desktop_session_entity.h"

namespace brumelo {

class BackendClient;
class SignInWindow;

class AuthRepository {
 public:
  static constexpr qint64 kLoginLifetimeSeconds = 2592000;  // 30 days
  static constexpr auto kCallbackScheme = "brumelo";

  struct Dependencies {
    BackendClient* client = nullptr;
    std::shared_ptr<SignInWindow> signInWindow;  // none: a sign-in fails
    std::function<QString()> deviceId;           // this installation's id (sign-out's clean-up)
    std::function<QString()> computerName;       // none, or empty: "Unknown"
    Clock clock;
  };

  explicit AuthRepository(Dependencies dependencies);
  virtual ~AuthRepository() = default;

  // The sign-in page's address: `provider`, `redirect_to` and `scope`, form-encoded, in that order,
  // then `state` when one is given (a sign-in page may hand it back with the callback; the
  // backend need not).
  QUrl authorizeUrl(AuthProvider provider, const QString& state = {}) const;

  // The browser sign-in. Each attempt sends a state of its own; a callback that carries a state
  // must carry that one, a callback without one is taken. The answer says whether the backend
  // client now holds a session, and if not, why.
  virtual QCoro::Task<SignInOutcome> signIn(AuthProvider provider);
  // True when the backend client now holds a session.
  virtual QCoro::Task<bool> signInWithGoogle();
  virtual QCoro::Task<bool> signInWithKakao();
  // Closes the sign-in window of a running sign-in, which then answers as closed.
  virtual void cancelSignIn();

  // Writes this PC's desktop login of `userId`, removing another account's login of this PC first.
  virtual QCoro::Task<bool> createDesktopLogin(QString deviceId, QString userId);
  // Moves the login's expiry 30 days on and answers it (UTC); none with nobody signed in or on error.
  virtual QCoro::Task<std::optional<QDateTime>> renewDesktopLogin(QString deviceId);
  virtual QCoro::Task<Result<PairingCodeEntity>> createPairingCode(QString deviceId);
  // The code's row: `status` and `approved_by`; none when there is no row or on error.
  virtual QCoro::Task<std::optional<QJsonObject>> checkPairingCodeStatus(QString code);
  // Asks for a session for this PC, then reads it.
  virtual QCoro::Task<std::shared_ptr<const DesktopSessionEntity>> activateDesktopSession(QString deviceId);
  // The active, unexpired session row of this PC; an expired one is switched off and answers none.
  virtual QCoro::Task<std::shared_ptr<const DesktopSessionEntity>> getDesktopSession(QString deviceId);
  virtual QCoro::Task<> deactivateDesktopSession(QString deviceId);
  // Ends the user's sessions and logins everywhere and this installation's device row, then signs
  // the client out.
  virtual QCoro::Task<Result<Unit>> signOut();
  QCoro::Task<> registerMobileDevice(QString deviceId);

  virtual std::optional<AuthUser> currentUser() const;
  std::optional<AccountEntity> currentAccount() const;
  // Calls `listener` with every authentication event while `context` lives, the latest one first.
  virtual void onAuthStateChange(const QObject* context, std::function<void(const AuthState&)> listener) const;

 private:
  QCoro::Task<SignInOutcome> desktopOAuth(AuthProvider provider);
  QCoro::Task<SignInOutcome> completeSignIn(QUrl callback, QString state);
  QDateTime nowUtc() const;
  QJsonObject desktopLoginRow(const QString& deviceId, const QString& userId, const QString& name) const;
  BackendClient& client() const;

  QPointer<BackendClient> client_;
  std::shared_ptr<SignInWindow> signInWindow_;
  std::function<QString()> deviceId_;
  std::function<QString()> computerName_;
  Clock clock_;
};

// ISO 8601 text of a UTC instant with milliseconds and "Z", as the backend is sent times.
QString utcTimeText(const QDateTime& time);

// One repository per container, over the shared backend client and the host's sign-in window.
extern const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;

}  // namespace brumelo
