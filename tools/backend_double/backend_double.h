#pragma once
// The local backend double: an HTTP server on 127.0.0.1 that speaks the hosted backend's contract
// closely enough for the client and the features built on it.
//   /auth/v1/authorize            a sign-in page that ends at the app's brumelo:// address with a
//                                 code or with tokens (query: provider, redirect_to, scope and an
//                                 optional code_challenge; a state it is given comes back with the
//                                 answer only when setEchoState asks for it)
//   /auth/v1/token?grant_type=    pkce (auth_code, code_verifier) and refresh_token
//   /auth/v1/user, /auth/v1/logout
//   /rest/v1/<table>              PostgREST-style tables held in memory
//   /rest/v1/rpc/<name>           RPCs registered by name
//   /functions/v1/<name>          edge functions registered by name
// Every request but the sign-in page needs the `apikey` header with the publishable key and a
// bearer of either that key or a live access token. Tests inject failures (a status, a delay, a
// dropped connection) for the next requests to a path, and read what was asked.
#include <QAbstractHttpServer>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpSocket>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>

#include "double_exchange.h"
#include "double_table.h"

namespace brumelo {

class BackendDouble : public QAbstractHttpServer {
  Q_OBJECT

 public:
  struct User {
    QString id;
    QString email;
    QJsonObject userMetadata;
    QJsonObject appMetadata;  // "provider" is set to "google" when absent
  };
  struct Tokens {
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;
  };
  enum class CallbackMode { Code, Tokens };
  using Handler = std::function<DoubleReply(const DoubleCall&)>;

  static constexpr const char* kDefaultKey = "sb_publishable_localdouble_0000000000000000";

  explicit BackendDouble(QObject* parent = nullptr);
  ~BackendDouble() override;

  // Listens on 127.0.0.1 (port 0: a free one) and answers the port; throws std::runtime_error
  // when the port cannot be bound.
  quint16 start(quint16 port = 0);
  QUrl url() const;  // http://127.0.0.1:<port>

  QString publishableKey() const { return key_; }
  void setPublishableKey(const QString& key) { key_ = key; }

  // --- Users and tokens ---
  void addUser(User user);
  // The user that the sign-in page signs in; the first added user until set.
  void setSignInUser(const QString& userId) { signInUser_ = userId; }
  void setCallbackMode(CallbackMode mode) { callbackMode_ = mode; }
  // On: the sign-in page hands the `state` of its address back beside the code or the tokens. Off
  // (the default), as the backend's contract asks no more: the answer carries no state.
  void setEchoState(bool echo) { echoState_ = echo; }
  // Where the sign-in page ends when redirect_to is not a brumelo:// address.
  void setCallbackUrl(const QUrl& url) { callbackUrl_ = url; }
  void setAccessTokenLifetime(int seconds) { tokenLifetimeSeconds_ = seconds; }
  // The double's clock for token expiry (the system's UTC time by default).
  void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
  // A sign-in code for `userId`, as the sign-in page would give it.
  QString issueAuthCode(const QString& userId, const QString& codeChallenge = {});
  // A fresh session for `userId`.
  Tokens issueTokens(const QString& userId);
  // Refresh tokens of the user stop working (the next refresh is refused).
  void revokeRefreshTokens(const QString& userId);
  bool isAccessTokenLive(const QString& token) const;

  // --- Tables ---
  void defineTable(const QString& name, DoubleTableShape shape = {});
  // Adds rows (defining the table when needed).
  void seedTable(const QString& name, const QJsonArray& rows);
  QJsonArray tableRows(const QString& name) const;
  bool hasTable(const QString& name) const { return tables_.contains(name); }
  // The table itself, for doubles that change rows as the backend would; null when undefined.
  DoubleTable* findTable(const QString& name);
  // `hook` runs before each read of `table` (GET), with the request.
  void onRead(const QString& table, std::function<void(const DoubleCall&)> hook);

  // --- RPCs and functions ---
  void registerRpc(const QString& name, Handler handler);
  void registerFunction(const QString& name, Handler handler);

