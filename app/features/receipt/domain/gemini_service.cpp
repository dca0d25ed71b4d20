/*
 * Builds a JSON request from a text, an image file or a batch, sends it, and reads payment objects
 * out of the free text in the reply. A single request runs through finishBody, invokeWithRetry,
 * extractText and paymentsOf; the two batch calls share runBatch, which sends through callBatch
 * and reads each entry the same way. Failures with a known error code leave as typed exceptions on
 * every path. Other call failures differ: a text gives an empty list, an image rethrows the
 * backend error, a batch marks each item as failed. The coroutines use the members after they
 * resume, so the service must outlive its running tasks.
 */
#include "features/receipt/domain/gemini_service.h"

#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include "core/backend/backend_error.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "services/analytics_service.h"
#include "services/app_config_service.h"

namespace brumelo {

namespace {

const QString kFunction = QStringLiteral("gemini-proxy");

// QJsonDocument holds only an object or a list, so a plain value goes through QVariant instead;
// null and undefined become an empty string.
QString compact(const QJsonValue& value) {
  if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
  return value.toVariant().toString();
}

void warn(const QString& line) { logWarning(lcAiAnalysis(), line); }

QCoro::Task<> timerWait(std::chrono::milliseconds delay) { co_await QCoro::sleepFor(delay); }

// A step of the answer that must be an object when it is there.
QJsonObject objectStep(const QJsonValue& value, const char* what) {
  // An undefined or null value throws as well, so a caller that accepts absence has to test for it
  // before this step.
  if (!value.isObject()) throw AppException(QStringLiteral("%1 is not an object").arg(QLatin1String(what)));
  return value.toObject();
}

}  // namespace

GeminiService::GeminiService(Deps deps, QString locale, Settings settings)
    : deps_(std::move(deps)), locale_(std::move(locale)), settings_(std::move(settings)) {
  // An empty std::function throws when called, which would replace the 503 handling at the first
  // retry, so the timer fills the gap here.
  if (!settings_.wait) settings_.wait = timerWait;
}

// For example +05:30 is 19800 seconds and gives 5, and -03:30 is -12600 seconds and gives -3.
int GeminiService::timezoneOffsetHours(const QDateTime& now) { return now.offsetFromUtc() / 3600; }

// QJsonDocument rejects a comma before a closing bracket, so {"amount": 5600, } becomes {"amount":
// 5600} before it is decoded.
QString GeminiService::removeTrailingCommas(QString text) {
  static const QRegularExpression brace(QStringLiteral(",\\s*}"));
  static const QRegularExpression bracket(QStringLiteral(",\\s*]"));
  text.replace(brace, QStringLiteral("}"));
  text.replace(bracket, QStringLiteral("]"));
  return text;
}

// Absence and a wrong shape part ways here. Lists that are missing, empty or of another type give
// nothing, as does a missing or null "content"; a first candidate, content or part that is not an
// object throws AppException.
std::optional<QString> GeminiService::extractText(const QJsonObject& reply) {
  const QJsonValue candidates = reply.value(QStringLiteral("candidates"));
  if (!candidates.isArray() || candidates.toArray().isEmpty()) return std::nullopt;
  const QJsonObject first = objectStep(candidates.toArray().first(), "A candidate");
  const QJsonValue content = first.value(QStringLiteral("content"));
  if (content.isUndefined() || content.isNull()) return std::nullopt;
  const QJsonValue parts = objectStep(content, "The candidate's content").value(QStringLiteral("parts"));
  if (!parts.isArray() || parts.toArray().isEmpty()) return std::nullopt;
  return json_read::string(objectStep(parts.toArray().first(), "A part"), QStringLiteral("text"));
}

// Cuts the JSON out of any prose around it. For `Result: [{"amount":5600,},{"amount":0}] done` the
// slice runs from "[" to "]", the stray comma goes, the first object is kept and the second is
// dropped for its amount. Dropped elements do not count towards the limit.
std::vector<QJsonObject> GeminiService::extractPayments(const QString& answer, std::size_t limit) {
  auto usable = [](const QJsonObject& payment) {
    const auto amount = json_read::real(payment, QStringLiteral("amount"));
    return amount && *amount > 0;
  };
  std::vector<QJsonObject> payments;
  // The shape failures below are thrown so that they meet in the one handler that logs them and
  // gives the empty list.
  try {
    qsizetype start = answer.indexOf(u'[');
    qsizetype end = answer.lastIndexOf(u']');
    const bool list = start >= 0 && end > 0;
    if (!list) {
      start = answer.indexOf(u'{');
      end = answer.lastIndexOf(u'}');
      // An answer without any brackets is an ordinary "no payment" and returns without a log line.
      if (start < 0 || end <= 0) return payments;
    }
    // In "a] [" the start is 3 and the end is 1, so the length would be -1, which mid() takes as
    // "up to the end of the text"; the order is therefore checked first.
    if (end < start) throw AppException(QStringLiteral("the closing bracket stands before the opening one"));
    QJsonParseError error{};
    const QString slice = removeTrailingCommas(answer.mid(start, end - start + 1));
    const QJsonDocument document = QJsonDocument::fromJson(slice.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) throw AppException(error.errorString());
    if (list) {
      if (!document.isArray()) throw AppException(QStringLiteral("the slice is not a list"));
      for (const QJsonValue& element : document.array()) {
        // Tested before each element, so a limit of 0 gives an empty list; the single-object
        // branch keeps the same rule with its own test.
        if (payments.size() >= limit) break;
        if (element.isObject() && usable(element.toObject())) payments.push_back(element.toObject());
      }
    } else {
      if (!document.isObject()) throw AppException(QStringLiteral("the slice is not an object"));
      if (limit > 0 && usable(document.object())) payments.push_back(document.object());
    }
  } catch (const std::exception& e) {
    warn(QStringLiteral("[GeminiService] JSON array parse error: %1").arg(QString::fromUtf8(e.what())));
    // The answer itself holds store names and amounts: only its size is logged.
    warn(QStringLiteral("[GeminiService] The answer (%1 characters) holds no readable payment list").arg(answer.size()));
    return {};
  }
  return payments;
}

// Asks for 51 payments, one above kPaymentLimit, so that the caller can tell a full answer from
// one that was cut. The amount is tested again because extractPayments judged the raw JSON value,
// while this test judges the converted record.
std::vector<ParsedPaymentData> GeminiService::paymentsOf(const QString& answer, const QStringList& categories) const {
  std::vector<ParsedPaymentData> result;
  for (const QJsonObject& payment : extractPayments(answer, kPaymentLimit + 1)) {
    ParsedPaymentData data = ParsedPaymentData::fromJson(payment, categories);
    if (data.amount > 0) result.push_back(std::move(data));
  }
  return result;
}

QJsonObject GeminiService::baseBody(const QString& type) const { return QJsonObject{{"type", type}}; }

// Adds the fields that all request types share. The locale is a parameter because text and batch
// requests pass locale_ while the image request passes the system language. The device id and the
// clock are asked anew for each request, so an offset change during the run is picked up.
QJsonObject GeminiService::finishBody(QJsonObject body, const QStringList& categories, const QString& locale) const {
  body.insert(QStringLiteral("categories"), QJsonArray::fromStringList(categories));
  body.insert(QStringLiteral("deviceId"), deps_.deviceId());
  body.insert(QStringLiteral("timezoneOffset"), timezoneOffsetHours(deps_.clock()));
  body.insert(QStringLiteral("locale"), locale);
  return body;
}

// Returns normally when the details are no object or carry another code. Callers must therefore go
// on with their own fallback after the call and not take it for the end of the path.
void GeminiService::throwTypedError(const QJsonValue& details) const {
  if (!details.isObject()) return;
  const QJsonObject object = details.toObject();
  const QString code = object.value(QStringLiteral("code")).toString();
  if (code == QLatin1String("MAINTENANCE") || code == QLatin1String("RATE_LIMIT_EXCEEDED")) {
    throw GeminiApiException(ApiError::fromResponse(object, deps_.clock()));
  }
  if (code == QLatin1String("AI_SERVER_BUSY")) throw GeminiServerBusyException();
}

void GeminiService::logRateLimitIfNeeded(const GeminiApiException& error) const {
  const ApiError& api = error.error();
  // A maintenance error arrives as the same exception type, so the code is tested too; without the
  // counters there is nothing to report.
  if (api.code != ApiErrorCode::rateLimitExceeded || !api.rateLimitInfo || !deps_.analytics) return;
  const RateLimitExceededInfo& info = *api.rateLimitInfo;
  deps_.analytics->logAiRateLimitHit(info.dailyCount, info.dailyLimit,
                                     info.isDailyExceeded ? QStringLiteral("daily") : QStringLiteral("monthly"),
                                     info.monthlyCount, info.monthlyLimit);
}

// Makes at most three attempts: with the default settings a failed first one waits 1000 ms, a
// failed second one 2000 ms, and a third failure is thrown to the caller. The parameters are
// values because a coroutine keeps them across its suspensions, where a reference could dangle.
QCoro::Task<FunctionResponse> GeminiService::invokeWithRetry(QJsonObject body, std::chrono::milliseconds timeout) {
  FunctionOptions options;
  options.body = body;
  options.timeout = timeout;
  for (int attempt = 1;; ++attempt) {
    // C++ does not allow co_await inside a catch handler, so the handler only sets this flag and
    // the wait follows after it.
    bool retry = false;
    try {
      FunctionResponse response = co_await deps_.client->invokeFunction(kFunction, options);
      // A success is reported with the number of the attempt that worked, 2 or 3; each failure
      // before it was reported with its own number, 1 or 2.
      if (attempt > 1) {
        logLine(lcAiAnalysis(), QStringLiteral("[GeminiService] 503 retry succeeded on attempt %1").arg(attempt));
        if (deps_.analytics) deps_.analytics->logEdgeFunction503Retry(attempt, true);
      }
      co_return response;
    } catch (const BackendError& error) {
      // Only an HTTP 503 is tried again. Time-outs, other transport errors and other statuses go
      // to the caller at once.
      if (error.kind() != BackendError::Kind::Http || error.status() != 503 || attempt >= 3) throw;
      const QString code = error.details().toObject().value(QStringLiteral("code")).toString();
      // With one of these codes the 503 is a deliberate answer, which throwTypedError later turns
      // into its exception; repeating the call would only delay that.
      if (code == QLatin1String("MAINTENANCE") || code == QLatin1String("AI_SERVER_BUSY")) throw;
      retry = true;
    }
    if (retry) {
      warn(QStringLiteral("[GeminiService] 503 runtime error, retry %1/2").arg(attempt));
      if (deps_.analytics) deps_.analytics->logEdgeFunction503Retry(attempt, false);
      // A list shorter than the number of retries does not cancel them; the missing waits count as
      // 0 ms.
      const std::chrono::milliseconds delay = settings_.retryWaits.size() >= static_cast<size_t>(attempt)
                                                  ? settings_.retryWaits[attempt - 1]
                                                  : std::chrono::milliseconds(0);
      co_await settings_.wait(delay);
    }
  }
}

QCoro::Task<std::vector<ParsedPaymentData>> GeminiService::parsePaymentText(QString text) {
  try {
    // Read once before the request and used again for the answer, so the reply is matched against
    // the same names that were sent even if the user edits the categories meanwhile.
    const QStringList categories = deps_.categoryNames();
    QJsonObject body = baseBody(QStringLiteral("payment_parse"));
    body.insert(QStringLiteral("text"), text);
    body = finishBody(std::move(body), categories, locale_);
    // Stays empty after a failure without a known code and after a reply that is no object; both
    // end as an empty list below.
    std::optional<QJsonObject> reply;
    try {
      const FunctionResponse response = co_await invokeWithRetry(body, settings_.textTimeout);
      if (response.status == 200) {
        // Counted as soon as the status is 200, before the content is read, so an analysis that
        // finds no payment counts too.
        if (deps_.appConfig) deps_.appConfig->incrementLocalUsage(1);
        if (deps_.analytics) deps_.analytics->logAiApiCall(false, QStringLiteral("payment_parse"));
        if (response.data.isObject()) reply = response.data.toObject();
      } else {
        warn(QStringLiteral("[GeminiService] Edge Function error: %1").arg(response.status));
        warn(QStringLiteral("[GeminiService] Response: %1").arg(compact(response.data)));
        throwTypedError(response.data);
      }
    } catch (const GeminiApiException& error) {
      logRateLimitIfNeeded(error);
      throw;
    } catch (const GeminiServerBusyException&) {
      throw;
    } catch (const BackendError& error) {
      if (error.kind() == BackendError::Kind::Http) {
        warn(QStringLiteral("[GeminiService] FunctionException: status=%1, details=%2")
                 .arg(error.status())
                 .arg(compact(error.details())));
        // An exception thrown inside a handler is not caught by the handlers beside it, so the
        // rate limit has to be logged here by a nested try.
        try {
          throwTypedError(error.details());
        } catch (const GeminiApiException& typed) {
          logRateLimitIfNeeded(typed);
          throw;
        }
      } else {
        warn(QStringLiteral("[GeminiService] Edge Function exception: %1").arg(QString::fromUtf8(error.what())));
      }
    } catch (const std::exception& error) {
      warn(QStringLiteral("[GeminiService] Edge Function exception: %1").arg(QString::fromUtf8(error.what())));
    }
    if (!reply) co_return std::vector<ParsedPaymentData>{};
    const std::optional<QString> answer = extractText(*reply);
    if (!answer) co_return std::vector<ParsedPaymentData>{};
    co_return paymentsOf(*answer, categories);
  } catch (const std::exception& error) {
    warn(QStringLiteral("Gemini Payment Parse Exception: %1").arg(QString::fromUtf8(error.what())));
    throw;
  }
}

QCoro::Task<std::vector<ParsedPaymentData>> GeminiService::parsePaymentImage(QString path) {
  try {
    const QStringList categories = deps_.categoryNames();
    QFile file(path);
    // A file that does not exist gives an empty list without a request, while one that exists but
    // cannot be opened throws.
    if (!file.exists()) co_return std::vector<ParsedPaymentData>{};
    if (!file.open(QIODevice::ReadOnly)) {
      throw AppException(QStringLiteral("Cannot read the image: %1").arg(file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    const qsizetype dot = path.lastIndexOf(u'.');
    // Decided by the file name's ending in any letter case: "a.PNG" is sent as image/png, a name
    // without a dot as image/jpeg.
    const bool png = dot >= 0 && path.mid(dot + 1).compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    const QString mime = png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
    logLine(lcAiAnalysis(), QStringLiteral("[GeminiService] Payment Vision: %1 bytes, %2").arg(bytes.size()).arg(mime));
    QJsonObject body = baseBody(QStringLiteral("payment_vision"));
    body.insert(QStringLiteral("text"), QString());
    // Base64 is pure ASCII, so Latin-1 converts it without loss; 3000 bytes become 4000
    // characters.
    body.insert(QStringLiteral("image"), QString::fromLatin1(bytes.toBase64()));
    body.insert(QStringLiteral("mimeType"), mime);
    body = finishBody(std::move(body), categories, deps_.systemLanguage);
    FunctionResponse response;
    try {
      response = co_await invokeWithRetry(body, settings_.longTimeout);
    } catch (const BackendError& error) {
      // A known code replaces the backend error with its typed exception; otherwise the next line
      // rethrows the original, so the caller can tell a failed call from an image without
      // payments.
      if (error.kind() == BackendError::Kind::Http) throwTypedError(error.details());
      throw;
    }
    if (response.status != 200) {
      warn(QStringLiteral("[GeminiService] Payment Vision error: %1").arg(response.status));
      throwTypedError(response.data);
      co_return std::vector<ParsedPaymentData>{};
    }
    if (deps_.appConfig) deps_.appConfig->incrementLocalUsage(1);
    if (deps_.analytics) deps_.analytics->logAiApiCall(false, QStringLiteral("payment_vision"));
    if (!response.data.isObject()) co_return std::vector<ParsedPaymentData>{};
    const std::optional<QString> answer = extractText(response.data.toObject());
    if (!answer) co_return std::vector<ParsedPaymentData>{};
    // Uses the names sent with the request, as they were read before the wait.
    co_return paymentsOf(*answer, categories);
  } catch (const GeminiApiException&) {
    throw;
  } catch (const GeminiServerBusyException&) {
    throw;
  } catch (const std::exception& error) {
    warn(QStringLiteral("[GeminiService] Payment Vision exception: %1").arg(QString::fromUtf8(error.what())));
    throw;
  }
}

// Nothing in the result means that the call failed without a known code or that the reply was no
// object; runBatch turns that into failed items. Typed errors are thrown, and their rate limit is
// logged by runBatch, not here.
QCoro::Task<std::optional<QJsonObject>> GeminiService::callBatch(QStringList categories,
                                                                 std::vector<BatchRequestItem> items,
                                                                 GeminiRequestType type) {
  QJsonArray list;
  for (const BatchRequestItem& item : items) list.append(item.toJson());
  QJsonObject body = baseBody(wireName(type));
  body.insert(QStringLiteral("items"), list);
  body = finishBody(std::move(body), categories, locale_);
  try {
    const FunctionResponse response = co_await invokeWithRetry(body, settings_.longTimeout);
    if (response.status == 200) {
      if (response.data.isObject()) co_return response.data.toObject();
      co_return std::nullopt;
    }
    warn(QStringLiteral("[GeminiService] Batch Edge Function error: %1").arg(response.status));
    warn(QStringLiteral("[GeminiService] Response: %1").arg(compact(response.data)));
    throwTypedError(response.data);
  } catch (const GeminiApiException&) {
    throw;
  } catch (const GeminiServerBusyException&) {
    throw;
  } catch (const BackendError& error) {
    if (error.kind() != BackendError::Kind::Http) {
      warn(QStringLiteral("[GeminiService] Batch Edge Function exception: %1").arg(QString::fromUtf8(error.what())));
    } else {
      warn(QStringLiteral("[GeminiService] Batch FunctionException: status=%1, details=%2")
               .arg(error.status())
               .arg(compact(error.details())));
      throwTypedError(error.details());
    }
  } catch (const std::exception& error) {
    warn(QStringLiteral("[GeminiService] Batch Edge Function exception: %1").arg(QString::fromUtf8(error.what())));
  }
  co_return std::nullopt;
}

QCoro::Task<GeminiService::PaymentBatch> GeminiService::runBatch(std::vector<BatchRequestItem> items,
                                                                 GeminiRequestType type) {
  const QString wire = wireName(type);
  try {
    const QStringList categories = deps_.categoryNames();
    // The items are copied, not moved, because their ids and their number are still needed after
    // the call.
    const std::optional<QJsonObject> reply = co_await callBatch(categories, items, type);
    PaymentBatch batch;
    if (!reply) {
      // Each item sent gets a result under its own id, so the caller can match them all. This path
      // returns before the usage count and the analytics.
      for (const BatchRequestItem& item : items) {
        batch.results.push_back({item.id, false, std::nullopt, QStringLiteral("API call failed")});
      }
      co_return batch;
    }
    const QJsonValue results = reply->value(QStringLiteral("results"));
    // A missing or null list reads as an empty one; any other type throws.
    if (!results.isUndefined() && !results.isNull() && !results.isArray()) {
      throw AppException(QStringLiteral("\"results\" is not a list"));
    }
    int successes = 0;
    int failures = 0;
    for (const QJsonValue& entry : results.toArray()) {
      const QJsonObject result = objectStep(entry, "A batch result");
      const std::optional<QString> id = json_read::string(result, QStringLiteral("id"));
      // Without an id a result cannot be matched to its item, so one such entry ends the whole
      // batch with an exception.
      if (!id) throw AppException(QStringLiteral("A batch result has no id"));
      const bool success = json_read::boolean(result, QStringLiteral("success")).value_or(false);
      const std::optional<QJsonObject> data = json_read::object(result, QStringLiteral("data"));
      const std::optional<QString> error = json_read::string(result, QStringLiteral("error"));
      // Starts as failed and turns into a success only once an answer text is found. A text that
      // holds no payment is still a success, with an empty list.
      BatchResultItem<std::vector<ParsedPaymentData>> item{*id, false, std::nullopt, std::nullopt};
      if (success && data) {
        if (const std::optional<QString> answer = extractText(*data)) {
          item.success = true;
          item.data = paymentsOf(*answer, categories);
        } else {
          item.error = QStringLiteral("Parse error");
        }
      } else {
        item.error = error.value_or(QStringLiteral("Unknown error"));
      }
      if (success) ++successes;
      // Rate-limited entries are left out of the failures because they are reported through their
      // own count. An entry without an error text counts as a failure, since an empty optional
      // differs from any string.
      if (!success && error != QStringLiteral("RATE_LIMITED")) ++failures;
      batch.results.push_back(std::move(item));
    }
    // Without a "usage" object the counts and remainders read as 0 and the limits as 2 a day and
    // 30 a month.
    const QJsonObject usage = json_read::object(*reply, QStringLiteral("usage")).value_or(QJsonObject());
    batch.processed = json_read::intOr(usage, "processed", 0);
    batch.rateLimited = json_read::intOr(usage, "rate_limited", 0);
    batch.dailyCount = json_read::intOr(usage, "daily_count", 0);
    batch.dailyLimit = json_read::intOr(usage, "daily_limit", 2);
    batch.dailyRemaining = json_read::intOr(usage, "daily_remaining", 0);
    batch.monthlyCount = json_read::intOr(usage, "monthly_count", 0);
    batch.monthlyLimit = json_read::intOr(usage, "monthly_limit", 30);
    batch.monthlyRemaining = json_read::intOr(usage, "monthly_remaining", 0);
    // Adds the number the function reports as processed, not the number sent: 5 items with
    // "processed" 3 add 3.
    if (batch.processed > 0 && deps_.appConfig) deps_.appConfig->incrementLocalUsage(batch.processed);
    if (deps_.analytics) {
      deps_.analytics->logAiApiCall(true, wire, static_cast<int>(items.size()));
      deps_.analytics->logAiParseResult(failures, batch.processed, batch.rateLimited, wire, successes);
    }
    co_return batch;
  } catch (const std::exception& error) {
    const QString what = type == GeminiRequestType::paymentParse
                             ? QStringLiteral("Gemini Payment Batch API Exception")
                             : QStringLiteral("Gemini Notification Batch API Exception");
    warn(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(error.what())));
    // callBatch lets the typed error through unlogged, so this cast is where a batch's rate limit
    // reaches the analytics, once.
    if (const auto* api = dynamic_cast<const GeminiApiException*>(&error)) logRateLimitIfNeeded(*api);
    throw;
  }
}

// Not a coroutine itself: it hands on runBatch's task, and the type sets the wire name and the
// wording of the error log.
QCoro::Task<GeminiService::PaymentBatch> GeminiService::parsePaymentTextBatch(std::vector<BatchRequestItem> items) {
  return runBatch(std::move(items), GeminiRequestType::paymentParse);
}

QCoro::Task<GeminiService::PaymentBatch> GeminiService::parseNotificationTextBatch(
    std::vector<BatchRequestItem> items) {
  return runBatch(std::move(items), GeminiRequestType::notificationParse);
}

}  // namespace brumelo
