/*
 * Holds the current session and moves it through restore, sign-in, refresh and sign-out. New
 * sessions from the backend pass through requestSession and then adopt, which makes them current,
 * writes them to the credential store and announces the event. A generation number tells a refresh
 * whether its session was replaced while the request was out, and a flag with a signal lets
 * overlapping refreshes share one request. After an await, the refresh and sign-out paths test a
 * liveness watch before touching members, because the object may have been destroyed meanwhile.
 */
#include "core/backend/backend_auth.h"

#include <QCoroSignal>
#include <QJsonDocument>

#include "core/async.h"
#include "core/error.h"
#include "core/backend/backend_error.h"
#include "core/backend/fallback_credential_store.h"
#include "core/backend/json_reply.h"
#include "core/backend/pkce.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/preference_store.h"

namespace brumelo {
namespace {

BackendError notSignedIn() {
  return BackendError(BackendError::Kind::Auth, 0, QStringLiteral("Not signed in to the backend"));
}

QString grantRefreshToken() { return QString::fromLatin1("refresh_token"); }

// True for an HTTP 4xx answer alone: 400 ends the session in refreshSession, while 500 or a lost
// connection keeps it. The error must not be null, since rethrowing a null one is undefined.
bool isRefusal(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendError& e) {
    return e.kind() == BackendError::Kind::Http && e.status() >= 400 && e.status() < 500;
  } catch (...) {
    return false;
  }
}

}  // namespace

BackendAuth::BackendAuth(BackendConfig config, BackendTransport* transport, Options options, QObject* parent)
    : QObject(parent), config_(std::move(config)), transport_(transport), options_(std::move(options)) {
  if (!options_.credentials) options_.credentials = FallbackCredentialStore::createDefault();
  // Expiry tests and the reading of expires_in call this clock, so its absence is caught here and
  // not at the first request.
  if (!options_.clock) throw AppException(QStringLiteral("BackendAuth needs a clock"));
  autoRefresh_.setInterval(options_.autoRefreshInterval);
  // The timer is only set up here; it starts once a session is restored or adopted and stops when
  // the session ends.
  connect(&autoRefresh_, &QTimer::timeout, this, [this] { runGuarded(refreshIfExpiringSoon()); });
}

BackendAuth::~BackendAuth() = default;

std::optional<AuthUser> BackendAuth::currentUser() const {
  if (!session_) return std::nullopt;
  return session_->user;
}

QMetaObject::Connection BackendAuth::onAuthStateChange(const QObject* context,
                                                       std::function<void(const AuthState&)> listener) {
  const auto connection = connect(this, &BackendAuth::authStateChanged, context, listener);
  // The latest event goes straight to this listener after connecting, so one that subscribes late
  // still learns the present state without the others being called again.
  if (latest_) listener(*latest_);
  return connection;
}

void BackendAuth::announce(AuthChangeEvent event) {
  // Stored before the signal goes out, so a listener that asks for latestAuthState, or subscribes
  // another listener, already finds this event.
  latest_ = AuthState{event, session_};
  emit authStateChanged(*latest_);
}

// --- Requests ---

QCoro::Task<QJsonValue> BackendAuth::authRequest(QByteArray method, QString path, QString query, QByteArray body,
                                                 QString bearer) {
  // The bearer comes from the caller and is used as given. Looking up a fresh token here would
  // make a refresh wait for itself, since the refresh request runs through this method too.
  HttpRequest request;
  request.method = method;
  request.url = config_.endpoint(QStringLiteral("/auth/v1") + path);
  if (!query.isEmpty()) request.url.setQuery(query);
  request.body = body;
  request.timeout = options_.timeout;
  request.setHeader("apikey", config_.publishableKey.toUtf8());
  request.setHeader("Authorization", "Bearer " + bearer.toUtf8());
  request.setHeader("Accept", "application/json");
  if (!body.isEmpty()) request.setHeader("Content-Type", "application/json");
  const HttpResponse response = co_await transport_->send(std::move(request));
  if (!response.isSuccess()) throw BackendError::fromReply(response.status, response.body);
  const std::optional<QJsonValue> json = parseJsonReply(response.body);
  if (!json) {
    throw BackendError(BackendError::Kind::BadReply, response.status,
                       QStringLiteral("The backend's reply to %1 is not JSON").arg(path));
  }
  co_return *json;
}

