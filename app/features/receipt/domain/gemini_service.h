#pragma once
// The client of the backend's AI analysis function "gemini-proxy": one payment text, one receipt
// image or a batch of texts, always with the user's category names. Retries the function's
// transient 503 replies (twice, after 1 and 2 seconds), turns its error codes into
// GeminiApiException / GeminiServerBusyException, and counts each analysis into the local usage.
// Holds no connection and no cache: every call stands alone.
#include <QCoroTask>
#include <QJsonObject>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/backend/backend_client.h"
#include "core/clock.h"
#include "features/receipt/domain/ai_analysis_records.h"

namespace brumelo {

class AnalyticsService;
class AppConfigService;

// Time-outs and the waits between attempts.
struct GeminiServiceSettings {
  std::chrono::milliseconds textTimeout{30000};
  std::chrono::milliseconds longTimeout{60000};  // image and batch requests
  std::vector<std::chrono::milliseconds> retryWaits{std::chrono::milliseconds(1000), std::chrono::milliseconds(2000)};
  // How a wait between attempts passes; a timer by default.
  std::function<QCoro::Task<>(std::chrono::milliseconds)> wait;
};

class GeminiService {
 public:
  using PaymentBatch = BatchResponse<std::vector<ParsedPaymentData>>;

  using Settings = GeminiServiceSettings;

  struct Deps {
    std::shared_ptr<BackendClient> client;
    std::function<QStringList()> categoryNames;  // read afresh for every call
    std::function<QString()> deviceId;
    Clock clock;
    QString systemLanguage;                       // the image request's "locale"
    std::shared_ptr<AppConfigService> appConfig;  // may be null
    std::shared_ptr<AnalyticsService> analytics;  // may be null
  };

  GeminiService(Deps deps, QString locale = QStringLiteral("ko"), Settings settings = {});

  QCoro::Task<std::vector<ParsedPaymentData>> parsePaymentText(QString text);
  QCoro::Task<std::vector<ParsedPaymentData>> parsePaymentImage(QString path);
  QCoro::Task<PaymentBatch> parsePaymentTextBatch(std::vector<BatchRequestItem> items);
  QCoro::Task<PaymentBatch> parseNotificationTextBatch(std::vector<BatchRequestItem> items);

  const QString& locale() const { return locale_; }

  // The most payments taken from one answer. An answer gives at most one more, which tells the
  // caller that it listed more than are taken.
  static constexpr std::size_t kPaymentLimit = 50;

  // The payment objects in an answer text: the slice from the first "[" to the last "]" as a list,
  // else from the first "{" to the last "}" as one object; only objects whose "amount" is above 0,
  // the first `limit` of them. A slice that does not decode gives an empty list (and two log lines).
  static std::vector<QJsonObject> extractPayments(const QString& answer, std::size_t limit = SIZE_MAX);
  static QString removeTrailingCommas(QString text);
  // "candidates"[0]."content"."parts"[0]."text", or nothing.
  static std::optional<QString> extractText(const QJsonObject& reply);
  // The local offset from UTC in whole hours, cut toward zero.
  static int timezoneOffsetHours(const QDateTime& now);

 private:
  QJsonObject baseBody(const QString& type) const;
  QJsonObject finishBody(QJsonObject body, const QStringList& categories, const QString& locale) const;
  QCoro::Task<FunctionResponse> invokeWithRetry(QJsonObject body, std::chrono::milliseconds timeout);
  void throwTypedError(const QJsonValue& details) const;
  std::vector<ParsedPaymentData> paymentsOf(const QString& answer, const QStringList& categories) const;
  QCoro::Task<std::optional<QJsonObject>> callBatch(QStringList categories, std::vector<BatchRequestItem> items,
                                                    GeminiRequestType type);
  QCoro::Task<PaymentBatch> runBatch(std::vector<BatchRequestItem> items, GeminiRequestType type);
  void logRateLimitIfNeeded(const GeminiApiException& error) const;

  Deps deps_;
  QString locale_;
  Settings settings_;
};

}  // namespace brumelo
