/*
 * Runs an HTTP server on the loopback address that answers sign-in, table, RPC and function
 * requests from memory. handleRequest turns each request into a DoubleCall, logs it, and looks for
 * a queued fault that may refuse, delay, hold or cut it; otherwise dispatch checks the key and
 * picks the route. checkKey puts the token's user into the call, and the owner rule of the tables
 * and the registered handlers rely on it. Held requests and answers wait in held_ until
 * releaseHeld or cutHeld. Call start() before url(), and keep an event loop running.
 */
#include "backend_double.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <utility>
#include <QUuid>
#include <stdexcept>

namespace brumelo {
namespace {

// Id128 writes a UUID as 32 hex digits without braces or dashes, so an "at-" token is 35
// characters long.
QString randomToken(const char* prefix) {
  return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128);
}

QString methodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get:
      return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
      return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put:
      return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Patch:
      return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Delete:
      return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head:
      return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
      return QStringLiteral("OPTIONS");
    default:
      return QStringLiteral("OTHER");
  }
}

// Statuses not listed, such as 403 and 405, go out with the word "Status"; HTTP clients act on the
// number, not on the phrase.
QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 406:
      return "Not Acceptable";
    case 409:
      return "Conflict";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// An error of the authentication server: {"code", "error_code", "msg"}.
DoubleReply authError(int status, const QString& errorCode, const QString& message) {
  return DoubleReply::json(QJsonObject{{"code", status}, {"error_code", errorCode}, {"msg", message}}, status);
}

DoubleReply restError(const DoubleError& error) { return DoubleReply::json(error.toJson(), error.status); }

// The S256 challenge of PKCE: the SHA-256 of the verifier in URL-safe base64 without padding, so
// 32 bytes become 43 characters. With padding left on, it would not equal the challenge a client
// sends.
QString challengeOf(const QString& verifier) {
  return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace

BackendDouble::BackendDouble(QObject* parent) : QAbstractHttpServer(parent) {}

BackendDouble::~BackendDouble() = default;

quint16 BackendDouble::start(quint16 port) {
  // Port 0 lets the system pick a free port. listen() returns the port really used, or 0 on
  // failure, so the result is what must be kept.
  port_ = listen(QHostAddress::LocalHost, port);
  if (port_ == 0) throw std::runtime_error("backend double: cannot listen on 127.0.0.1");
  return port_;
}

QUrl BackendDouble::url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }

// Token expiry is both set and checked through this, so moving the test clock ages tokens without
// waiting.
QDateTime BackendDouble::now() const { return clock_ ? clock_() : QDateTime::currentDateTimeUtc(); }

// --- Users and tokens ---

void BackendDouble::addUser(User user) {
  if (!user.appMetadata.contains("provider")) user.appMetadata.insert("provider", "google");
  // The first user added becomes the one authorize() signs in, unless one is set already. The id
  // has to be read before the move on the next line.
  if (signInUser_.isEmpty()) signInUser_ = user.id;
  users_ << std::move(user);
}

// Ties the code to the user and the PKCE challenge until token() redeems it. With an empty
// challenge, token() asks for no matching verifier.
QString BackendDouble::issueAuthCode(const QString& userId, const QString& codeChallenge) {
  const QString code = randomToken("code-");
  authCodes_.insert(code, AuthCode{userId, codeChallenge});
  return code;
}

BackendDouble::Tokens BackendDouble::issueTokens(const QString& userId) {
  // Both tokens carry one session id, by which logout with scope=local finds the pair.
  const QString sessionId = randomToken("");
  Tokens tokens{randomToken("at-"), randomToken("rt-"), now().addSecs(tokenLifetimeSeconds_)};
  accessTokens_.insert(tokens.accessToken, AccessToken{userId, sessionId, tokens.expiresAt});
  // The last field marks the token as used; token() sets it at the first refresh.
  refreshTokens_.insert(tokens.refreshToken, RefreshToken{userId, sessionId, false});
  return tokens;
}