QCoro::Task<AuthSession> BackendAuth::requestSession(QString grantType, QJsonObject body) {
  const QJsonValue reply =
      co_await authRequest("POST", QStringLiteral("/token"), QStringLiteral("grant_type=") + grantType,
                           QJsonDocument(body).toJson(QJsonDocument::Compact), config_.publishableKey);
  // A reply that is not an object turns into an empty one, which fromJson refuses, so every wrong
  // shape ends in the same BadReply.
  auto session = AuthSession::fromJson(reply.toObject(), options_.clock());
  if (!session) {
    throw BackendError(BackendError::Kind::BadReply, 200,
                       QStringLiteral("The backend's session reply has the wrong shape"));
  }
  co_return *session;
}

// --- Session life ---

QCoro::Task<> BackendAuth::adopt(AuthSession session, AuthChangeEvent event) {
  // Current before the write is awaited, so requests made meanwhile already use the new token. A
  // failed write is only logged: the session works on, but this copy is not there to restore at
  // the next start.
  session_ = session;
  // Starting a running timer would begin its interval anew, so a token refresh leaves it alone.
  if (!autoRefresh_.isActive()) autoRefresh_.start();
  const auto watch = alive_.watch();
  try {
    co_await options_.credentials->write(storageKey(), QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
  } catch (...) {
    logLine(lcAuth(), QStringLiteral("[Auth] Cannot keep the session: ") + errorText(std::current_exception()));
  }
  if (expired(watch)) co_return;
  announce(event);
}

QCoro::Task<> BackendAuth::restoreSession() {
  std::optional<QByteArray> kept;
  try {
    // A failed read leaves this empty and continues as if nothing had been kept.
    kept = co_await options_.credentials->read(storageKey());
  } catch (...) {
    logLine(lcAuth(), QStringLiteral("[Auth] Cannot read the kept session: ") + errorText(std::current_exception()));
  }
  if (kept) {
    const QJsonDocument doc = QJsonDocument::fromJson(*kept);
    auto session = doc.isObject() ? AuthSession::fromJson(doc.object(), options_.clock()) : std::nullopt;
    if (session) {
      session_ = std::move(session);
      autoRefresh_.start();
      announce(AuthChangeEvent::InitialSession);
      // The renewal starts after the announcement, so InitialSession comes before any
      // TokenRefreshed. A session whose access token has already expired is still restored,
      // because its refresh token may obtain a new one.
      if (session_->expiresWithin(options_.clock(), options_.refreshMargin.count())) {
        runGuarded(refreshIfExpiringSoon());
      }
      co_return;
    }
    logLine(lcAuth(), QStringLiteral("[Auth] The kept session is unreadable; signed out"));
    try {
      // Removed so that the next start does not meet the same unreadable entry; a failure here
      // still leads to the InitialSession event below.
      co_await options_.credentials->remove(storageKey());
    } catch (...) {
      logLine(lcAuth(),
              QStringLiteral("[Auth] Cannot remove the kept session: ") + errorText(std::current_exception()));
    }
  }
  announce(AuthChangeEvent::InitialSession);
}

QCoro::Task<AuthSession> BackendAuth::refreshSession() {
  // A second caller sends nothing: it waits for the signal and then reads the outcome from
  // refreshError_ and session_, which is why both are settled before the signal is emitted.
  if (refreshing_) {
    co_await qCoro(this, &BackendAuth::refreshFinished);
    if (refreshError_) std::rethrow_exception(refreshError_);
    if (!session_) throw notSignedIn();
    // A copy: GCC 12 moves from the operand of co_return even when it is a member.
    AuthSession current = *session_;
    co_return current;
  }
  if (!session_) throw notSignedIn();
  // Set before the first await, so that a call arriving while the request is out takes the waiting
  // branch above. The old error is cleared with it, or waiters would be given a past failure.
  refreshing_ = true;
  refreshError_ = nullptr;
  const auto watch = alive_.watch();
  // Remembered to recognise a late answer: sent under 4, with a sign-out raising it to 5
  // meanwhile, the reply is dropped and the new state stays untouched.
  const quint64 generation = generation_;
  std::optional<AuthSession> fresh;
  try {
    QJsonObject body;
    body.insert(QLatin1String("refresh_token"), session_->refreshToken);
    fresh = co_await requestSession(grantRefreshToken(), body);
  } catch (...) {
    refreshError_ = std::current_exception();
  }
  // The watch lives in the coroutine's own frame, so it can be read even when the members are
  // gone.
  if (expired(watch)) throw notSignedIn();
  if (generation != generation_) {
    // Signed out or in again meanwhile: this answer belongs to the old session.
    refreshError_ = std::make_exception_ptr(
        BackendError(BackendError::Kind::Auth, 0, QStringLiteral("The session changed during its refresh")));
  } else if (fresh) {
    // The generation does not grow here: a renewed token still belongs to the same session.
    co_await adopt(*fresh, AuthChangeEvent::TokenRefreshed);
    if (expired(watch)) throw notSignedIn();
  } else if (isRefusal(refreshError_)) {
    logLine(lcAuth(), QStringLiteral("[Auth] Session refresh refused, signed out: ") + errorText(refreshError_));
    // A refusal counts as a sign-out, so the number grows as it does in signOut. Memory is cleared
    // before the store is, so no request picks up the refused session while the removal is
    // awaited.
    ++generation_;
    session_.reset();
    autoRefresh_.stop();
    try {
      co_await options_.credentials->remove(storageKey());
    } catch (...) {
      logLine(lcAuth(),
              QStringLiteral("[Auth] Cannot remove the kept session: ") + errorText(std::current_exception()));
    }
    if (expired(watch)) throw notSignedIn();
    announce(AuthChangeEvent::SignedOut);
  } else {
    logLine(lcAuth(), QStringLiteral("[Auth] Session refresh failed: ") + errorText(refreshError_));
  }
  refreshing_ = false;
  emit refreshFinished();
  if (refreshError_) std::rethrow_exception(refreshError_);
  co_return *fresh;
}

QCoro::Task<> BackendAuth::refreshIfExpiringSoon() {
  // Returns at once when a refresh is already running, so timer ticks do not pile up waiting. With
  // the default margin of 90 s and a look every 30 s, an expiry at 1000 is noticed before 940,
  // leaving a minute for further tries.
  if (!session_ || refreshing_ || !session_->expiresWithin(options_.clock(), options_.refreshMargin.count())) {
    co_return;
  }
  try {
    co_await refreshSession();
  } catch (...) {
    // Logged by refreshSession; the next look or request tries again.
  }
}

QCoro::Task<std::optional<QString>> BackendAuth::accessTokenForRequest() {
  if (!session_) co_return std::nullopt;
  // Inside the margin the request waits for a refresh, joining one that is under way. With expiry
  // at 1000, a failed connection at 950 still yields the old token, while at 1000 the failure is
  // thrown. A refusal is thrown at either time, because it has cleared the session.
  if (session_->expiresWithin(options_.clock(), options_.refreshMargin.count())) {
    std::exception_ptr failure;
    try {
      co_await refreshSession();
    } catch (...) {
      failure = std::current_exception();
    }
    // A token that still works is used while its refresh fails.
    if (failure && (!session_ || session_->isExpired(options_.clock()))) std::rethrow_exception(failure);
  }
  if (!session_) co_return std::nullopt;
  // A copy: GCC 12 moves from the operand of co_return even when it is a member.
  QString token = session_->accessToken;
  co_return token;
}

// --- Sign-in and sign-out ---

QString BackendAuth::takeCodeVerifier() {
  // Reading also removes the verifier, so it serves one exchange; with none kept the answer is an
  // empty string. When there is a preference store, it alone decides the result.
  QString verifier = memoryVerifier_;
  memoryVerifier_.clear();
  if (options_.preferences) {
    verifier = options_.preferences->getString(codeVerifierKey()).value_or(QString());
    if (options_.preferences->containsKey(codeVerifierKey())) options_.preferences->remove(codeVerifierKey());
  }
  return verifier;
}

void BackendAuth::keepCodeVerifier(const QString& verifier) {
  if (options_.preferences) {
    options_.preferences->setString(codeVerifierKey(), verifier);
  } else {
    memoryVerifier_ = verifier;
  }
}

QUrl BackendAuth::authorizeUrl(const QString& provider, const QString& redirectTo, const QString& scopes) {
  const QString verifier = pkce::generateCodeVerifier();
  // Replaces any verifier kept earlier, so only the sign-in begun last can be completed.
  keepCodeVerifier(verifier);
  QUrl url = config_.endpoint(QStringLiteral("/auth/v1/authorize"));
  QueryItems query{{QStringLiteral("provider"), provider}, {QStringLiteral("redirect_to"), redirectTo}};
  if (!scopes.isEmpty()) query.append({QStringLiteral("scopes"), scopes});
  query.append({QStringLiteral("code_challenge"), pkce::codeChallenge(verifier)});
  query.append({QStringLiteral("code_challenge_method"), QStringLiteral("s256")});
  url.setQuery(encodeQuery(query), QUrl::StrictMode);
  return url;
}

QCoro::Task<AuthSession> BackendAuth::exchangeCodeForSession(QString code) {
  // Taken before the request, so a failed exchange uses the verifier up and the sign-in has to
  // begin again with authorizeUrl.
  const QString verifier = takeCodeVerifier();
  QJsonObject body;
  body.insert(QLatin1String("auth_code"), code);
  body.insert(QLatin1String("code_verifier"), verifier);
  const AuthSession session = co_await requestSession(QString::fromLatin1("pkce"), body);
  // Grows before the session is adopted, so a refresh still out for the previous session finds its
  // number outdated and drops its answer.
  ++generation_;
  co_await adopt(session, AuthChangeEvent::SignedIn);
  co_return session;
}

QCoro::Task<AuthSession> BackendAuth::setSession(QString refreshToken) {
  QJsonObject body;
  body.insert(QLatin1String("refresh_token"), refreshToken);
  // Nothing is changed until this succeeds, so a refused refresh token leaves the present session
  // in place.
  const AuthSession session = co_await requestSession(grantRefreshToken(), body);
  ++generation_;
  co_await adopt(session, AuthChangeEvent::SignedIn);
  co_return session;
}

QCoro::Task<> BackendAuth::signOut() {
  // Grows before the first await, so a refresh answered while the sign-out request is out cannot
  // bring the session back.
  ++generation_;
  const auto watch = alive_.watch();
  if (session_) {
    // Used without refreshing it first; if the backend rejects an expired token, that is logged
    // and the local sign-out goes on.
    const QString token = session_->accessToken;
    try {
      co_await authRequest("POST", QStringLiteral("/logout"), QStringLiteral("scope=local"), {}, token);
    } catch (...) {
      logLine(lcAuth(), QStringLiteral("[Auth] Sign-out request failed; signed out here only: ") +
                            errorText(std::current_exception()));
    }
    if (expired(watch)) co_return;
  }
  session_.reset();
  autoRefresh_.stop();
  // Called for its side effect: a sign-in begun but not finished loses its verifier.
  takeCodeVerifier();
  // Held back until SignedOut is announced, so listeners hear of the sign-out even when the stored
  // entry could not be removed.
  std::exception_ptr removeError;
  try {
    co_await options_.credentials->remove(storageKey());
  } catch (...) {
    removeError = std::current_exception();
    logLine(lcAuth(), QStringLiteral("[Auth] Cannot remove the kept session: ") + errorText(removeError));
  }
  if (expired(watch)) co_return;
  announce(AuthChangeEvent::SignedOut);
  if (removeError) std::rethrow_exception(removeError);
}

QCoro::Task<AuthUser> BackendAuth::fetchUser() {
  const std::optional<QString> token = co_await accessTokenForRequest();
  if (!token) throw notSignedIn();
  // The answer goes to the caller alone: the session keeps the user it came with and no event is
  // announced.
  const QJsonValue reply = co_await authRequest("GET", QStringLiteral("/user"), {}, {}, *token);
  auto user = AuthUser::fromJson(reply.toObject());
  if (!user) {
    throw BackendError(BackendError::Kind::BadReply, 200,
                       QStringLiteral("The backend's user reply has the wrong shape"));
  }
  co_return *user;
}

}  // namespace brumelo

#include "moc_backend_auth.cpp"
