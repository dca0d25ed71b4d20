#pragma once
// The authentication part of the backend client: the session (restored at start from the
// credential store, refreshed before the access token expires, kept again after every change),
// the PKCE sign-in helpers, sign-out, the current user and the stream of authentication events.
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>

#include "core/async.h"
#include "core/backend/auth_state.h"
#include "core/backend/backend_config.h"
#include "core/backend/backend_transport.h"
#include "core/backend/credential_store.h"
#include "core/clock.h"

namespace brumelo {

class PreferenceStore;

class BackendAuth : public QObject {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<CredentialStore> credentials;          // required
    std::shared_ptr<PreferenceStore> preferences;          // holds the PKCE verifier; none: kept in memory
    Clock clock;                                           // required
    std::chrono::seconds refreshMargin{90};                // refresh when expiry is this close
    std::chrono::milliseconds autoRefreshInterval{30000};  // how often the session is looked at
    std::chrono::milliseconds timeout{30000};              // per authentication request
  };

  BackendAuth(BackendConfig config, BackendTransport* transport, Options options, QObject* parent = nullptr);
  ~BackendAuth() override;

  // Reads the kept session and makes it current (InitialSession event, with or without one); when
  // it is about to expire its renewal is started and not awaited. Never throws: an unreadable or
  // malformed kept session is logged and leaves the client signed out.
  QCoro::Task<> restoreSession();

  // The key of the credential-store entry ("sb-<host label>-auth-token").
  QString storageKey() const { return config_.storageKey(); }
  QString codeVerifierKey() const { return storageKey() + QStringLiteral("-code-verifier"); }

  // PKCE sign-in: makes and keeps a new code verifier and answers the authorize address with its
  // S256 challenge (query: provider, redirect_to, scopes, code_challenge, code_challenge_method).
  QUrl authorizeUrl(const QString& provider, const QString& redirectTo, const QString& scopes = {});
  // Exchanges a sign-in code (with the kept verifier) for a session: SignedIn.
  QCoro::Task<AuthSession> exchangeCodeForSession(QString code);
  // Makes a session from a refresh token (a sign-in that ended with tokens): SignedIn.
  QCoro::Task<AuthSession> setSession(QString refreshToken);
  // A new access token from the refresh token: TokenRefreshed. Calls that overlap share one
  // request. A refusal by the backend ends the session (SignedOut); a failed connection keeps it.
  QCoro::Task<AuthSession> refreshSession();
  // Refreshes when the access token expires within the margin; errors are logged, not thrown.
  QCoro::Task<> refreshIfExpiringSoon();
  // Tells the backend (errors there are logged and ignored), forgets the session everywhere and
  // announces SignedOut. Throws AppException only when the kept session cannot be removed.
  QCoro::Task<> signOut();
  // The user as the backend knows it now; throws BackendError (Auth) when nobody is signed in.
  QCoro::Task<AuthUser> fetchUser();

  // Whether a refresh is on its way (sent, or its answer still being kept); refreshFinished tells
  // when it has ended.
  bool isRefreshing() const { return refreshing_; }

  std::optional<AuthSession> currentSession() const { return session_; }
  // Grows at every sign-in and sign-out: two requests made under the same value went for the same
  // session.
  quint64 sessionGeneration() const { return generation_; }
  std::optional<AuthUser> currentUser() const;

  // The bearer for a request: the access token, refreshed first when it is about to expire, or
  // none when nobody is signed in. Throws when the refresh fails and the token has expired.
  QCoro::Task<std::optional<QString>> accessTokenForRequest();

  // Calls `listener` with every authentication event while `context` lives, starting at once with
  // the latest event when there has been one.
  QMetaObject::Connection onAuthStateChange(const QObject* context, std::function<void(const AuthState&)> listener);
  std::optional<AuthState> latestAuthState() const { return latest_; }

 signals:
  void authStateChanged(const brumelo::AuthState& state);
  void refreshFinished();

 private:
  QCoro::Task<AuthSession> requestSession(QString grantType, QJsonObject body);
  QCoro::Task<QJsonValue> authRequest(QByteArray method, QString path, QString query, QByteArray body, QString bearer);
  QCoro::Task<> adopt(AuthSession session, AuthChangeEvent event);
  QCoro::Task<> forgetSession();
  void announce(AuthChangeEvent event);
  QString takeCodeVerifier();
  void keepCodeVerifier(const QString& verifier);

  BackendConfig config_;
  BackendTransport* transport_;
  Options options_;
  std::optional<AuthSession> session_;
  std::optional<AuthState> latest_;
  QTimer autoRefresh_;
  bool refreshing_ = false;
  std::exception_ptr refreshError_;
  QString memoryVerifier_;
  quint64 generation_ = 0;  // grows at every sign-in and sign-out
  AliveToken alive_;
};

}  // namespace brumelo