// Access tokens already handed out go on working until they expire; it is the next refresh that
// fails, with refresh_token_not_found.
void BackendDouble::revokeRefreshTokens(const QString& userId) {
  for (auto it = refreshTokens_.begin(); it != refreshTokens_.end();) {
    it = it->userId == userId ? refreshTokens_.erase(it) : std::next(it);
  }
}

bool BackendDouble::isAccessTokenLive(const QString& token) const {
  const auto it = accessTokens_.find(token);
  // The end is exclusive: a token issued at 10:00:00 for 3600 seconds is no longer live at
  // 11:00:00. A revoked token is gone from the map and counts as not live.
  return it != accessTokens_.end() && now() < it->expiresAt;
}

QJsonObject BackendDouble::userJson(const User& user) const {
  QJsonObject appMetadata = user.appMetadata;
  // Derives the list from the single provider, so "google" gives ["google"]. It works on a copy,
  // and the stored user stays as it was added.
  if (!appMetadata.contains("providers")) appMetadata.insert("providers", QJsonArray{appMetadata.value("provider")});
  return QJsonObject{{"id", user.id},
                     {"aud", "authenticated"},
                     {"role", "authenticated"},
                     {"email", user.email},
                     {"app_metadata", appMetadata},
                     {"user_metadata", user.userMetadata},
                     {"created_at", "2025-01-01T00:00:00Z"}};
}

QJsonObject BackendDouble::sessionJson(const Tokens& tokens, const QString& userId) const {
  // Stays an empty object when no user has this id; the tokens are still returned.
  QJsonObject user;
  for (const User& u : users_) {
    if (u.id == userId) user = userJson(u);
  }
  // expires_in is a duration in seconds, expires_at the moment itself in seconds since 1970.
  return QJsonObject{
      {"access_token", tokens.accessToken},   {"token_type", "bearer"},
      {"expires_in", tokenLifetimeSeconds_},  {"expires_at", double(tokens.expiresAt.toSecsSinceEpoch())},
      {"refresh_token", tokens.refreshToken}, {"user", user}};
}

// --- Tables, handlers, faults ---

void BackendDouble::defineTable(const QString& name, DoubleTableShape shape) {
  // Defining a name again replaces the table and drops its rows, so define before seeding.
  tables_.insert_or_assign(name, DoubleTable(std::move(shape)));
}

void BackendDouble::seedTable(const QString& name, const QJsonArray& rows) {
  auto it = tables_.find(name);
  // A name not defined before gets a table of the default shape, so simple tables can be seeded
  // straight away.
  if (it == tables_.end()) it = tables_.emplace(name, DoubleTable()).first;
  QList<QJsonObject> objects;
  for (const QJsonValue& row : rows) objects << row.toObject();
  // Merge lets a row be seeded again under the same key without a conflict.
  it->second.insert(objects, DoubleTable::Conflict::Merge, {});
}

// Returns the rows of every owner, without the filter HTTP requests get. An unknown table gives an
// empty list, just as an empty one does.
QJsonArray BackendDouble::tableRows(const QString& name) const {
  QJsonArray out;
  const auto it = tables_.find(name);
  if (it == tables_.end()) return out;
  for (const QJsonObject& row : it->second.rows()) out.append(row);
  return out;
}

// Points at the stored table, not a copy, so a change made through it shows in the next request.
// Null when the name is not defined.
DoubleTable* BackendDouble::findTable(const QString& name) {
  const auto it = tables_.find(name);
  return it == tables_.end() ? nullptr : &it->second;
}

void BackendDouble::onRead(const QString& table, std::function<void(const DoubleCall&)> hook) {
  // One hook per table: a second call replaces the first. table() runs the hook before selecting,
  // so what it writes is part of the same reply.
  readHooks_.insert(table, std::move(hook));
}

void BackendDouble::registerRpc(const QString& name, Handler handler) { rpcs_.insert(name, std::move(handler)); }

void BackendDouble::registerFunction(const QString& name, Handler handler) {
  functions_.insert(name, std::move(handler));
}

void BackendDouble::failNext(const QString& pathPrefix, int status, const QJsonValue& body, int times) {
  // The values are kind, path prefix, remaining uses, status, body, milliseconds, reply and
  // method. The method is left out where the fault suits every request.
  faults_ << Fault{Fault::Kind::Status, pathPrefix, times, status, body, 0, {}};
}

