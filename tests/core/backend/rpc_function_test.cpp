/*
 * Runs a BackendClient against the local double and checks remote procedures, functions and the
 * way transport failures reach the caller. Each test first tells double_ how to answer, then
 * awaits the client call, and last looks at the result, at the BackendError or at the requests the
 * double recorded. Instructions for the next request to a path have to be given before that
 * request is made. The fixture builds a new double and client for each test, so nothing registered
 * here carries over.
 */
#include <QElapsedTimer>

#include "backend_fixture.h"

namespace brumelo::test {
namespace {

using namespace std::chrono_literals;

class RpcFunctionTest : public BackendFixture {};

TEST_F(RpcFunctionTest, RpcSendsItsParametersAndAnswersTheResult) {
  // The handler echoes the parameter and whether the call carried a user, so one reply shows both
  // the body and the authentication that arrived.
  double_.registerRpc("get_current_usage", [](const DoubleCall& call) {
    return DoubleReply::json(QJsonArray{
        QJsonObject{{"device", call.json.toObject().value("p_device_id")}, {"signed_in", !call.userId.isEmpty()}}});
  });
  const QJsonValue rows = await(client_->rpc("get_current_usage", QJsonObject{{"p_device_id", "dev-1"}}));
  ASSERT_TRUE(rows.isArray());
  EXPECT_EQ(rows[0].toObject().value("device").toString(), "dev-1");
  EXPECT_FALSE(rows[0].toObject().value("signed_in").toBool());

  signIn();
  // The leading true asks for a single object: the handler still builds an array of one row, but
  // the caller receives the bare row.
  const QJsonValue single = await(client_->rpc("get_current_usage", QJsonObject{{"p_device_id", "dev-2"}}, {true, {}}));
  ASSERT_TRUE(single.isObject());
  EXPECT_TRUE(single.toObject().value("signed_in").toBool());

  double_.registerRpc("count", [](const DoubleCall&) { return DoubleReply::json(QJsonValue(42)); });
  EXPECT_EQ(await(client_->rpc("count")).toInt(), 42);
  // A 204 has no body to parse; it has to come out as a null value, not as a BadReply error.
  double_.registerRpc("nothing", [](const DoubleCall&) { return DoubleReply::empty(204); });
  EXPECT_TRUE(await(client_->rpc("nothing")).isNull());

  const BackendError missing = awaitError(client_->rpc("no_such_rpc"));
  EXPECT_EQ(missing.status(), 404);
  EXPECT_EQ(missing.code(), "PGRST202");
}

TEST_F(RpcFunctionTest, FunctionRepliesAndFunctionErrors) {
  // The "type" in the request selects the reply, so one function serves the success, error, text
  // and malformed cases below.
  double_.registerFunction("gemini-proxy", [](const DoubleCall& call) {
    const QString type = call.json.toObject().value("type").toString();
    if (type == "busy") return DoubleReply::json(QJsonObject{{"code", "AI_SERVER_BUSY"}, {"error", "busy"}}, 503);
    if (type == "text") return DoubleReply::text("plain words");
    // The content type promises JSON that does not parse. This must fail as BadReply, whereas the
    // text reply above is handed over as a string.
    if (type == "liar") return DoubleReply::text("{not json", 200, "application/json");
    return DoubleReply::json(QJsonObject{{"echo", type}, {"auth", QString::fromUtf8(call.header("authorization"))}});
  });
  FunctionOptions options;
  options.body = QJsonObject{{"type", "payment_parse"}};
  const FunctionResponse ok = await(client_->invokeFunction("gemini-proxy", options));
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.data.toObject().value("echo").toString(), "payment_parse");
  // back() is the latest recorded request, so these two checks have to come before the next call.
  EXPECT_EQ(double_.requests().back().header("content-type"), "application/json");
  EXPECT_EQ(double_.requests().back().header("apikey"), double_.publishableKey().toUtf8());

  options.body = QJsonObject{{"type", "busy"}};
  const BackendError busy = awaitError(client_->invokeFunction("gemini-proxy", options));
  EXPECT_EQ(busy.status(), 503);
  // details() keeps the reply body with its "code", while backendMessage() picks out the "error"
  // text.
  EXPECT_EQ(busy.details().toObject().value("code").toString(), "AI_SERVER_BUSY");
  EXPECT_EQ(busy.backendMessage(), "busy");

  options.body = QJsonObject{{"type", "text"}};
  EXPECT_EQ(await(client_->invokeFunction("gemini-proxy", options)).data.toString(), "plain words");

  options.body = QJsonObject{{"type", "liar"}};
  EXPECT_EQ(awaitError(client_->invokeFunction("gemini-proxy", options)).kind(), BackendError::Kind::BadReply);

  // A header the caller gives is kept.
  const QString own = double_.issueTokens(kUser).accessToken;
  options.body = QJsonObject{{"type", "own"}};
  // The token was issued by the double without signing client_ in, so the echoed header can only
  // be the one set here.
  options.headers = {{"Authorization", "Bearer " + own.toUtf8()}};
  EXPECT_EQ(await(client_->invokeFunction("gemini-proxy", options)).data.toObject().value("auth").toString(),
            "Bearer " + own);

