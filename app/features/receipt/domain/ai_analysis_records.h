#pragma once
// The value records of the AI analysis: one payment as the AI reads it, the analysed expense the
// entry screen and the batch queue take, batch items and results, and the errors the analysis
// function reports with the exceptions that carry them. Readers trust the JSON types: a key present
// with the wrong type, a number that is not finite, beyond 64 bits or with a fraction where a whole
// number belongs throws AppException.
#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/json_read.h"
#include "models/purchase_item.h"

namespace brumelo {

struct ParsedExpenseData {
  QString store;
  double amount = 0;
  QString category;  // a category name
  QString date;      // as the AI wrote it
  std::optional<QString> time;
  std::optional<std::vector<PurchaseItem>> items;
  bool isExcludedFromBudget = false;

  bool operator==(const ParsedExpenseData&) const = default;
};

struct ParsedPaymentData {
  QString store;
  qint64 amount = 0;
  QString category;
  QString date;
  std::optional<QString> time;
  std::optional<std::vector<PurchaseItem>> items;

  // `categoryNames`: the names the request sent; another category becomes "기타".
  static ParsedPaymentData fromJson(const QJsonObject& json, const QStringList& categoryNames);
  ParsedExpenseData toExpenseData() const;

  bool operator==(const ParsedPaymentData&) const = default;
};

struct BatchRequestItem {
  QString id;
  QString text;
  QJsonObject toJson() const { return {{"id", id}, {"text", text}}; }
};

template <class T>
struct BatchResultItem {
  QString id;
  bool success = false;
  std::optional<T> data;
  std::optional<QString> error;
};

template <class T>
struct BatchResponse {
  std::vector<BatchResultItem<T>> results;
  int processed = 0;
  int rateLimited = 0;
  int dailyCount = 0;
  int dailyLimit = 2;
  int dailyRemaining = 0;
  int monthlyCount = 0;
  int monthlyLimit = 30;
  int monthlyRemaining = 0;
};

enum class GeminiRequestType { paymentParse, notificationParse };
QString wireName(GeminiRequestType type);

enum class ApiErrorCode { maintenance, rateLimitExceeded, unknown };

struct RateLimitExceededInfo {
  int dailyCount = 0;
  int dailyLimit = 2;
  int monthlyCount = 0;
  int monthlyLimit = 30;
  bool isDailyExceeded = true;
  QDateTime resetAt;

  // `now`: the local time the default reset is counted from.
  static RateLimitExceededInfo fromJson(const QJsonObject& json, const QDateTime& now);
};

struct MaintenanceInfo {
  bool enabled = false;
  std::optional<QString> title;
  std::optional<QString> message;
  std::optional<QDateTime> estimatedEnd;

  static MaintenanceInfo fromJson(const QJsonObject& json);
};

struct ApiError {
  ApiErrorCode code = ApiErrorCode::unknown;
  QString message;
  std::optional<RateLimitExceededInfo> rateLimitInfo;

  static ApiError fromResponse(const QJsonObject& details, const QDateTime& now);
};

class GeminiApiException : public std::runtime_error {
 public:
  explicit GeminiApiException(ApiError error);
  const ApiError& error() const { return error_; }

 private:
  ApiError error_;
};

class GeminiServerBusyException : public std::runtime_error {
 public:
  GeminiServerBusyException() : std::runtime_error("GeminiServerBusyException: AI server temporarily busy") {}
};

}  // namespace brumelo

Q_DECLARE_METATYPE(brumelo::ParsedExpenseData)