void BackendDouble::delayNext(const QString& pathPrefix, int milliseconds, int times) {
  // Delays the reply alone; the request itself is carried out on arrival.
  faults_ << Fault{Fault::Kind::Delay, pathPrefix, times, 0, {}, milliseconds, {}};
}

void BackendDouble::dropNext(const QString& pathPrefix, int times) {
  // The request is logged but not carried out, and its connection is cut.
  faults_ << Fault{Fault::Kind::Drop, pathPrefix, times, 0, {}, 0, {}};
}

void BackendDouble::holdNext(const QString& pathPrefix, int times) {
  // Status 0 makes this hold an answer: the request is carried out now and its reply waits for
  // releaseHeld.
  faults_ << Fault{Fault::Kind::Hold, pathPrefix, times, 0, {}, 0, {}};
}

void BackendDouble::holdRefusalNext(const QString& pathPrefix, int status, int times) {
  // Same kind as holdNext, but a status above 0 means that nothing is carried out and the waiting
  // reply is an error.
  faults_ << Fault{Fault::Kind::Hold, pathPrefix, times, status, {}, 0, {}};
}

void BackendDouble::failReadsNext(const QString& pathPrefix, int status, int times) {
  faults_ << Fault{Fault::Kind::Status, pathPrefix, times, status, {}, 0, {}, QStringLiteral("GET")};
}

void BackendDouble::failWritesNext(const QString& pathPrefix, int status, int times) {
  // The "!" turns the method test in takeFault round, so everything but GET matches.
  faults_ << Fault{Fault::Kind::Status, pathPrefix, times, status, {}, 0, {}, QStringLiteral("!GET")};
}

void BackendDouble::holdRequestNext(const QString& pathPrefix, int times, const QString& method) {
  // Keeps the request itself: tables and tokens stay untouched until releaseHeld carries it out,
  // while the client goes on waiting.
  faults_ << Fault{Fault::Kind::HoldRequest, pathPrefix, times, 0, {}, 0, {}, method};
}

void BackendDouble::landLateNext(const QString& pathPrefix, int times, const QString& method) {
  // Cuts the client off at once but keeps the request, so that releaseHeld can carry out a write
  // the client already takes for failed.
  faults_ << Fault{Fault::Kind::LandLate, pathPrefix, times, 0, {}, 0, {}, method};
}

void BackendDouble::trickleNext(const QString& pathPrefix, int intervalMs, int times, const QString& method) {
  // The delay field holds the pause between two bytes here.
  faults_ << Fault{Fault::Kind::Trickle, pathPrefix, times, 0, {}, intervalMs, {}, method};
}

// Lets matching held entries go in the order they arrived and returns how many there were,
// including those whose client is no longer waiting.
int BackendDouble::releaseHeld(const QString& pathPrefix) {
  QList<Held> released;
  for (qsizetype i = 0; i < held_.size();) {
    if (held_[i].call.path.startsWith(pathPrefix)) {
      // Entries leave held_ before any is carried out, so the list is not being walked while
      // dispatch runs hooks and handlers. After takeAt the next entry sits at the same index,
      // hence no step forward.
      released.append(held_.takeAt(i));
    } else {
      ++i;
    }
  }
  for (Held& held : released) {
    // A request held whole is carried out now, even when its client has gone. Its token is checked
    // now too, so one that expired in the meantime is refused.
    if (held.whole) held.reply = dispatch(held.call);
    if (held.awaited()) writeReply(held.socket, held.reply);
  }
  return static_cast<int>(released.size());
}

// Ends the connections of matching held entries and returns how many clients were still waiting.
// Requests not carried out yet stay in the list for a later releaseHeld; finished answers are
// dropped, as nobody is left to read them.
int BackendDouble::cutHeld(const QString& pathPrefix) {
  int cut = 0;
  for (qsizetype i = 0; i < held_.size();) {
    Held& held = held_[i];
    if (!held.call.path.startsWith(pathPrefix)) {
      ++i;
      continue;
    }
    if (held.awaited()) {
      cutOff(held.socket);
      ++cut;
    }
    // Must follow cutOff, which still needs the socket. Without it a later releaseHeld would have
    // a client to write to that was already cut off.
    held.socket.clear();
    if (held.whole) {
      ++i;
    } else {
      held_.removeAt(i);
    }
  }
  return cut;
}