  // --- Failure injection: the next `times` requests whose path starts with `pathPrefix` ---
  void failNext(const QString& pathPrefix, int status, const QJsonValue& body = {}, int times = 1);
  void delayNext(const QString& pathPrefix, int milliseconds, int times = 1);
  void dropNext(const QString& pathPrefix, int times = 1);
  // Does the work of the request but keeps its answer until releaseHeld(): the backend has the
  // rows, the client has heard nothing yet.
  void holdNext(const QString& pathPrefix, int times = 1);
  // Refuses the request with `status` without doing its work, the answer kept until releaseHeld().
  void holdRefusalNext(const QString& pathPrefix, int status, int times = 1);
  // Keeps the request itself until releaseHeld(): its work is done then, as for a request still on
  // its way to the backend. `method` (GET, POST, ...), when given, takes only requests of that kind.
  void holdRequestNext(const QString& pathPrefix, int times = 1, const QString& method = {});
  // Keeps the request as holdRequestNext does, but ends its connection in the middle of a reply at
  // once: the client hears a failure, and the request's work is done only at releaseHeld(), as for
  // one that reaches the backend after the client gave up on it.
  void landLateNext(const QString& pathPrefix, int times = 1, const QString& method = {});
  // Answers with a status line and headers, then one byte of blank every `intervalMs` and never
  // the end, until the client gives up: the request's work is not done.
  void trickleNext(const QString& pathPrefix, int intervalMs, int times = 1, const QString& method = {});
  // Fails the next `times` reads (GET) with `status`; writes to the path go through.
  void failReadsNext(const QString& pathPrefix, int status, int times = 1);
  // Fails the next `times` writes (POST, PATCH, DELETE) with `status`; reads of the path go through.
  void failWritesNext(const QString& pathPrefix, int status, int times = 1);
  // Sends every answer held so far (of the requests whose path starts with `pathPrefix`) to the
  // clients still connected, doing first the work of the requests held whole; answers how many
  // there were.
  int releaseHeld(const QString& pathPrefix = {});
  int heldReplies() const { return static_cast<int>(held_.size()); }
  // The held requests other than reads whose client still waits for the answer.
  int heldWritesWaiting() const;
  // The held requests of any kind whose client still waits for the answer.
  int heldAnswersWaiting() const { return static_cast<int>(heldAwaited().size()); }
  // The held requests, answered or held whole, whose client still waits for the answer: at
  // releaseHeld() it hears how they went.
  QList<DoubleCall> heldAwaited() const;
  // Ends the connections of the requests held so far (whose path starts with `pathPrefix`) in the
  // middle of their answers, as a client's time-out ends them: the client mostly hears a failure,
  // but Qt may take a connection closed in the middle of a body for the body's end and hear the
  // status "200 OK"; a client that must hear the failure ends its own reply first. A held
  // answer is gone with its connection; a request held whole stays held, and its work is done at
  // releaseHeld(), after the client gave up on it. Answers how many connections were ended.
  int cutHeld(const QString& pathPrefix = {});
  // The requests held whole, their work not done yet.
  QList<DoubleCall> heldRequests() const;
  // The held answers whose client still waits for them: their work is done, the client has heard
  // nothing yet.
  QList<DoubleCall> heldAnswers() const;
  // Any reply at all: a body that is not JSON, JSON of the wrong shape, a redirect, ...
  void replyNext(const QString& pathPrefix, const DoubleReply& reply, int times = 1);
  void clearFaults() { faults_.clear(); }

  // --- What was asked ---
  const QList<DoubleCall>& requests() const { return requests_; }
  int requestCount(const QString& path) const;
  void clearRequests() { requests_.clear(); }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  struct Fault {
    enum class Kind { Status, Delay, Drop, Reply, Hold, HoldRequest, LandLate, Trickle } kind;
    QString pathPrefix;
    int remaining = 1;
    int status = 0;
    QJsonValue body;
    int delayMs = 0;
    DoubleReply reply;
    QString method{};  // empty: any request; "!GET": any but a read
  };
  struct AccessToken {
    QString userId;
    QString sessionId;
    QDateTime expiresAt;
  };
  struct RefreshToken {
    QString userId;
    QString sessionId;
    bool used = false;
  };
  struct AuthCode {
    QString userId;
    QString challenge;
  };

  DoubleReply dispatch(DoubleCall& call);
  std::optional<DoubleReply> checkKey(DoubleCall& call) const;
  DoubleReply authorize(const DoubleCall& call);
  DoubleReply token(const DoubleCall& call);
  DoubleReply user(const DoubleCall& call) const;
  DoubleReply logout(const DoubleCall& call);
  DoubleReply table(const DoubleCall& call, const QString& name);
  DoubleReply handler(const QHash<QString, Handler>& handlers, const DoubleCall& call, const QString& name, bool rpc);
  QJsonObject userJson(const User& user) const;
  QJsonObject sessionJson(const Tokens& tokens, const QString& userId) const;
  QDateTime now() const;
  std::optional<Fault> takeFault(const QString& path, const QString& method);
  static void writeReply(QTcpSocket* socket, const DoubleReply& reply);
  // Ends the connection in the middle of an answer.
  static void cutOff(QTcpSocket* socket);

  QString key_ = QString::fromLatin1(kDefaultKey);
  QList<User> users_;
  QString signInUser_;
  CallbackMode callbackMode_ = CallbackMode::Code;
  bool echoState_ = false;
  QUrl callbackUrl_ = QUrl(QStringLiteral("brumelo://auth-callback"));
  int tokenLifetimeSeconds_ = 3600;
  std::function<QDateTime()> clock_;
  QHash<QString, AccessToken> accessTokens_;
  QHash<QString, RefreshToken> refreshTokens_;
  QHash<QString, AuthCode> authCodes_;
  std::map<QString, DoubleTable> tables_;
  QHash<QString, Handler> rpcs_;
  QHash<QString, Handler> functions_;
  QHash<QString, std::function<void(const DoubleCall&)>> readHooks_;
  QList<Fault> faults_;
  // An answer held, or a request held whole (`whole`: its work not done yet).
  struct Held {
    QPointer<QTcpSocket> socket;
    DoubleReply reply;
    DoubleCall call;
    bool whole = false;
    bool awaited() const { return socket && socket->state() == QAbstractSocket::ConnectedState; }
  };
  QList<Held> held_;
  QList<DoubleCall> requests_;
  quint16 port_ = 0;
};

}  // namespace brumelo
