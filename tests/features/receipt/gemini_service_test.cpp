/*
 * Drives the receipt service through a real client against the fixture's double backend, then
 * checks its answer parser and reply records directly on literal JSON. A fixture test scripts the
 * double with ai_.settings, failNext, delayNext or replyNext, awaits calls on freshly built
 * services, and compares the result with the requests counted by calls() and the pauses kept in
 * waits_. Both counters add up over a test, so one that counts from zero again has to clear them
 * first. The plain TEST cases at the end need neither client nor event loop.
 */
#include "features/receipt/domain/gemini_service.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>

#include "core/backend/backend_fixture.h"
#include "double_ai_analysis.h"
#include "services/app_config_service.h"

namespace brumelo::test {
namespace {

using namespace std::chrono_literals;

class GeminiServiceTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    // release() passes the ownership to a shared_ptr, because Deps holds the client shared and one
    // client serves every service a test builds.
    shared_ = std::shared_ptr<BackendClient>(makeClient(2000ms).release());
    await(shared_->start());
    AppConfigService::Deps configDeps;
    // The lambda reads now_ at each call, so a later change of now_ is seen. Only the clock is
    // set: the batch test relies on this config having no device id source.
    configDeps.clock = [this] { return now_; };
    appConfig_ = std::make_shared<AppConfigService>(configDeps);
  }

  // Each call builds a new service over the same client, so no state of one service reaches the
  // next call. The hooks capture `this`, so a service must not outlive the fixture.
  GeminiService service(QString locale = QStringLiteral("ko")) {
    GeminiService::Deps deps;
    deps.client = shared_;
    deps.categoryNames = [] { return QStringList{"식비", "교통"}; };
    deps.deviceId = [] { return QStringLiteral("dev-1"); };
    // A valid zoned_ wins over now_. It is looked up when the clock is asked, so a test may set it
    // before or after building the service.
    deps.clock = [this] { return zoned_.isValid() ? zoned_ : now_; };
    // Differs from the default locale "ko", so a request body shows which of the two languages it
    // was built from.
    deps.systemLanguage = QStringLiteral("ja");
    deps.appConfig = appConfig_;
    GeminiService::Settings settings;
    // Short enough that the delay of 1500 in TimeOutIsNotRetried outlasts both limits.
    settings.textTimeout = 500ms;
    settings.longTimeout = 500ms;
    // Notes the pause and returns at once, so retries take no real time and their lengths can be
    // compared exactly.
    settings.wait = [this](std::chrono::milliseconds delay) -> QCoro::Task<> {
      waits_.push_back(delay);
      co_return;
    };
    return GeminiService(std::move(deps), std::move(locale), std::move(settings));
  }

  // Counts proxy requests since the last clearRequests(), retries included.
  int calls() const { return double_.requestCount(QStringLiteral("/functions/v1/gemini-proxy")); }

  std::shared_ptr<BackendClient> shared_;
  std::shared_ptr<AppConfigService> appConfig_;
  // double_ belongs to the base class and so exists before this member is built over it.
  AiAnalysisDouble ai_{double_};
  std::vector<std::chrono::milliseconds> waits_;
  // Default-constructed and therefore invalid, which makes the service clock fall back to now_
  // until a test sets a zone.
  QDateTime zoned_;
};