// Everything but GET counts as a write here. Both requests held whole and answers held back are
// included, as long as a client waits.
int BackendDouble::heldWritesWaiting() const {
  const QList<DoubleCall> awaited = heldAwaited();
  return static_cast<int>(
      std::count_if(awaited.begin(), awaited.end(), [](const DoubleCall& call) { return call.method != QLatin1String("GET"); }));
}

QList<DoubleCall> BackendDouble::heldAwaited() const {
  QList<DoubleCall> calls;
  for (const Held& held : held_) {
    if (held.awaited()) calls.append(held.call);
  }
  return calls;
}

// Answers whose request has already been dealt with and whose client still waits.
QList<DoubleCall> BackendDouble::heldAnswers() const {
  QList<DoubleCall> calls;
  for (const Held& held : held_) {
    if (!held.whole && held.awaited()) calls.append(held.call);
  }
  return calls;
}

// Requests still to be carried out, including those whose client was cut off by landLateNext or
// cutHeld.
QList<DoubleCall> BackendDouble::heldRequests() const {
  QList<DoubleCall> calls;
  for (const Held& held : held_) {
    if (held.whole) calls.append(held.call);
  }
  return calls;
}

// The given reply goes out in place of the route's own, so no table, token or handler is touched.
void BackendDouble::replyNext(const QString& pathPrefix, const DoubleReply& reply, int times) {
  faults_ << Fault{Fault::Kind::Reply, pathPrefix, times, 0, {}, 0, reply};
}

// Finds the oldest queued fault that fits the path prefix and the method. Faults that do not fit
// are passed over and keep their place and their remaining uses.
std::optional<BackendDouble::Fault> BackendDouble::takeFault(const QString& path, const QString& method) {
  for (int i = 0; i < faults_.size(); ++i) {
    if (!path.startsWith(faults_[i].pathPrefix)) continue;
    // "!GET": any request but a read.
    const QString& only = faults_[i].method;
    // With "!GET", a GET is skipped and a POST gets the fault; with "GET" it is the other way
    // round.
    if (!only.isEmpty() && (only.startsWith(QLatin1Char('!')) ? only.mid(1) == method : only != method)) continue;
    // Copied first, since the entry may be removed on the next line. A fault queued with 3 uses
    // serves three matching requests and is gone after the third.
    Fault fault = faults_[i];
    if (--faults_[i].remaining <= 0) faults_.removeAt(i);
    return fault;
  }
  return std::nullopt;
}

// Compares the whole path, without the query, where faults go by prefix. Requests that met a fault
// count too, as they are logged before it is looked up.
int BackendDouble::requestCount(const QString& path) const {
  int n = 0;
  for (const DoubleCall& call : requests_) n += call.path == path ? 1 : 0;
  return n;
}

// --- HTTP ---