  EXPECT_EQ(awaitError(client_->invokeFunction("missing-function")).status(), 404);
}

TEST_F(RpcFunctionTest, TimeOutsAreErrorValues) {
  double_.registerFunction("slow", [](const DoubleCall&) { return DoubleReply::json(QJsonObject{{"ok", true}}); });
  // The reply is due after 300 ms but the client gives up after 50 ms, so the time-out comes first
  // by a wide margin.
  double_.delayNext("/functions/v1/slow", 300);
  FunctionOptions options;
  options.timeout = 50ms;
  const BackendError timeout = awaitError(client_->invokeFunction("slow", options));
  EXPECT_EQ(timeout.kind(), BackendError::Kind::Timeout);
  // The message names the limit of this call, not the 5000 ms the fixture gave the client.
  EXPECT_TRUE(QString(timeout.what()).contains("50 ms"));

  // A delay within the time-out is only a delay.
  double_.delayNext("/functions/v1/slow", 30);
  options.timeout = 2000ms;
  EXPECT_TRUE(await(client_->invokeFunction("slow", options)).data.toObject().value("ok").toBool());

  double_.defineTable("items");
  double_.delayNext("/rest/v1/items", 300);
  // The limit can also be set on a query, and for a remote procedure in the second field of its
  // options; both must end in the same error kind.
  EXPECT_EQ(awaitError(client_->from("items").timeout(50ms).fetch()).kind(), BackendError::Kind::Timeout);
  // Procedures live under /rest/v1/rpc/, so this "slow" does not collide with the function of the
  // same name.
  double_.delayNext("/rest/v1/rpc/slow", 300);
  double_.registerRpc("slow", [](const DoubleCall&) { return DoubleReply::json(QJsonObject{}); });
  EXPECT_EQ(awaitError(client_->rpc("slow", {}, {false, 50ms})).kind(), BackendError::Kind::Timeout);
}

// A request written on a connection another request opened ends at its own time-out, not at a
// multiple of it. The test waits for the failure; a hold that lasted four time-outs would pass the
// bound below, which leaves a busy machine two and a half time-outs of slack.
TEST_F(RpcFunctionTest, ARequestLeftUnansweredOnAnOpenConnectionEndsAtItsTimeOut) {
  constexpr auto kTimeout = 1000ms;
  double_.defineTable("items");
  EXPECT_TRUE(await(client_->from("items").fetch()).isEmpty());  // the connection is open now
  // Set only after the first fetch has ended, or that fetch would be the one left without an
  // answer.
  double_.holdNext("/rest/v1/items");
  QElapsedTimer waited;
  waited.start();
  const BackendError timeout = awaitError(client_->from("items").timeout(kTimeout).fetch());
  const qint64 elapsed = waited.elapsed();
  EXPECT_EQ(timeout.kind(), BackendError::Kind::Timeout);
  // One held reply proves that the request reached the double, so the time-out is not that of a
  // failed connection attempt.
  EXPECT_EQ(double_.heldReplies(), 1);
  // Multiplying before dividing keeps the half in whole numbers: 7 * 1000 / 2 is 3500 ms, below
  // the 4000 ms of four time-outs.
  EXPECT_LT(elapsed, 7 * kTimeout.count() / 2);
  double_.releaseHeld();
}

TEST_F(RpcFunctionTest, InjectedStatusesDroppedAndRefusedConnections) {
  double_.defineTable("items");
  // The last argument is the number of requests to fail: the first two fetches get the 503 and the
  // third succeeds. A client that silently repeated a failed fetch would use up both failures at
  // once, and the second expectation would break.
  double_.failNext("/rest/v1/items", 503, QJsonObject{{"message", "maintenance"}}, 2);
  EXPECT_EQ(awaitError(client_->from("items").fetch()).backendMessage(), "maintenance");
  EXPECT_EQ(awaitError(client_->from("items").fetch()).status(), 503);
  EXPECT_TRUE(await(client_->from("items").fetch()).isEmpty());

  double_.dropNext("/rest/v1/items");
  const BackendError dropped = awaitError(client_->from("items").fetch());
  EXPECT_EQ(dropped.kind(), BackendError::Kind::Network);
  // No reply arrived, so there is no HTTP status to report and it stays 0.
  EXPECT_EQ(dropped.status(), 0);

  // Nobody listens on the port of a double that was closed.
  QUrl closed;
  {
    BackendDouble gone;
    gone.start();
    closed = gone.url();
  }
  BackendClient::Options options;
  options.credentials = store_;
  // A client is given the clock it reads expiries by; without one it is refused at once.
  EXPECT_THROW(BackendClient(BackendConfig{closed, double_.publishableKey()}, options), AppException);
  options.clock = [this] { return now_; };
  // Construction succeeds although nothing answers at this address; the failure appears with the
  // first request.
  BackendClient offline(BackendConfig{closed, double_.publishableKey()}, options);
  const BackendError refused = awaitError(offline.from("items").fetch());
  EXPECT_EQ(refused.kind(), BackendError::Kind::Network);
  EXPECT_TRUE(QString(refused.what()).contains("Cannot reach the backend"));
}

TEST_F(RpcFunctionTest, ARedirectIsNeverFollowedSoTheKeyStaysWithTheProject) {
  BackendDouble other;
  other.start();
  QUrl target = other.url();
  target.setPath("/collect");
  // A client that follows a 307 repeats the same method and body at the new address, so following
  // it here would deliver the whole call to the other double.
  double_.registerFunction("moved", [target](const DoubleCall&) { return DoubleReply::redirect(target, 307); });
  const BackendError error = awaitError(client_->invokeFunction("moved"));
  EXPECT_EQ(error.kind(), BackendError::Kind::Redirect);
  EXPECT_EQ(error.status(), 307);
  // The other double records what reaches it, so an empty list shows that no request was sent
  // there, beyond the error being reported.
  EXPECT_TRUE(other.requests().isEmpty());

  HttpRequest foreign;
  foreign.url = target;
  // send() takes a full URL, so it has to check the origin itself; the empty list below shows that
  // it throws before anything leaves.
  EXPECT_THROW(await(client_->send(foreign)), AppException);
  EXPECT_TRUE(other.requests().isEmpty());
}

}  // namespace
}  // namespace brumelo::test