// Checks the three request shapes: a text carries "text", a batch carries "items" instead, and an
// image carries an empty "text" beside its base64 bytes.
TEST_F(GeminiServiceTest, BodiesAreSentExactlyWithTheZoneCutTowardZero) {
  // High enough that the quota stops none of the three requests below.
  ai_.settings.dailyLimit = 10;
  zoned_ = QDateTime(QDate(2025, 3, 4), QTime(12, 0), QTimeZone("Asia/Kolkata"));
  await(service().parsePaymentText("스타벅스 5,000원"));
  // The date matters: in early March this zone is still on standard time. After the clocks change
  // the offset is -2:30, and the value expected below would no longer fit.
  zoned_ = QDateTime(QDate(2025, 3, 4), QTime(12, 0), QTimeZone("America/St_Johns"));  // UTC-3:30
  await(service("en").parsePaymentTextBatch({{"a", "x"}, {"b", "y"}}));
  QTemporaryDir dir;
  // The upper-case extension must still lead to image/png below; the bytes written here are no
  // complete PNG signature.
  const QString image = dir.filePath("r.PNG");
  QFile file(image);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x89PNG-bytes");
  // Closing flushes the buffered bytes, so the service reads the whole file.
  file.close();
  await(service().parsePaymentImage(image));
  ASSERT_EQ(ai_.bodies().size(), 3);

  // The whole body is compared, so an extra or missing field fails too. The order of fields in the
  // literal does not matter, since QJsonObject keeps its keys sorted. Kolkata is at +5:30, and 5.5
  // hours are cut to 5.
  EXPECT_EQ(QJsonDocument(ai_.bodies()[0]).toJson(QJsonDocument::Compact),
            QJsonDocument::fromJson(R"({"type":"payment_parse","text":"스타벅스 5,000원","categories":["식비","교통"],
                "deviceId":"dev-1","timezoneOffset":5,"locale":"ko"})")
                .toJson(QJsonDocument::Compact));
  const QJsonObject batch = ai_.bodies()[1];
  EXPECT_FALSE(batch.contains("text"));
  EXPECT_EQ(batch.value("items").toArray(),
            (QJsonArray{QJsonObject{{"id", "a"}, {"text", "x"}}, QJsonObject{{"id", "b"}, {"text", "y"}}}));
  // -3:30 is -3.5 hours, cut toward zero to -3; rounding down would give -4.
  EXPECT_EQ(batch.value("timezoneOffset").toInt(), -3);
  EXPECT_EQ(batch.value("locale").toString(), "en");
  const QJsonObject vision = ai_.bodies()[2];
  EXPECT_EQ(vision.value("type").toString(), "payment_vision");
  EXPECT_EQ(vision.value("text").toString(), "");
  EXPECT_EQ(vision.value("image").toString(), QByteArray("\x89PNG-bytes").toBase64());
  EXPECT_EQ(vision.value("mimeType").toString(), "image/png");
  // The image request sends the system language "ja", although this service was built with the
  // locale "ko" that the text request above sent.
  EXPECT_EQ(vision.value("locale").toString(), "ja");
}

// One call makes at most three attempts, pausing 1000 ms before the second and 2000 ms before the
// third. When the last attempt fails too, the text request returns an empty list and does not
// throw.
TEST_F(GeminiServiceTest, PlainServiceUnavailableIsTriedThreeTimesWithBothWaits) {
  double_.failNext("/functions/v1/gemini-proxy", 503, QJsonObject{{"error", "boom"}}, 3);
  EXPECT_TRUE(await(service().parsePaymentText("t")).empty());
  EXPECT_EQ(calls(), 3);
  EXPECT_EQ(waits_, (std::vector<std::chrono::milliseconds>{1000ms, 2000ms}));

  // The first call used up the three scripted failures; clearing both counters lets the second
  // phase count from zero.
  double_.clearRequests();
  waits_.clear();
  double_.failNext("/functions/v1/gemini-proxy", 503, QJsonObject{{"error", "boom"}}, 1);
  EXPECT_EQ(await(service().parsePaymentText("t")).size(), 1u);  // succeeds on attempt 2
  EXPECT_EQ(calls(), 2);
  EXPECT_EQ(waits_.size(), 1u);
}

// The counter is not reset here: two busy calls make 2 requests and the maintenance call makes it
// 3, so each call was sent once. Even the batch throws when the server is busy, where a plain
// failure would only mark its items.
TEST_F(GeminiServiceTest, BusyAndMaintenanceAreNotRetriedAndAreTyped) {
  ai_.settings.busy = true;
  EXPECT_THROW(await(service().parsePaymentText("t")), GeminiServerBusyException);
  EXPECT_THROW(await(service().parsePaymentTextBatch({{"a", "x"}})), GeminiServerBusyException);
  EXPECT_EQ(calls(), 2);
  ai_.settings.busy = false;
  ai_.settings.maintenance = true;
  // try and catch, rather than EXPECT_THROW, so that the fields of the error can be read;
  // ADD_FAILURE covers the path where nothing is thrown.
  try {
    await(service().parsePaymentText("t"));
    ADD_FAILURE() << "no maintenance error";
  } catch (const GeminiApiException& e) {
    EXPECT_EQ(e.error().code, ApiErrorCode::maintenance);
    EXPECT_EQ(e.error().message, "서비스 점검 중");
  }
  EXPECT_EQ(calls(), 3);
  EXPECT_TRUE(waits_.empty());
}