bool BackendDouble::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  DoubleCall call;
  call.method = methodName(request.method());
  call.path = request.url().path(QUrl::FullyDecoded);
  call.query = request.query().queryItems(QUrl::FullyDecoded);
  // HTTP header names ignore case, so they are stored in lower case; lookups such as
  // header("apikey") must use lower case as well.
  for (const auto& [name, value] : request.headers()) call.headers.insert(name.toLower(), value);
  call.body = request.body();
  // A body that does not parse is not refused here: call.body keeps the bytes, and the route
  // decides what to answer.
  if (!call.body.isEmpty()) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(call.body, &error);
    if (error.error == QJsonParseError::NoError)
      call.json = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
  }
  // Logged before the fault lookup, so dropped and held requests appear in the log as well.
  requests_ << call;

  const std::optional<Fault> fault = takeFault(call.path, call.method);
  if (fault && (fault->kind == Fault::Kind::Drop || fault->kind == Fault::Kind::LandLate)) {
    // The entry has no socket, since its client is cut off next; the final true marks a request
    // still to be carried out.
    if (fault->kind == Fault::Kind::LandLate) held_.append({QPointer<QTcpSocket>(), {}, call, true});
    cutOff(socket);
    return true;
  }
  if (fault && fault->kind == Fault::Kind::Trickle) {
    // Promises a million bytes and then sends one space at each tick; at 100 ms apart that would
    // take over 27 hours. Data keeps arriving, so a limit on silence does not end the transfer but
    // a limit on its total time does.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000\r\n\r\n");
    // The socket owns the timer, so the ticks end when the socket is deleted.
    auto* trickle = new QTimer(socket);
    QObject::connect(trickle, &QTimer::timeout, socket, [socket, trickle] {
      if (socket->state() == QAbstractSocket::ConnectedState)
        socket->write(" ");
      else
        trickle->stop();
    });
    trickle->start(fault->delayMs);
    return true;
  }
  if (fault && fault->kind == Fault::Kind::HoldRequest) {
    // Kept before dispatch, so nothing has changed on the server yet.
    held_.append({QPointer<QTcpSocket>(socket), {}, call, true});
    return true;
  }
  DoubleReply reply;
  // These two answer without dispatch, so a refused write leaves the tables as they were.
  if (fault && (fault->kind == Fault::Kind::Status || (fault->kind == Fault::Kind::Hold && fault->status > 0))) {
    reply = DoubleReply::json(fault->body.isUndefined() || fault->body.isNull()
                                  ? QJsonValue(QJsonObject{{"message", "Injected failure"}})
                                  : fault->body,
                              fault->status);
  } else if (fault && fault->kind == Fault::Kind::Reply) {
    reply = fault->reply;
  } else {
    reply = dispatch(call);
  }
  if (fault && fault->kind == Fault::Kind::Hold) {
    // The final false says the reply is finished and releaseHeld has only to send it.
    held_.append({QPointer<QTcpSocket>(socket), reply, call, false});
  } else if (fault && fault->kind == Fault::Kind::Delay) {
    // The client may hang up during the delay and its socket be deleted; the guard then turns null
    // and the reply is discarded.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(fault->delayMs, this, [guard, reply] {
      if (guard && guard->state() == QAbstractSocket::ConnectedState) writeReply(guard, reply);
    });
  } else {
    writeReply(socket, reply);
  }
  // Tells Qt the request was taken. Unknown paths count as well, as dispatch has its own 404 for
  // them.
  return true;
}

void BackendDouble::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
  writeReply(socket, DoubleReply::json(QJsonObject{{"message", "no route"}}, 404));
}

void BackendDouble::cutOff(QTcpSocket* socket) {
  // The connection ends in the middle of a reply, so the client cannot quietly send the request
  // again as it does when a kept-alive connection closes before any answer.
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{\"cut");
  // Waits for the next pass of the event loop; disconnectFromHost then sends what is still
  // buffered before closing. The client gets 5 of the 1000 promised bytes and sees a broken reply.
  QTimer::singleShot(0, socket, [socket] { socket->disconnectFromHost(); });
}

void BackendDouble::writeReply(QTcpSocket* socket, const DoubleReply& reply) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
  if (!reply.body.isEmpty() && !reply.contentType.isEmpty()) out += "Content-Type: " + reply.contentType + "\r\n";
  // Sent for an empty body too, as 0: on a connection that stays open, the length tells the client
  // where the reply ends.
  out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
  for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
  out += "\r\n" + reply.body;
  socket->write(out);
}

// Returns a refusal, or nothing when the request may go on. For a live access token it also sets
// call.userId, which the tables and handlers take as the signed-in user.
std::optional<DoubleReply> BackendDouble::checkKey(DoubleCall& call) const {
  if (call.header("apikey") != key_.toUtf8()) {
    return DoubleReply::json(QJsonObject{{"message", "Invalid API key"}}, 401);
  }
  const QByteArray authorization = call.header("authorization");
  // With no authorization, or with the key itself as bearer, the request goes on with an empty
  // userId, which means nobody is signed in.
  if (authorization.isEmpty()) return std::nullopt;
  if (!authorization.startsWith("Bearer ")) {
    return DoubleReply::json(QJsonObject{{"message", "Invalid authorization header"}}, 401);
  }
  const QString bearer = QString::fromUtf8(authorization.mid(7));
  if (bearer == key_) return std::nullopt;
  // Unknown and revoked tokens get the same answer as expired ones, so a client has to refresh or
  // sign in again in each case.
  if (!isAccessTokenLive(bearer)) {
    return DoubleReply::json(QJsonObject{{"code", "PGRST301"}, {"message", "JWT expired"}}, 401);
  }
  call.userId = accessTokens_.value(bearer).userId;
  return std::nullopt;
}

