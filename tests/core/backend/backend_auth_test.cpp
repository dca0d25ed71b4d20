/*
 * Runs the client's sign-in, token refresh, restart and sign-out against a backend double. The
 * tests drive client_ and check what it leaves behind: requests counted by the double, entries in
 * the secret store, captured log lines and the events gathered by listen(). Time is now_, moved
 * forward by hand to bring a token of 3600 seconds near or past its end, so nothing sleeps. Order
 * matters: listen() comes before the step whose events are checked, and a dropped or replaced
 * reply is set up before the request it is meant for.
 */
#include <QCoroSignal>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include "backend_fixture.h"
#include "core/backend/pkce.h"
#include "support/log_capture.h"

namespace brumelo::test {
namespace {

using Event = AuthChangeEvent;

class BackendAuthTest : public BackendFixture {
 protected:
  // Follows the authorize address as the sign-in window does, up to the brumelo:// address.
  QUrl callbackOf(const QUrl& authorizeUrl) {
    QNetworkAccessManager network;
    QNetworkRequest request(authorizeUrl);
    // The last redirect leads to a scheme the network manager cannot fetch, so it is not followed
    // and its target is read from the Location header.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Declared after the manager so that it is destroyed first; the manager is the reply's parent
    // and would otherwise delete it a second time.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished emits no further signal, and the loop would then never
    // quit.
    if (!reply->isFinished()) loop.exec();
    return QUrl::fromEncoded(reply->rawHeader("Location"));
  }