TEST_F(GeminiServiceTest, QuotaRepliesAreTypedEvenAfterRetriesOfA503) {
  ai_.settings.dailyLimit = 0;
  try {
    await(service().parsePaymentText("t"));
    ADD_FAILURE() << "no quota error";
  } catch (const GeminiApiException& e) {
    EXPECT_EQ(e.error().code, ApiErrorCode::rateLimitExceeded);
    // ASSERT leaves the test here if the info is absent, before the next line dereferences it.
    ASSERT_TRUE(e.error().rateLimitInfo);
    EXPECT_TRUE(e.error().rateLimitInfo->isDailyExceeded);
  }
  // A 503 is retried even with a quota code in its body. After the third attempt that code decides
  // the outcome: a typed exception, where the plain 503 above gave an empty list.
  const QJsonObject limited{{"code", "RATE_LIMIT_EXCEEDED"}, {"rate_limit", QJsonObject{{"daily_count", 2}}}};
  double_.clearRequests();
  double_.failNext("/functions/v1/gemini-proxy", 503, limited, 3);
  EXPECT_THROW(await(service().parsePaymentText("t")), GeminiApiException);
  EXPECT_EQ(calls(), 3);
}

// Two calls make two requests and no pause. The text request turns the timeout into an empty list,
// the batch into a failed result for its item.
TEST_F(GeminiServiceTest, TimeOutIsNotRetried) {
  double_.delayNext("/functions/v1/gemini-proxy", 1500, 3);
  EXPECT_TRUE(await(service().parsePaymentText("t")).empty());
  double_.delayNext("/functions/v1/gemini-proxy", 1500, 3);
  const auto batch = await(service().parsePaymentTextBatch({{"a", "x"}}));
  ASSERT_EQ(batch.results.size(), 1u);
  EXPECT_EQ(batch.results[0].error, "API call failed");
  EXPECT_TRUE(waits_.empty());
  EXPECT_EQ(calls(), 2);
}