DoubleReply BackendDouble::dispatch(DoubleCall& call) {
  const QString& path = call.path;
  // Comes before the key check because a browser opens this address as a plain page and sends no
  // apikey header.
  if (path == "/auth/v1/authorize" && call.method == "GET") return authorize(call);
  if (auto refused = checkKey(call)) return *refused;
  if (path == "/auth/v1/token" && call.method == "POST") return token(call);
  if (path == "/auth/v1/user" && call.method == "GET") return user(call);
  if (path == "/auth/v1/logout" && call.method == "POST") return logout(call);
  static const QString rpcPrefix = QStringLiteral("/rest/v1/rpc/");
  static const QString restPrefix = QStringLiteral("/rest/v1/");
  static const QString functionPrefix = QStringLiteral("/functions/v1/");
  // Must be tested before the table route, whose prefix "/rest/v1/" also begins RPC paths.
  if (path.startsWith(rpcPrefix) && call.method == "POST") {
    return handler(rpcs_, call, path.mid(rpcPrefix.size()), true);
  }
  // A table name has no slash, so a GET on "/rest/v1/rpc/name" is not taken for a table and ends
  // in the 404 below.
  if (path.startsWith(restPrefix) && !path.mid(restPrefix.size()).contains('/')) {
    return table(call, path.mid(restPrefix.size()));
  }
  if (path.startsWith(functionPrefix)) return handler(functions_, call, path.mid(functionPrefix.size()), false);
  return DoubleReply::json(QJsonObject{{"message", "no route"}}, 404);
}

// Signs in signInUser_ without asking and redirects straight back, with a code or with tokens
// depending on the callback mode.
DoubleReply BackendDouble::authorize(const DoubleCall& call) {
  if (call.queryValue("provider").isEmpty()) {
    return authError(400, "validation_failed", "Unsupported provider: provider is required");
  }
  if (signInUser_.isEmpty()) return authError(400, "user_not_found", "No user to sign in");
  const QUrl redirectTo(call.queryValue("redirect_to"));
  // redirect_to is followed only with the app's own scheme; a missing or other address falls back
  // to the configured callback.
  QUrl target = redirectTo.scheme() == "brumelo" ? redirectTo : callbackUrl_;
  // When asked to, the client's state comes back beside the answer: in the query with a code, in
  // the fragment with tokens.
  const QString state = echoState_ ? call.queryValue("state") : QString();
  if (callbackMode_ == CallbackMode::Code) {
    // Starts from the query the target already has, so its own parameters are kept.
    QUrlQuery query(target);
    query.addQueryItem("code", issueAuthCode(signInUser_, call.queryValue("code_challenge")));
    if (!state.isEmpty()) query.addQueryItem("state", state);
    target.setQuery(query);
  } else {
    const Tokens tokens = issueTokens(signInUser_);
    QUrlQuery fragment;
    fragment.addQueryItem("access_token", tokens.accessToken);
    fragment.addQueryItem("refresh_token", tokens.refreshToken);
    fragment.addQueryItem("expires_in", QString::number(tokenLifetimeSeconds_));
    fragment.addQueryItem("token_type", "bearer");
    if (!state.isEmpty()) fragment.addQueryItem("state", state);
    // The text is percent-encoded already, which is the form StrictMode expects.
    target.setFragment(fragment.toString(QUrl::FullyEncoded), QUrl::StrictMode);
  }
  return DoubleReply::redirect(target);
}

