#pragma once
// Runs the AI analysis over the queue items that still need it: images one at a time through the
// image request, text items in at most two batch requests (notifications and payment texts, both
// in flight together). Every outcome goes to `onResult` at once while the run goes on. A run is
// stopped through its cancel flag, which is read only at its progress points: a request under
// way still reports its outcome, and the run stops before the next request.
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/currency/currency_config.h"
#include "features/receipt/domain/ai_analysis_records.h"
#include "features/receipt/domain/batch_image_item.h"

namespace brumelo {

class GeminiService;

struct BatchAnalysisResult {
  QString id;  // the item's id; "<id>_<n>" for the n-th further payment read from it
  std::optional<QString> imagePath;
  bool success = false;
  std::optional<ParsedExpenseData> parsedData;
  std::optional<QString> ocrText;
  std::optional<QString> errorMessage;
  bool isRateLimited = false;
  bool shouldDelete = false;
  // On the first payment of an answer that listed more than are taken from one item.
  bool paymentLimitReached = false;

  bool operator==(const BatchAnalysisResult&) const = default;
};

class BatchAnalysisService {
 public:
  using ResultCallback = std::function<void(const BatchAnalysisResult&)>;
  using RateLimitCallback = std::function<void(const RateLimitExceededInfo&)>;

  // The AI answers texts in "en" for dollars, "ja" for yen, "ko" otherwise.
  static QString localeFor(const std::optional<CurrencyConfig>& currency);

  // `now` gives the local time that a batch's quota reset is counted from.
  BatchAnalysisService(std::shared_ptr<GeminiService> gemini, std::function<QDateTime()> now);

  // Analyses the items that are pending and have no parsed data; ends after the last result, or
  // at the first progress point after `*cancelled` became true. `onProgress` hears each point.
  QCoro::Task<> analyzeImages(std::vector<BatchImageItem> items, ResultCallback onResult, RateLimitCallback onRateLimit,
                              std::shared_ptr<const bool> cancelled, std::function<void()> onProgress = {});

  // Whether a notification text shows a payment: an amount in won and a payment word.
  static bool hasPaymentPattern(const QString& text);

 private:
  QCoro::Task<> imageStage(const std::vector<BatchImageItem>& images, const ResultCallback& onResult,
                           const RateLimitCallback& onRateLimit, const std::function<bool()>& progress);
  QCoro::Task<> textStage(const std::vector<BatchImageItem>& texts, const QStringList& notificationIds,
                          const ResultCallback& onResult, const RateLimitCallback& onRateLimit);

  std::shared_ptr<GeminiService> gemini_;
  std::function<QDateTime()> now_;
};

}  // namespace brumelo
