/*
 * Turns the analysis function's JSON into value records and its error replies into ApiError, which
 * GeminiApiException carries as an exception. A payment goes through ParsedPaymentData::fromJson,
 * with readItems for its lines, and then toExpenseData. Missing keys mostly get defaults, while
 * wrongly typed ones throw from the json_read helpers. An error reply is sorted by its code
 * together with the detail object that must come with it.
 */
#include "features/receipt/domain/ai_analysis_records.h"

#include <QJsonArray>
#include <cmath>
#include <limits>

#include "core/error.h"

namespace brumelo {

namespace {

// An "items" value that is missing, null or not an array counts as no items, but an element that
// is not an object throws.
std::optional<std::vector<PurchaseItem>> readItems(const QJsonObject& json) {
  const QJsonValue value = json.value(QStringLiteral("items"));
  if (!value.isArray()) return std::nullopt;
  std::vector<PurchaseItem> items;
  for (const QJsonValue& element : value.toArray()) {
    if (!element.isObject()) throw AppException(QStringLiteral("An element of \"items\" is not an object"));
    const QJsonObject line = element.toObject();
    const QString name = json_read::string(line, QStringLiteral("name")).value_or(QString());
    const qint64 quantity = json_read::truncated(line, QStringLiteral("quantity")).value_or(1);
    // Checked before the cast to int below: 3000000000 fits qint64 but exceeds 2147483647, so it
    // throws instead of being changed by the narrowing.
    if (quantity < std::numeric_limits<int>::min() || quantity > std::numeric_limits<int>::max()) {
      throw AppException(QStringLiteral("JSON key \"quantity\" is out of range"));
    }
    const double unitPrice = json_read::real(line, QStringLiteral("unitPrice")).value_or(0);
    // Stays optional, so PurchaseItem::make receives a missing total as missing and not as 0.
    const std::optional<double> totalPrice = json_read::real(line, QStringLiteral("totalPrice"));
    // Skipped only after its numbers were read, so a nameless line with a badly typed price still
    // throws.
    if (name.isEmpty()) continue;
    items.push_back(PurchaseItem::make(name, unitPrice, static_cast<int>(quantity), totalPrice));
  }
  // An empty array and one with only nameless lines both end as no items; a returned list has at
  // least one entry.
  if (items.empty()) return std::nullopt;
  return items;
}

}  // namespace

ParsedPaymentData ParsedPaymentData::fromJson(const QJsonObject& json, const QStringList& categoryNames) {
  ParsedPaymentData data;
  data.store = json_read::string(json, QStringLiteral("store")).value_or(QString());
  data.amount = json_read::truncated(json, QStringLiteral("amount")).value_or(0);
  const QString category = json_read::string(json, QStringLiteral("category")).value_or(QString());
  // The match is exact and case-sensitive. The fallback name is used even when categoryNames does
  // not contain it.
  data.category = !category.isEmpty() && categoryNames.contains(category) ? category : QStringLiteral("기타");
  data.date = json_read::string(json, QStringLiteral("date")).value_or(QString());
  const QString time = json_read::string(json, QStringLiteral("time")).value_or(QString());
  if (!time.isEmpty()) data.time = time;
  // The value is dropped; the read only makes a cardName of the wrong type throw.
  json_read::string(json, QStringLiteral("cardName"));
  data.items = readItems(json);
  return data;
}

ParsedExpenseData ParsedPaymentData::toExpenseData() const {
  // Filled by position, so the order must follow the fields of ParsedExpenseData; the last value
  // is isExcludedFromBudget. The double holds whole amounts exactly up to 9007199254740992.
  return ParsedExpenseData{store, static_cast<double>(amount), category, date, time, items, false};
}

// Any value other than paymentParse gives the notification name, so a new enumerator needs its own
// case here.
QString wireName(GeminiRequestType type) {
  return type == GeminiRequestType::paymentParse ? QStringLiteral("payment_parse")
                                                 : QStringLiteral("notification_parse");
}

RateLimitExceededInfo RateLimitExceededInfo::fromJson(const QJsonObject& json, const QDateTime& now) {
  RateLimitExceededInfo info;
  info.isDailyExceeded = json_read::boolean(json, QStringLiteral("is_daily_exceeded")).value_or(true);
  info.dailyCount = json_read::integer(json, QStringLiteral("daily_count")).value_or(0);
  info.dailyLimit = json_read::integer(json, QStringLiteral("daily_limit")).value_or(2);
  info.monthlyCount = json_read::integer(json, QStringLiteral("monthly_count")).value_or(0);
  info.monthlyLimit = json_read::integer(json, QStringLiteral("monthly_limit")).value_or(30);
  const std::optional<QString> resetText = json_read::string(json, QStringLiteral("reset_at"));
  if (resetText) info.resetAt = QDateTime::fromString(*resetText, Qt::ISODateWithMs).toLocalTime();
  // Reached with an invalid time both when reset_at is missing and when its text does not parse.
  if (!info.resetAt.isValid()) {
    const QDate today = now.toLocalTime().date();
    // Local midnight of the next day or of the next month's first day. For 15 December, a daily
    // limit gives 16 December and a monthly one gives 1 January; starting from day 1 keeps
    // addMonths from clamping the day.
    const QDate reset = info.isDailyExceeded ? today.addDays(1) : QDate(today.year(), today.month(), 1).addMonths(1);
    info.resetAt = QDateTime(reset, QTime(0, 0));
  }
  return info;
}

MaintenanceInfo MaintenanceInfo::fromJson(const QJsonObject& json) {
  MaintenanceInfo info;
  info.enabled = json_read::boolean(json, QStringLiteral("enabled")).value_or(false);
  info.title = json_read::string(json, QStringLiteral("title"));
  info.message = json_read::string(json, QStringLiteral("message"));
  if (const auto end = json_read::string(json, QStringLiteral("estimated_end"))) {
    const QDateTime parsed = QDateTime::fromString(*end, Qt::ISODateWithMs);
    // Text that does not parse leaves the end unset and does not throw.
    if (parsed.isValid()) info.estimatedEnd = parsed.toLocalTime();
  }
  return info;
}

ApiError ApiError::fromResponse(const QJsonObject& details, const QDateTime& now) {
  const std::optional<QString> message = json_read::string(details, QStringLiteral("error"));
  const QString code = json_read::string(details, QStringLiteral("code")).value_or(QString());
  ApiError error;
  // The code alone does not decide: without its "maintenance" or "rate_limit" object, a reply
  // falls to the last branch and stays unknown, keeping its own message if it has one.
  if (code == QLatin1String("MAINTENANCE") && json_read::object(details, QStringLiteral("maintenance"))) {
    // The record is not kept, but a wrongly typed field inside it throws here.
    MaintenanceInfo::fromJson(*json_read::object(details, QStringLiteral("maintenance")));
    error.code = ApiErrorCode::maintenance;
    error.message = message.value_or(QStringLiteral("서비스 점검 중"));
  } else if (const auto limit = code == QLatin1String("RATE_LIMIT_EXCEEDED")
                                    ? json_read::object(details, QStringLiteral("rate_limit"))
                                    : std::nullopt) {
    error.code = ApiErrorCode::rateLimitExceeded;
    error.message = message.value_or(QStringLiteral("월간 사용량 초과"));
    error.rateLimitInfo = RateLimitExceededInfo::fromJson(*limit, now);
  } else {
    error.message = message.value_or(QStringLiteral("알 수 없는 오류"));
  }
  return error;
}

namespace {

// The switch has no default, so compilers can warn about an enumerator without a case; unknown
// leaves it for the final return.
QString codeText(ApiErrorCode code) {
  switch (code) {
    case ApiErrorCode::maintenance:
      return QStringLiteral("ApiErrorCode.maintenance");
    case ApiErrorCode::rateLimitExceeded:
      return QStringLiteral("ApiErrorCode.rateLimitExceeded");
    case ApiErrorCode::unknown:
      break;
  }
  return QStringLiteral("ApiErrorCode.unknown");
}

}  // namespace

// The base is initialised before error_, so code and message are read before the move. The
// two-argument arg() replaces both places in one pass, so a "%1" inside the message stays as it
// is.
GeminiApiException::GeminiApiException(ApiError error)
    : std::runtime_error(
          QStringLiteral("GeminiApiException: %1 - %2").arg(codeText(error.code), error.message).toStdString()),
      error_(std::move(error)) {}

}  // namespace brumelo
