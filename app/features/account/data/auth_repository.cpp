/*
 * Signs the user in through a provider's web page and maintains the backend's rows on logins,
 * pairing codes, sync sessions and devices. A sign-in passes from signIn to desktopOAuth, which
 * waits for the window's callback address, and then to completeSignIn, which trades that address
 * for a session held by the backend client. The row methods build on that session: those that need
 * the user's id take it from currentUser and stop early without one. Failures of a request are
 * caught inside the coroutine that sent it, logged, and turned into an empty, false or failed
 * answer, so callers check answers instead of catching.
 */
#include "features/account/data/auth_repository.h"

#include <QJsonArray>
#include <QSysInfo>
#include <QUrlQuery>
#include <algorithm>

#include "core/backend/backend_client.h"
#include "core/backend/backend_error.h"
#include "core/backend/pkce.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/platform/sign_in_window.h"
#include "core/providers/clock_provider.h"
#include "core/time_text.h"
#include "services/device_id_service.h"

namespace brumelo {
namespace {

const QString kDesktopLogins = QStringLiteral("desktop_logins");
const QString kDesktopSessions = QStringLiteral("desktop_sessions");
const QString kUserDevices = QStringLiteral("user_devices");
const QString kDeviceId = QStringLiteral("device_id");
const QString kUserId = QStringLiteral("user_id");
const QString kIsActive = QStringLiteral("is_active");

void warnAuthFailure(const QString& what, std::exception_ptr error) { logWarning(lcAuth(), what + errorText(error)); }

// Key and value are encoded before they are joined, so a separator inside a value cannot split it:
// the value "a b&c" goes out as "a%20b%26c".
QString formEncoded(const QList<QPair<QString, QString>>& items) {
  QStringList parts;
  for (const auto& [key, value] : items) {
    parts << QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=') +
                 QString::fromLatin1(QUrl::toPercentEncoding(value));
  }
  return parts.join(QLatin1Char('&'));
}

// An absent column and a JSON null both fail the string test and throw, while an empty text
// passes. The callers' catch blocks turn the throw into their failure answer.
QString requireText(const QJsonObject& row, const QString& column) {
  const QJsonValue value = row.value(column);
  if (!value.isString()) throw AppException(column + QStringLiteral(" is not text"));
  return value.toString();
}

// The column must be text first and then parse as a time; the second error carries the text that
// did not parse.
QDateTime requireTime(const QJsonObject& row, const QString& column) {
  const auto time = parseTimeText(requireText(row, column));
  if (!time) throw AppException(column + QStringLiteral(" is not a time: ") + row.value(column).toString());
  return *time;
}

// Builds a session only from a complete row: a missing user, device or time throws, and
// getDesktopSession then answers null. is_active is checked for its type but not stored, since the
// query already asks for active rows.
std::shared_ptr<const DesktopSessionEntity> sessionFromRow(const QJsonObject& row) {
  if (!row.value(kIsActive).isBool()) throw AppException(QStringLiteral("is_active is not a boolean"));
  auto session = std::make_shared<DesktopSessionEntity>();
  const QJsonValue id = row.value(QStringLiteral("id"));
  // The id may come as text or as a number, so 42 and "42" both give "42". Another kind does not
  // throw and leaves the field as it was constructed.
  if (id.isString())
    session->id = id.toString();
  else if (id.isDouble())
    session->id = QString::number(id.toInteger());
  session->userId = requireText(row, kUserId);
  session->deviceId = requireText(row, kDeviceId);
  session->createdAt = requireTime(row, QStringLiteral("created_at"));
  session->expiresAt = requireTime(row, QStringLiteral("expires_at"));
  return session;
}

// Built outside the coroutines: GCC 12 cannot keep an initializer list in a coroutine frame.
QJsonObject object(std::initializer_list<QPair<QString, QJsonValue>> entries) {
  QJsonObject out;
  // insert replaces the value of a key already there, so of two entries with the same key the
  // later one stays.
  for (const auto& [key, value] : entries) out.insert(key, value);
  return out;
}

// The update that ends a session: the row is kept and only its flag changes, which takes it out of
// getDesktopSession's query.
QJsonObject inactive() { return object({{kIsActive, false}}); }

// The columns both upserts give as their key: a second write for the same account and device
// replaces the first one's values instead of adding a row.
QStringList userAndDevice() { return {kUserId, kDeviceId}; }

// p_device_id, and p_user_id when given.
QJsonObject pairingParams(const QString& deviceId, const QString& userId) {
  QJsonObject params = object({{QStringLiteral("p_device_id"), deviceId}});
  // An empty user id leaves the parameter out altogether instead of sending an empty text;
  // activateDesktopSession relies on this to send the device alone.
  if (!userId.isEmpty()) params.insert(QStringLiteral("p_user_id"), userId);
  return params;
}

// A value of the callback: from its query, else from its fragment (where an implicit sign-in
// puts everything it answers).
QString callbackValue(const QUrlQuery& query, const QUrlQuery& fragment, const QString& key) {
  // Presence decides, not content: a key that stands in the query with an empty value hides the
  // same key in the fragment.
  if (query.hasQueryItem(key)) return query.queryItemValue(key, QUrl::FullyDecoded);
  return fragment.queryItemValue(key, QUrl::FullyDecoded);
}

// Whether every `state` the callback carries, in its query or its fragment, is `state`; true
// when it carries none.
bool carriesOnlyState(const QUrlQuery& query, const QUrlQuery& fragment, const QString& state) {
  const QString key = QStringLiteral("state");
  // All the values are gathered, not just the first of each part: with "A" expected, a query
  // carrying "A" and a fragment carrying "B" is refused.
  const QStringList carried =
      query.allQueryItemValues(key, QUrl::FullyDecoded) + fragment.allQueryItemValues(key, QUrl::FullyDecoded);
  return std::all_of(carried.begin(), carried.end(), [&state](const QString& value) { return value == state; });
}

// What the user is told of a sign-in that threw.
SignInFailure signInFailureOf(const std::exception_ptr& error) {
  // Rethrown so that the catch clauses can sort the error by its type. Only a closed window counts
  // as closed, and a backend error counts as unreachable only when no answer came (Network or
  // Timeout). A missing sign-in window, thrown as an AppException, ends in the last clause as
  // failed.
  try {
    std::rethrow_exception(error);
  } catch (const SignInWindowError& e) {
    return e.kind() == SignInWindowError::Kind::closed ? SignInFailure::closed : SignInFailure::unreachable;
  } catch (const BackendError& e) {
    const bool noAnswer = e.kind() == BackendError::Kind::Network || e.kind() == BackendError::Kind::Timeout;
    return noAnswer ? SignInFailure::unreachable : SignInFailure::refusedByServer;
  } catch (...) {
    return SignInFailure::failed;
  }
}

}  // namespace

// Converting to UTC first makes the text end in "Z", so the backend reads the same instant
// whatever the local zone: 09:00 at nine hours ahead of UTC is written as 00:00:00.000Z.
QString utcTimeText(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

AuthRepository::AuthRepository(Dependencies dependencies)
    : client_(dependencies.client),
      signInWindow_(std::move(dependencies.signInWindow)),
      deviceId_(std::move(dependencies.deviceId)),
      computerName_(std::move(dependencies.computerName)),
      clock_(std::move(dependencies.clock)) {}

// The repository does not own the client, so each use goes through this check. Inside the
// coroutines' try blocks the throw becomes an ordinary failure answer; onAuthStateChange and
// authorizeUrl pass it on to their caller.
BackendClient& AuthRepository::client() const {
  if (!client_) throw AppException(QStringLiteral("The backend client is gone"));
  return *client_;
}

QDateTime AuthRepository::nowUtc() const { return clock_().toUTC(); }

QUrl AuthRepository::authorizeUrl(AuthProvider provider, const QString& state) const {
  // The paths appended below begin with a slash, so one left at the end of the project address
  // would be doubled.
  const QString project = client().config().projectUrl.toString(QUrl::StripTrailingSlash);
  // Kakao has its own name for the permission to read the account's email address.
  const QString scope = provider == AuthProvider::kakao ? QStringLiteral("account_email") : QStringLiteral("email");
  QList<QPair<QString, QString>> items{
      {QStringLiteral("provider"), authProviderName(provider)},
      {QStringLiteral("redirect_to"), project + QStringLiteral("/functions/v1/desktop-oauth-callback")},
      {QStringLiteral("scope"), scope}};
  // Without a state the parameter is left out; desktopOAuth uses that form for the log and the
  // full one for the window.
  if (!state.isEmpty()) items.append({QStringLiteral("state"), state});
  // The items are already percent-encoded, so the address is parsed strictly: the tolerant mode
  // would try to repair what it takes for encoding mistakes.
  return QUrl(project + QStringLiteral("/auth/v1/authorize?") + formEncoded(items), QUrl::StrictMode);
}

// desktopOAuth already turns its own errors into an outcome with a precise reason. This catch is
// for what escapes it, so that callers get an outcome in that case too, with the general reason.
QCoro::Task<SignInOutcome> AuthRepository::signIn(AuthProvider provider) {
  try {
    co_return co_await desktopOAuth(provider);
  } catch (...) {
    warnAuthFailure(provider == AuthProvider::kakao ? QStringLiteral("[Auth] Kakao sign-in failed: ")
                                                    : QStringLiteral("[Auth] Google sign-in failed: "),
                    std::current_exception());
    co_return SignInOutcome{false, SignInFailure::failed};
  }
}

// Reduces the outcome to whether a session is held; a caller that must tell a closed window from a
// refusal uses signIn.
QCoro::Task<bool> AuthRepository::signInWithGoogle() {
  const SignInOutcome outcome = co_await signIn(AuthProvider::google);
  co_return outcome.signedIn;
}

QCoro::Task<bool> AuthRepository::signInWithKakao() {
  const SignInOutcome outcome = co_await signIn(AuthProvider::kakao);
  co_return outcome.signedIn;
}

void AuthRepository::cancelSignIn() {
  if (signInWindow_) signInWindow_->cancel();
}

// Runs one attempt from address to session. The window, the callback's handling and the token
// exchange share one try block, so an error from any of them is logged once here and sorted by
// signInFailureOf.
QCoro::Task<SignInOutcome> AuthRepository::desktopOAuth(AuthProvider provider) {
  try {
    // The log shows the address without this attempt's state.
    logLine(lcAuth(), QStringLiteral("[Auth] Desktop OAuth URL: ") + authorizeUrl(provider).toString(QUrl::FullyEncoded));
    // A fresh random value of each attempt, of the same form as a code verifier.
    const QString state = pkce::generateCodeVerifier();
    // The same state goes into the address and later into completeSignIn, which compares it with
    // what comes back; it lives only in this coroutine, so two attempts never share one.
    const QUrl address = authorizeUrl(provider, state);
    if (!signInWindow_) throw AppException(QStringLiteral("No sign-in window on this machine"));
    // The local share keeps the window object alive while this coroutine is suspended in its
    // signIn.
    const std::shared_ptr<SignInWindow> window = signInWindow_;
    const QString scheme = QString::fromLatin1(kCallbackScheme);
    const QUrl callback = co_await window->signIn(address, scheme);
    co_return co_await completeSignIn(callback, state);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    warnAuthFailure(QStringLiteral("[Auth] Desktop OAuth failed: "), error);
    co_return SignInOutcome{false, signInFailureOf(error)};
  }
}

// The order of the checks matters: the state comes first, so that a callback of another attempt
// can neither report an error nor bring a session; then the provider's error, then a code, then
// tokens. The parameters are taken by value because the coroutine still needs them after it
// suspends.
QCoro::Task<SignInOutcome> AuthRepository::completeSignIn(QUrl callback, QString state) {
  // The code and the tokens never reach the log, nor anything of the address but where it points.
  logLine(lcAuth(), QStringLiteral("[Auth] Desktop OAuth callback: ") + addressForLog(callback));
  const QUrlQuery query(callback);
  // The fragment is split as if it were a query, and is taken still encoded so that a separator
  // inside a value survives the split: "a=1%262&b=3" gives a as "1&2", where decoding first would
  // cut it at the "&".
  const QUrlQuery fragment(callback.fragment(QUrl::FullyEncoded));
  // The backend need not hand the state back; when it does, an address with another attempt's
  // state (another page's, an earlier attempt's) signs nobody in.
  if (!carriesOnlyState(query, fragment, state)) {
    logWarning(lcAuth(), QStringLiteral("[Auth] Desktop OAuth: refused a callback with another sign-in's state"));
    co_return SignInOutcome{false, SignInFailure::failed};
  }
  // A non-empty error ends the sign-in even if the callback also carries a code or tokens; an
  // empty one is passed over.
  if (const QString error = callbackValue(query, fragment, QStringLiteral("error")); !error.isEmpty()) {
    const QString description = callbackValue(query, fragment, QStringLiteral("error_description"));
    logWarning(lcAuth(), QStringLiteral("[Auth] Desktop OAuth: the provider refused the sign-in: ") + error +
                             (description.isEmpty() ? QString() : QStringLiteral(": ") + description));
    co_return SignInOutcome{false, SignInFailure::refusedByProvider};
  }
  // A code is looked for in the query only, and is preferred to tokens in the fragment when the
  // callback has both.
  const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
  if (query.hasQueryItem(QStringLiteral("code"))) {
    logLine(lcAuth(), QStringLiteral("[Auth] Desktop OAuth: exchanging code for session"));
    // A refusal thrown here is not caught in this method: it reaches desktopOAuth, which tells no
    // answer from a refused code.
    co_await client().auth().exchangeCodeForSession(code);
    co_return SignInOutcome{true, SignInFailure::none};
  }
  const QString refreshToken = fragment.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded);
  // Both tokens must be present for the fragment to count as a sign-in, though only the refresh
  // token is handed to the client to set up the session.
  if (fragment.hasQueryItem(QStringLiteral("access_token")) && fragment.hasQueryItem(QStringLiteral("refresh_token"))) {
    logLine(lcAuth(), QStringLiteral("[Auth] Desktop OAuth: setting session from fragment tokens"));
    co_await client().auth().setSession(refreshToken);
    co_return SignInOutcome{true, SignInFailure::none};
  }
  logLine(lcAuth(), QStringLiteral("[Auth] Desktop OAuth: no code or access_token in callback URL"));
  co_return SignInOutcome{false, SignInFailure::failed};
}

QJsonObject AuthRepository::desktopLoginRow(const QString& deviceId, const QString& userId, const QString& name) const {
  // One reading of the clock serves both last_renewed_at and created_at, so a new login shows them
  // equal. The upsert sends both, so signing in again on the same device restarts created_at too.
  const QString now = utcTimeText(nowUtc());
  return object({{kDeviceId, deviceId},
                 {kUserId, userId},
                 {QStringLiteral("login_method"), QStringLiteral("oauth")},
                 {QStringLiteral("login_expires_at"), utcTimeText(nowUtc().addSecs(kLoginLifetimeSeconds))},
                 {QStringLiteral("last_renewed_at"), now},
                 {QStringLiteral("created_at"), now},
                 {QStringLiteral("device_name"), name}});
}

// Leaves this device with a login of the given account. Rows of other accounts on the device are
// removed first; if that fails, the new row is not written. The two requests are separate, so a
// failed upsert answers false with the removal already done.
QCoro::Task<bool> AuthRepository::createDesktopLogin(QString deviceId, QString userId) {
  try {
    co_await client().from(kDesktopLogins).eq(kDeviceId, deviceId).neq(kUserId, userId).remove();
    QString name;
    // The name is only a label on the row, so a failure to get it is swallowed here instead of
    // ending the login; an empty name is replaced below.
    try {
      name = computerName_ ? computerName_() : QSysInfo::machineHostName();
    } catch (...) {
      name.clear();
    }
    if (name.isEmpty()) name = QStringLiteral("Unknown");
    const QJsonObject row = desktopLoginRow(deviceId, userId, name);
    co_await client().from(kDesktopLogins).upsert(row, userAndDevice());
    co_return true;
  } catch (...) {
    warnAuthFailure(QStringLiteral("[Auth] Create desktop login failed: "), std::current_exception());
    co_return false;
  }
}

// Moves the expiry of the current account's login on this device to a full lifetime from now. It
// updates and never inserts: createDesktopLogin must have written the row before.
QCoro::Task<std::optional<QDateTime>> AuthRepository::renewDesktopLogin(QString deviceId) {
  try {
    const auto user = currentUser();
    if (!user) co_return std::nullopt;
    // The clock is read once, so the stored expiry lies exactly kLoginLifetimeSeconds after the
    // stored renewal time.
    const QDateTime now = nowUtc();
    const QDateTime expiresAt = now.addSecs(kLoginLifetimeSeconds);
    QJsonObject values;
    values.insert(QStringLiteral("login_expires_at"), utcTimeText(expiresAt));
    values.insert(QStringLiteral("last_renewed_at"), utcTimeText(now));
    co_await client().from(kDesktopLogins).eq(kDeviceId, deviceId).eq(kUserId, user->id).update(values);
    // The time answered is the one computed above, not one read back from the backend.
    co_return expiresAt;
  } catch (...) {
    warnAuthFailure(QStringLiteral("[Auth] Renew desktop login failed: "), std::current_exception());
    co_return std::nullopt;
  }
}

QCoro::Task<Result<PairingCodeEntity>> AuthRepository::createPairingCode(QString deviceId) {
  const auto user = currentUser();
  // Being signed out is an expected case: it gets its own message, with no exception attached and
  // nothing logged.
  if (!user) co_return Result<PairingCodeEntity>::failure(QStringLiteral("로그인이 필요합니다"));
  try {
    const QJsonObject params = pairingParams(deviceId, user->id);
    const QJsonValue answer = co_await client().rpc(QStringLiteral("generate_pairing_code"), params);
    const QJsonArray rows = answer.toArray();
    // toArray gives an empty array for an answer that is not one, so this test also catches a null
    // or a bare object. Only the first row is used.
    if (rows.isEmpty() || !rows.first().isObject()) throw AppException(QStringLiteral("no pairing code in the answer"));
    const QJsonObject row = rows.first().toObject();
    // The expiry is turned into local time here, as PairingCodeEntity promises; a missing or
    // unreadable column throws and becomes the failure below.
    PairingCodeEntity entity{requireText(row, QStringLiteral("out_code")),
                             requireTime(row, QStringLiteral("out_expires_at")).toLocalTime()};
    co_return Result<PairingCodeEntity>::success(std::move(entity));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    warnAuthFailure(QStringLiteral("[Auth] Create pairing code failed: "), error);
    co_return Result<PairingCodeEntity>::failure(QStringLiteral("페어링 코드 생성에 실패했습니다: ") + errorText(error),
                                                 error);
  }
}

// An empty answer stands both for a code without a row and for a failed request; only the log
// tells them apart, so a caller that polls should not take one empty answer as the code's end.
QCoro::Task<std::optional<QJsonObject>> AuthRepository::checkPairingCodeStatus(QString code) {
  try {
    co_return co_await client()
        .from(QStringLiteral("pairing_codes"))
        .select(QStringLiteral("status, approved_by"))
        .eq(QStringLiteral("code"), code)
        .maybeSingle();
  } catch (...) {
    warnAuthFailure(QStringLiteral("[Auth] Check pairing code status failed: "), std::current_exception());
    co_return std::nullopt;
  }
}

// Answers the device's active, unexpired session. Null covers no row, an expired one, a row that
// cannot be read and a failed request alike.
QCoro::Task<std::shared_ptr<const DesktopSessionEntity>> AuthRepository::getDesktopSession(QString deviceId) {
  try {
    const auto row =
        co_await client().from(kDesktopSessions).select().eq(kDeviceId, deviceId).eq(kIsActive, true).maybeSingle();
    if (!row) co_return std::shared_ptr<const DesktopSessionEntity>();
    auto session = sessionFromRow(*row);
    // A row can still be flagged active after its time has run out, so expiry is judged here by
    // this machine's clock and the flag is then cleared in the backend. If that update fails, the
    // catch below still answers null.
    if (session->isExpired(clock_())) {
      co_await client().from(kDesktopSessions).eq(kDeviceId, deviceId).update(inactive());
      co_return std::shared_ptr<const DesktopSessionEntity>();
    }
    co_return session;
  } catch (...) {
    warnAuthFailure(QStringLiteral("[Auth] Get desktop session failed: "), std::current_exception());
    co_return std::shared_ptr<const DesktopSessionEntity>();
  }
}

QCoro::Task<std::shared_ptr<const DesktopSessionEntity>> AuthRepository::activateDesktopSession(QString deviceId) {
  try {
    const QJsonObject params = pairingParams(deviceId, {});
    co_await client().rpc(QStringLiteral("grant_sync_session"), params);
    // The session is read back from its table rather than taken from the call's answer, so it
    // passes the same checks as any other; when the grant throws, nothing is read.
    co_return co_await getDesktopSession(deviceId);
  } catch (...) {
    warnAuthFailure(QStringLiteral("[Auth] Activate desktop session failed: "), std::current_exception());
    co_return std::shared_ptr<const DesktopSessionEntity>();
  }
}

// Ends the device's session without reporting back: a failure is only logged, so a caller cannot
// take its return as proof that the flag was cleared.
QCoro::Task<> AuthRepository::deactivateDesktopSession(QString deviceId) {
  try {
    co_await client().from(kDesktopSessions).eq(kDeviceId, deviceId).update(inactive());
  } catch (...) {
    warnAuthFailure(QStringLiteral("[Auth] Deactivate desktop session failed: "), std::current_exception());
  }
}

// Clears the account's rows and then ends the session. The cleanup must come first, while the
// session and the user's id it filters by are still there. Each cleanup has its own try block, so
// one that fails stops neither the others nor the sign-out; only an error outside them makes the
// result a failure.
QCoro::Task<Result<Unit>> AuthRepository::signOut() {
  try {
    if (const auto user = currentUser()) {
      try {
        // Filtered by account alone, so the sync sessions of all the user's devices end, and so do
        // the logins removed next; the last cleanup removes only this device's row.
        co_await client().from(kDesktopSessions).eq(kUserId, user->id).update(inactive());
      } catch (...) {
        warnAuthFailure(QStringLiteral("[Auth] Desktop sessions cleanup failed: "), std::current_exception());
      }
      try {
        co_await client().from(kDesktopLogins).eq(kUserId, user->id).remove();
      } catch (...) {
        warnAuthFailure(QStringLiteral("[Auth] Desktop logins cleanup failed: "), std::current_exception());
      }
      try {
        // The device id is read inside the try block, so a failure to get it costs only this
        // cleanup.
        const QString deviceId = deviceId_ ? deviceId_() : QString();
        co_await client().from(kUserDevices).eq(kUserId, user->id).eq(kDeviceId, deviceId).remove();
      } catch (...) {
        warnAuthFailure(QStringLiteral("[Auth] User devices cleanup failed: "), std::current_exception());
      }
    }
    co_await client().auth().signOut();
    co_return Result<Unit>::success(Unit{});
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    warnAuthFailure(QStringLiteral("[Auth] Sign out failed: "), error);
    co_return Result<Unit>::failure(QStringLiteral("로그아웃에 실패했습니다: ") + errorText(error), error);
  }
}

// Records the current account's use of the device; calling it again renews last_seen_at on the
// same row. Without a user it returns without sending or logging anything.
QCoro::Task<> AuthRepository::registerMobileDevice(QString deviceId) {
  try {
    const auto user = currentUser();
    if (!user) co_return;
    const QJsonObject row = object({{kUserId, user->id},
                                    {kDeviceId, deviceId},
                                    {QStringLiteral("platform"), QStringLiteral("android")},
                                    {QStringLiteral("last_seen_at"), utcTimeText(nowUtc())}});
    co_await client().from(kUserDevices).upsert(row, userAndDevice());
  } catch (...) {
    warnAuthFailure(QStringLiteral("[Auth] Register mobile device failed: "), std::current_exception());
  }
}

std::optional<AuthUser> AuthRepository::currentUser() const {
  // The client is tested here instead of through client(), so that a client that is gone reads as
  // nobody signed in and does not throw.
  if (!client_) return std::nullopt;
  return client_->auth().currentUser();
}

std::optional<AccountEntity> AuthRepository::currentAccount() const {
  const auto user = currentUser();
  if (!user) return std::nullopt;
  // Takes the first of two metadata keys that holds text. An absent key or a null moves on to the
  // second, so a null full_name beside the name "N" gives "N"; an empty text counts as found.
  const auto firstText = [&](const char* a, const char* b) -> std::optional<QString> {
    for (const char* key : {a, b}) {
      const QJsonValue value = user->userMetadata.value(QLatin1String(key));
      if (value.isString()) return value.toString();
    }
    return std::nullopt;
  };
  AccountEntity account;
  account.email = user->email;
  account.name = firstText("full_name", "name");
  account.avatarUrl = firstText("avatar_url", "picture");
  // An account whose metadata names no provider is taken as Google, and authProviderFromString
  // does the same for a name it does not know.
  account.provider =
      authProviderFromString(user->appMetadata.value(QStringLiteral("provider")).toString(QStringLiteral("google")));
  return account;
}

void AuthRepository::onAuthStateChange(const QObject* context, std::function<void(const AuthState&)> listener) const {
  // Nothing is caught here: a client that is gone throws to whoever registers the listener.
  client().auth().onAuthStateChange(context, std::move(listener));
}

const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider{
    "authRepositoryProvider", [](Ref& ref) {
      const std::shared_ptr<BackendClient> client = ref.watch(backendClientProvider);
      const std::shared_ptr<DeviceIdService> devices = ref.watch(deviceIdServiceProvider);
      AuthRepository::Dependencies dependencies;
      // Only a bare pointer is handed over, so the repository does not keep the client alive. The
      // device service differs: the lambda below holds a share of it for as long as the repository
      // keeps the lambda.
      dependencies.client = client.get();
      dependencies.signInWindow = ref.watch(signInWindowProvider);
      dependencies.deviceId = [devices] { return devices->getDeviceId(); };
      dependencies.clock = ref.read(clockProvider);
      return std::make_shared<AuthRepository>(std::move(dependencies));
    }};

}  // namespace brumelo