  std::vector<AuthState> events_;
  QObject listener_;
  // A listener that joins late is still told the initial session, so after signIn() the first
  // event gathered is InitialSession, not SignedIn.
  void listen() {
    client_->auth().onAuthStateChange(&listener_, [this](const AuthState& s) { events_.push_back(s); });
  }
  std::vector<Event> eventKinds() const {
    std::vector<Event> kinds;
    for (const auto& e : events_) kinds.push_back(e.event);
    return kinds;
  }
};

TEST_F(BackendAuthTest, SignsInByPkceCodeAndKeepsTheSessionUnderTheStorageKey) {
  listen();
  const QUrl authorize = client_->auth().authorizeUrl("google", "brumelo://auth-callback", "email");
  const QUrlQuery query(authorize);
  EXPECT_EQ(query.queryItemValue("code_challenge_method"), "s256");
  EXPECT_EQ(query.queryItemValue("redirect_to", QUrl::FullyDecoded), "brumelo://auth-callback");

  const QUrl callback = callbackOf(authorize);
  ASSERT_EQ(callback.scheme(), "brumelo");
  const QString code = QUrlQuery(callback).queryItemValue("code");
  ASSERT_FALSE(code.isEmpty());

  // Works because authorizeUrl() on this same client kept the verifier that matches the code's
  // challenge.
  const AuthSession session = await(client_->auth().exchangeCodeForSession(code));
  EXPECT_EQ(session.user.id, kUser);
  EXPECT_EQ(session.user.userMetadata.value("full_name").toString(), "김철수");
  // The provider is the one on the double's account, not the google asked for above.
  EXPECT_EQ(session.user.appMetadata.value("provider").toString(), "kakao");
  ASSERT_TRUE(client_->auth().currentUser());
  EXPECT_EQ(eventKinds(), (std::vector<Event>{Event::InitialSession, Event::SignedIn}));
  EXPECT_TRUE(store_->secrets.contains("sb-127-auth-token"));
  EXPECT_TRUE(store_->secrets.value("sb-127-auth-token").contains(session.refreshToken.toUtf8()));

  // The request after sign-in carries the access token.
  double_.defineTable("items");
  await(client_->from("items").fetch());
  EXPECT_EQ(lastBearer("/rest/v1/items"), "Bearer " + session.accessToken.toUtf8());
}

// The code is bound to the challenge of one verifier while the client sends the one it kept from
// authorizeUrl(), so the double answers 400 and no session is set.
TEST_F(BackendAuthTest, CodeExchangeWithAnotherVerifierIsRefused) {
  client_->auth().authorizeUrl("google", "brumelo://auth-callback");  // keeps a verifier of its own
  const QString code = double_.issueAuthCode(kUser, pkce::codeChallenge("a-different-verifier"));
  const BackendError error = awaitError(client_->auth().exchangeCodeForSession(code));
  EXPECT_EQ(error.kind(), BackendError::Kind::Http);
  EXPECT_EQ(error.status(), 400);
  EXPECT_EQ(error.code(), "bad_code_verifier");
  EXPECT_FALSE(client_->auth().currentSession());
}

TEST_F(BackendAuthTest, SignsInByTokensFromTheCallbackFragment) {
  listen();
  double_.setCallbackMode(BackendDouble::CallbackMode::Tokens);
  const QUrl callback = callbackOf(client_->auth().authorizeUrl("kakao", "https://elsewhere/callback"));
  EXPECT_EQ(callback.toString(QUrl::RemoveQuery | QUrl::RemoveFragment), "brumelo://auth-callback");
  const QUrlQuery fragment(callback.fragment());
  ASSERT_TRUE(fragment.hasQueryItem("access_token"));
  // The refresh token alone is enough: setSession() trades it at the token endpoint for a whole
  // session. The access token in the fragment is only checked to be there.
  await(client_->auth().setSession(fragment.queryItemValue("refresh_token")));
  ASSERT_TRUE(client_->auth().currentUser());
  EXPECT_EQ(client_->auth().currentUser()->email, "kim@example.com");
  EXPECT_EQ(events_.back().event, Event::SignedIn);
}

// The steps bracket the refresh margin: with 120 seconds left the request goes out on the old
// token, with 60 left it refreshes first. A margin changed to 120 or more, or to less than 60,
// fails this test.
TEST_F(BackendAuthTest, RefreshesTheAccessTokenBeforeItExpires) {
  signIn();
  listen();
  const QString oldToken = client_->auth().currentSession()->accessToken;
  double_.defineTable("items");

  now_ = now_.addSecs(3600 - 120);  // two minutes left: outside the margin
  await(client_->from("items").fetch());
  EXPECT_EQ(double_.requestCount("/auth/v1/token"), 1);  // the sign-in only

  now_ = now_.addSecs(60);  // one minute left: inside the margin
  // Two requests at once share one refresh.
  auto first = client_->from("items").fetch();
  // Made before the first is awaited, so both meet the ageing token together. The count then goes
  // from 1 to 2, not 3.
  auto second = client_->from("items").fetch();
  await(std::move(first));
  await(std::move(second));
  EXPECT_EQ(double_.requestCount("/auth/v1/token"), 2);
  const QString newToken = client_->auth().currentSession()->accessToken;
  EXPECT_NE(newToken, oldToken);
  EXPECT_EQ(lastBearer("/rest/v1/items"), "Bearer " + newToken.toUtf8());
  EXPECT_EQ(events_.back().event, Event::TokenRefreshed);
  EXPECT_TRUE(store_->secrets.value("sb-127-auth-token").contains(newToken.toUtf8()));

  // The periodic look refreshes on its own once the new token nears its end.
  await(client_->auth().refreshIfExpiringSoon());
  EXPECT_EQ(double_.requestCount("/auth/v1/token"), 2);
  // The token renewed above was still fresh, so the last call sent nothing. An hour later it is at
  // its end and the same call makes the third token request.
  now_ = now_.addSecs(3600);
  await(client_->auth().refreshIfExpiringSoon());
  EXPECT_EQ(double_.requestCount("/auth/v1/token"), 3);
}

TEST_F(BackendAuthTest, ARefusedRefreshOfAnExpiredTokenFailsTheRequestAndSignsOut) {
  signIn();
  listen();
  double_.defineTable("items");
  double_.revokeRefreshTokens(kUser);
  // One second past the token's end, so the request cannot fall back on the old token: the caller
  // gets the refresh's own 400 and the items request is never sent.
  now_ = now_.addSecs(3601);
  LogCapture logs;
  const BackendError error = awaitError(client_->from("items").fetch());
  EXPECT_EQ(error.status(), 400);
  EXPECT_EQ(double_.requestCount("/rest/v1/items"), 0);
  EXPECT_FALSE(client_->auth().currentSession());
  EXPECT_FALSE(store_->secrets.contains("sb-127-auth-token"));
  EXPECT_EQ(events_.back().event, Event::SignedOut);
  EXPECT_TRUE(logs.contains("[Auth] Session refresh refused, signed out: "));
}

// The counterpart of the refused refresh: a connection that drops says nothing about the session,
// so it is kept. With 30 seconds left the request still succeeds on the old token; 60 seconds
// later the token is 30 seconds past its end and the request fails as a network error.
TEST_F(BackendAuthTest, AFailedRefreshOfAStillValidTokenKeepsTheSession) {
  signIn();
  double_.defineTable("items");
  now_ = now_.addSecs(3600 - 30);  // inside the margin, not yet expired
  double_.dropNext("/auth/v1/token");
  LogCapture logs;
  await(client_->from("items").fetch());
  EXPECT_TRUE(client_->auth().currentSession());
  EXPECT_TRUE(logs.contains("[Auth] Session refresh failed: "));

  now_ = now_.addSecs(60);  // expired now, and the backend cannot be reached
  // Set again because the first drop was used up by the earlier refresh.
  double_.dropNext("/auth/v1/token");
  const BackendError error = awaitError(client_->from("items").fetch());
  EXPECT_EQ(error.kind(), BackendError::Kind::Network);
  EXPECT_TRUE(client_->auth().currentSession());  // a later refresh may still succeed
}

TEST_F(BackendAuthTest, TheSessionIsKeptAcrossARestartOfTheClient) {
  signIn();
  // A copy, since the client that holds the session is destroyed on the next line.
  const AuthSession before = *client_->auth().currentSession();
  client_.reset();

  client_ = makeClient();
  await(client_->start());
  ASSERT_TRUE(client_->auth().currentSession());
  EXPECT_EQ(client_->auth().currentSession()->accessToken, before.accessToken);
  EXPECT_EQ(client_->auth().currentUser()->userMetadata, before.user.userMetadata);
  // A listener that comes later still hears the initial session.
  listen();
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].event, Event::InitialSession);
  EXPECT_TRUE(events_[0].session);
  EXPECT_EQ(await(client_->auth().fetchUser()).email, "kim@example.com");
}