TEST_F(GeminiServiceTest, FailureTableByOperation) {
  // A 400 without a code: the text request gives nothing, the image request passes the error on,
  // the batch marks every item.
  double_.failNext("/functions/v1/gemini-proxy", 400, QJsonObject{{"error", "bad"}}, 3);
  // Three failures are queued for three calls. A retry of any 400 would use one up early and let
  // the batch succeed, so the batch check also proves that each call was sent once.
  EXPECT_TRUE(await(service().parsePaymentText("t")).empty());
  QTemporaryDir dir;
  QFile file(dir.filePath("a.jpg"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("jpg");
  file.close();
  EXPECT_EQ(awaitError(service().parsePaymentImage(file.fileName())).status(), 400);
  const auto batch = await(service().parsePaymentTextBatch({{"a", "x"}, {"b", "y"}}));
  ASSERT_EQ(batch.results.size(), 2u);
  EXPECT_EQ(batch.results[1].error, "API call failed");
  // The 400 body carries no usage, so these are the fallback limits.
  EXPECT_EQ(batch.dailyLimit, 2);
  EXPECT_EQ(batch.monthlyLimit, 30);
  // A missing image sends nothing.
  double_.clearRequests();
  EXPECT_TRUE(await(service().parsePaymentImage(dir.filePath("gone.png"))).empty());
  EXPECT_EQ(calls(), 0);
  // A 200 without an answer text, and an answer of the wrong type.
  double_.replyNext("/functions/v1/gemini-proxy", DoubleReply::json(QJsonObject{{"candidates", QJsonArray{}}}));
  EXPECT_TRUE(await(service().parsePaymentText("t")).empty());
  double_.replyNext("/functions/v1/gemini-proxy", DoubleReply::json(QJsonObject{{"candidates", QJsonArray{1}}}));
  // An element that is not an object throws, while the empty list above merely counts as no
  // payments.
  EXPECT_THROW(await(service().parsePaymentText("t")), AppException);
}

// Results keep the order and number of the reply, not of the request. Items a, b and e are sent
// and b, a, c and d come back, so there are four results and none for e.
TEST_F(GeminiServiceTest, BatchResultsFollowTheReplyAndCountProcessedUsage) {
  ai_.settings.dailyLimit = 2;
  await(appConfig_->fetchCurrentUsage(true));  // fails (no device id source): nothing cached
  const QJsonObject usage{{"daily_count", 0}, {"daily_limit", 5}, {"daily_remaining", 5}};
  const QJsonObject reply{
      {"results", QJsonArray{QJsonObject{{"id", "b"}, {"success", true}},
                             QJsonObject{{"id", "a"},
                                         {"success", true},
                                         {"data", AiAnalysisDouble::analysisReply(R"([{"amount":3000}])")}},
                             QJsonObject{{"id", "c"}, {"success", false}, {"error", "RATE_LIMITED"}},
                             QJsonObject{{"id", "d"}, {"success", true}, {"data", QJsonObject{}}}}}};
  double_.replyNext("/functions/v1/gemini-proxy", DoubleReply::json(reply));
  const auto batch = await(service().parseNotificationTextBatch({{"a", "x"}, {"b", "y"}, {"e", "z"}}));
  ASSERT_EQ(batch.results.size(), 4u);
  // Item b reports success but has no "data" at all; item d has "data" without an answer and
  // becomes "Parse error" instead.
  EXPECT_EQ(batch.results[0].error, "Unknown error");
  EXPECT_TRUE(batch.results[1].success);
  ASSERT_EQ(batch.results[1].data->size(), 1u);
  EXPECT_EQ(batch.results[1].data->front().amount, 3000);
  // The answer names no category, so the fallback category is used.
  EXPECT_EQ(batch.results[1].data->front().category, "기타");
  EXPECT_EQ(batch.results[2].error, "RATE_LIMITED");
  EXPECT_EQ(batch.results[3].error, "Parse error");
  EXPECT_EQ(batch.processed, 0);  // no "usage": defaults
  EXPECT_EQ(batch.dailyLimit, 2);

  // Over the double's limit: the third item is stopped by the quota.
  const auto limited = await(service().parsePaymentTextBatch({{"1", "x"}, {"2", "y"}, {"3", "z"}}));
  // With a daily limit of 2, items 1 and 2 are processed and item 3 is refused, so processed 2 and
  // rateLimited 1 add up to the three sent. The scripted reply before did not use up the double's
  // quota.
  ASSERT_EQ(limited.results.size(), 3u);
  EXPECT_TRUE(limited.results[1].success);
  EXPECT_EQ(limited.results[2].error, "RATE_LIMITED");
  EXPECT_EQ(limited.processed, 2);
  EXPECT_EQ(limited.rateLimited, 1);
  EXPECT_EQ(limited.dailyRemaining, 0);
}

TEST(GeminiExtractionTest, AnswerTexts) {
  struct Case {
    const char* answer;
    std::vector<double> amounts;
  };
  // A code fence and trailing commas are tolerated, and a lone object counts as a list of one. An
  // amount has to be a number above 0, so 0, "12" and the overflowing 1e999 yield nothing. In the
  // last case the bare 1 and the object without an amount are skipped, which leaves 7.
  const Case cases[] = {
      {"```json\n[{\"amount\": 1200, \"store\": \"A\",},\n {\"amount\": 300,},]\n```", {1200, 300}},
      {"Here: {\"amount\": 5000}", {5000}},
      {"{\"amount\": 0}", {}},
      {"{\"amount\": 0.5}", {0.5}},            // passes the slice, dropped later as a whole 0
      {"note] before [ {\"amount\": 1}", {}},  // a "]" before the first "[" is a parse failure
      {"[{\"amount\": \"12\"}]", {}},
      {"[{\"amount\": 1e999}]", {}},
      {"no payments here", {}},
      {"[1, {\"amount\": 7}, {\"store\": \"x\"}]", {7}},
  };
  for (const Case& c : cases) {
    std::vector<double> amounts;
    for (const QJsonObject& payment : GeminiService::extractPayments(QString::fromUtf8(c.answer))) {
      amounts.push_back(payment.value("amount").toDouble());
    }
    EXPECT_EQ(amounts, c.amounts) << c.answer;
  }
}

TEST(GeminiRecordsTest, PaymentObjectsAndTheirWrongTypes) {
  const QStringList names{"식비", "Food"};
  const ParsedPaymentData data =
      ParsedPaymentData::fromJson(QJsonDocument::fromJson(R"({"store":"S","amount":12.7,"category":"food","time":"",
        "items":[{"name":"Latte","unitPrice":1500,"quantity":2},{"name":""}]})")
                                      .object(),
                                  names);
  // Fractions are cut, so 12.7 becomes 12. Categories are matched by case: "food" is not "Food"
  // and falls back. An empty time counts as none, the item with an empty name is dropped, and the
  // missing total is 1500 * 2 = 3000.
  EXPECT_EQ(data.amount, 12);
  EXPECT_EQ(data.category, "기타");
  EXPECT_FALSE(data.time);
  ASSERT_TRUE(data.items);
  ASSERT_EQ(data.items->size(), 1u);
  EXPECT_EQ(data.items->front().totalPrice, 3000);
  EXPECT_EQ(ParsedPaymentData::fromJson(QJsonObject{{"amount", 0.5}}, names).amount, 0);

  // A wrong type throws instead of falling back to a default, and so does a number too large for
  // its field, such as 1e300 or 1e30.
  const char* wrong[] = {
      R"({"store":5})",
      R"({"amount":1e300})",
      R"({"amount":"1"})",
      R"({"items":[3]})",
      R"({"items":[{"name":"a","quantity":1e30}]})",
      R"({"cardName":1})",
  };
  for (const char* json : wrong) {
    EXPECT_THROW(ParsedPaymentData::fromJson(QJsonDocument::fromJson(json).object(), names), AppException) << json;
  }
  EXPECT_THROW(RateLimitExceededInfo::fromJson(QJsonObject{{"daily_count", 1.5}}, QDateTime()), AppException);
}

TEST(GeminiRecordsTest, ErrorRepliesAndTheirResetTimes) {
  // On 31 December the next midnight and the first day of the next month are the same instant, so
  // both resets must also step into the new year.
  const QDateTime newYearsEve(QDate(2025, 12, 31), QTime(15, 0));
  const ApiError monthly = ApiError::fromResponse(
      QJsonObject{{"code", "RATE_LIMIT_EXCEEDED"}, {"rate_limit", QJsonObject{{"is_daily_exceeded", false}}}},
      newYearsEve);
  EXPECT_EQ(monthly.code, ApiErrorCode::rateLimitExceeded);
  EXPECT_EQ(monthly.message, "월간 사용량 초과");
  EXPECT_EQ(monthly.rateLimitInfo->resetAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
  const ApiError daily =
      ApiError::fromResponse(QJsonObject{{"code", "RATE_LIMIT_EXCEEDED"}, {"rate_limit", QJsonObject{}}}, newYearsEve);
  EXPECT_EQ(daily.rateLimitInfo->resetAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
  // The code alone is not enough: without a "rate_limit" object the error stays unknown and gets
  // the general message.
  const ApiError bare = ApiError::fromResponse(QJsonObject{{"code", "RATE_LIMIT_EXCEEDED"}}, newYearsEve);
  EXPECT_EQ(bare.code, ApiErrorCode::unknown);
  EXPECT_EQ(bare.message, "알 수 없는 오류");
  EXPECT_STREQ(GeminiApiException(bare).what(), "GeminiApiException: ApiErrorCode.unknown - 알 수 없는 오류");
}

}  // namespace
}  // namespace brumelo::test