// Trades a sign-in code or a refresh token for a new pair of tokens. Both grants end in
// issueTokens, so every refresh also gives a new refresh token that the client must store.
DoubleReply BackendDouble::token(const DoubleCall& call) {
  const QString grant = call.queryValue("grant_type");
  const QJsonObject body = call.json.toObject();
  QString userId;
  if (grant == "pkce") {
    const QString code = body.value("auth_code").toString();
    const auto it = authCodes_.find(code);
    if (code.isEmpty() || it == authCodes_.end()) {
      return authError(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
    }
    const AuthCode flow = *it;
    // Erased before the verifier is checked, so a code works once and a wrong verifier uses it up
    // too. The copy above keeps the user and the challenge.
    authCodes_.erase(it);
    if (!flow.challenge.isEmpty() && challengeOf(body.value("code_verifier").toString()) != flow.challenge) {
      return authError(400, "bad_code_verifier", "code challenge does not match previously saved code verifier");
    }
    userId = flow.userId;
  } else if (grant == "refresh_token") {
    const auto it = refreshTokens_.find(body.value("refresh_token").toString());
    if (it == refreshTokens_.end()) {
      return authError(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    }
    // Used tokens stay in the map so that a second use can be told apart from a token that never
    // existed or was revoked.
    if (it->used) {
      return authError(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    }
    it->used = true;
    userId = it->userId;
  } else {
    return authError(400, "unsupported_grant_type", "unsupported_grant_type");
  }
  return DoubleReply::json(sessionJson(issueTokens(userId), userId));
}

// A request with the key alone has no user and gets 401, as does a token whose user was not added.
DoubleReply BackendDouble::user(const DoubleCall& call) const {
  for (const User& u : users_) {
    if (!call.userId.isEmpty() && u.id == call.userId) return DoubleReply::json(userJson(u));
  }
  return authError(401, "no_authorization", "This endpoint requires a Bearer token");
}

DoubleReply BackendDouble::logout(const DoubleCall& call) {
  if (call.userId.isEmpty()) return authError(401, "no_authorization", "This endpoint requires a Bearer token");
  const QString bearer = QString::fromUtf8(call.header("authorization").mid(7));
  // Read before the loops below erase the token it is looked up by.
  const QString sessionId = accessTokens_.value(bearer).sessionId;
  // Without a scope, or with one other than "local", all sessions of the user end; "local" ends
  // just the one this access token belongs to.
  const bool global = call.queryValue("scope") != "local";
  auto revoked = [&](const QString& user, const QString& session) {
    return user == call.userId && (global || session == sessionId);
  };
  for (auto it = accessTokens_.begin(); it != accessTokens_.end();) {
    it = revoked(it->userId, it->sessionId) ? accessTokens_.erase(it) : std::next(it);
  }
  for (auto it = refreshTokens_.begin(); it != refreshTokens_.end();) {
    it = revoked(it->userId, it->sessionId) ? refreshTokens_.erase(it) : std::next(it);
  }
  return DoubleReply::empty(204);
}

// Serves one table request: parse the query, apply the owner rule, run the operation, then shape
// the reply by the Prefer and Accept headers.
DoubleReply BackendDouble::table(const DoubleCall& call, const QString& name) {
  DoubleQuery query;
  if (auto error = DoubleQuery::parse(call.query, call.header("range"), query)) return restError(*error);
  const auto found = tables_.find(name);
  if (found == tables_.end()) {
    return restError({404, "42P01", "relation \"public." + name + "\" does not exist", {}});
  }
  DoubleTable& table = found->second;
  if (const QString owner = table.shape().ownerColumn; !owner.isEmpty()) {
    // Added to the client's own filters, so on an owned table these can narrow the user's rows but
    // not reach beyond them.
    query.filters << DoubleQuery::Filter{owner, "eq", call.userId};
    // A single object is wrapped in a list, so one loop checks both forms. One row with another
    // owner refuses the whole insert before anything is written.
    const QJsonArray sent = call.json.isArray() ? call.json.toArray() : QJsonArray{call.json};
    for (const QJsonValue& row : sent) {
      if (call.method == "POST" && (call.userId.isEmpty() || row.toObject().value(owner).toString() != call.userId)) {
        return restError({403, "42501", "new row violates row-level security policy for table \"" + name + "\"", {}});
      }
    }
  }
  const QString prefer = QString::fromUtf8(call.header("prefer"));
  const bool representation = prefer.contains("return=representation");
  const bool wantsObject = call.header("accept").contains("application/vnd.pgrst.object+json");

  DoubleOutcome outcome;
  int successStatus = 200;
  if (call.method == "GET") {
    // Runs before the select, so rows the hook adds or changes are in this very reply.
    if (const auto hook = readHooks_.find(name); hook != readHooks_.end()) hook.value()(call);
    if (!wantsObject) return DoubleReply::text(table.selectJson(query), 200, "application/json");
    outcome = table.select(query);
  } else if (call.method == "POST") {
    QList<QJsonObject> rows;
    if (call.json.isObject())
      rows << call.json.toObject();
    else if (call.json.isArray()) {
      for (const QJsonValue& row : call.json.toArray()) {
        if (!row.isObject()) return restError({400, "PGRST102", "All object keys must match", {}});
        rows << row.toObject();
      }
    } else {
      return restError({400, "PGRST102", "Empty or invalid json", {}});
    }
    // Without a resolution in the Prefer header, a duplicate key is an error.
    const auto conflict = prefer.contains("resolution=merge-duplicates")    ? DoubleTable::Conflict::Merge
                          : prefer.contains("resolution=ignore-duplicates") ? DoubleTable::Conflict::Ignore
                                                                            : DoubleTable::Conflict::Fail;
    outcome = table.insert(rows, conflict, query.onConflict);
    successStatus = 201;
  } else if (call.method == "PATCH") {
    if (!call.json.isObject()) return restError({400, "PGRST102", "Empty or invalid json", {}});
    outcome = table.update(query, call.json.toObject());
    successStatus = representation ? 200 : 204;
  } else if (call.method == "DELETE") {
    outcome = table.remove(query);
    successStatus = representation ? 200 : 204;
  } else {
    return restError({405, "PGRST117", "Unsupported HTTP method: " + call.method, {}});
  }
  if (outcome.error) return restError(*outcome.error);
  if (call.method != "GET" && !representation) return DoubleReply::empty(successStatus);

  QJsonArray rows;
  for (const QJsonObject& row : outcome.rows) {
    // Rows of a GET are taken as select() returned them; rows from a write are cut down here to
    // the columns asked for.
    rows.append(call.method == "GET" ? row : DoubleTable::project(row, query.columns));
  }
  if (wantsObject) {
    // The client asked for a single object, so 0 rows or 2 rows give 406, and exactly one goes out
    // without its list.
    if (rows.size() != 1) {
      return restError({406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                        QStringLiteral("The result contains %1 rows").arg(rows.size())});
    }
    return DoubleReply::json(rows.first(), successStatus);
  }
  return DoubleReply::json(rows, successStatus);
}

// Runs a registered RPC or function. The two differ in the error for an unknown name and in the
// single-object form, which applies to RPCs alone.
DoubleReply BackendDouble::handler(const QHash<QString, Handler>& handlers, const DoubleCall& call, const QString& name,
                                   bool rpc) {
  const auto it = handlers.find(name);
  if (it == handlers.end()) {
    if (rpc) {
      return restError({404, "PGRST202", "Could not find the function public." + name + " in the schema cache", {}});
    }
    return DoubleReply::json(QJsonObject{{"code", "NOT_FOUND"}, {"message", "Requested function was not found"}}, 404);
  }
  DoubleReply reply = (*it)(call);
  // Dividing by 100 keeps the first digit: 204 gives 2 and passes, 403 gives 4 and leaves the
  // error untouched. A list of one row, such as the reply of generate_pairing_code, is then sent
  // as the bare object.
  if (rpc && reply.status / 100 == 2 && call.header("accept").contains("application/vnd.pgrst.object+json")) {
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    if (doc.isArray()) {
      if (doc.array().size() != 1) {
        return restError({406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                          QStringLiteral("The result contains %1 rows").arg(doc.array().size())});
      }
      reply = DoubleReply::json(doc.array().first(), reply.status);
    }
  }
  return reply;
}

}  // namespace brumelo

#include "moc_backend_double.cpp"