TEST_F(BackendAuthTest, ARestartWithAnExpiredKeptSessionRenewsItInTheBackground) {
  signIn();
  client_.reset();
  // Two hours on, twice the token's life, so the kept session has surely expired when the new
  // client reads it.
  now_ = now_.addSecs(7200);
  client_ = makeClient();
  listen();
  await(client_->start());
  EXPECT_TRUE(client_->auth().currentSession());  // set before start completes
  // The refresh must still be running here: a signal emitted before the wait begins would not end
  // it.
  QCoro::waitFor(qCoro(&client_->auth(), &BackendAuth::refreshFinished));
  EXPECT_EQ(events_.back().event, Event::TokenRefreshed);
  EXPECT_FALSE(client_->auth().currentSession()->isExpired(now_));
}

TEST_F(BackendAuthTest, AMalformedKeptSessionLeavesTheClientSignedOut) {
  // Valid JSON with a number where the token's text belongs, so it is the check of the shape that
  // fails, not the parsing. The entry is then removed from the store.
  store_->secrets.insert("sb-127-auth-token", "{\"access_token\": 5}");
  client_ = makeClient();
  LogCapture logs;
  await(client_->start());
  EXPECT_FALSE(client_->auth().currentSession());
  EXPECT_FALSE(store_->secrets.contains("sb-127-auth-token"));
  EXPECT_TRUE(logs.contains("[Auth] The kept session is unreadable; signed out"));
}

TEST_F(BackendAuthTest, SignOutForgetsTheSessionEverywhere) {
  signIn();
  listen();
  // Copied before the sign-out, because both old tokens are tried against the double afterwards.
  const AuthSession session = *client_->auth().currentSession();
  await(client_->auth().signOut());
  EXPECT_EQ(double_.requestCount("/auth/v1/logout"), 1);
  EXPECT_FALSE(client_->auth().currentUser());
  EXPECT_TRUE(store_->secrets.isEmpty());
  EXPECT_EQ(events_.back().event, Event::SignedOut);
  EXPECT_FALSE(double_.isAccessTokenLive(session.accessToken));

  // Signed out, requests carry the publishable key.
  double_.defineTable("items");
  await(client_->from("items").fetch());
  EXPECT_EQ(lastBearer("/rest/v1/items"), "Bearer " + double_.publishableKey().toUtf8());
  // The old refresh token no longer works.
  EXPECT_EQ(awaitError(client_->auth().setSession(session.refreshToken)).status(), 400);
}

TEST_F(BackendAuthTest, SignOutSucceedsLocallyWhenTheBackendCannotBeReached) {
  signIn();
  double_.dropNext("/auth/v1/logout");
  LogCapture logs;
  // Returns normally although the request was dropped: forgetting the session here does not depend
  // on the backend's answer.
  await(client_->auth().signOut());
  EXPECT_FALSE(client_->auth().currentSession());
  EXPECT_TRUE(store_->secrets.isEmpty());
  EXPECT_TRUE(logs.contains("[Auth] Sign-out request failed; signed out here only: "));
}

TEST_F(BackendAuthTest, TokensNeverReachTheLog) {
  // Capturing starts before the sign-in, so its lines are searched too.
  LogCapture logs;
  signIn();
  const AuthSession session = *client_->auth().currentSession();
  double_.revokeRefreshTokens(kUser);
  now_ = now_.addSecs(3601);
  // A refused refresh writes a log line about the failure, a likely place for a token to slip in.
  awaitError(client_->auth().refreshSession());
  for (const QString& line : logs.lines()) {
    EXPECT_FALSE(line.contains(session.accessToken)) << line.toStdString();
    EXPECT_FALSE(line.contains(session.refreshToken)) << line.toStdString();
  }
}

TEST_F(BackendAuthTest, AWrongShapedSessionReplyIsAnErrorValue) {
  double_.replyNext("/auth/v1/token", DoubleReply::json(QJsonObject{{"access_token", 1}}));
  EXPECT_EQ(awaitError(client_->auth().setSession("whatever")).kind(), BackendError::Kind::BadReply);
  // Status 200 with a page instead of JSON, as a gateway may send: the status alone does not make
  // a reply a session.
  double_.replyNext("/auth/v1/token", DoubleReply::text("<html>gateway</html>", 200, "text/html"));
  EXPECT_EQ(awaitError(client_->auth().setSession("whatever")).kind(), BackendError::Kind::BadReply);
  EXPECT_FALSE(client_->auth().currentSession());
}

}  // namespace
}  // namespace brumelo::test
