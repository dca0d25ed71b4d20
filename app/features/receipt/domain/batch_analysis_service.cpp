/*
 * Sorts queue items into images and texts, sends them to the Gemini service and turns every answer
 * or exception into BatchAnalysisResult values for the caller's callback. The public coroutine
 * filters the items and then awaits the image stage before the text stage, so both stages can
 * borrow its locals by reference. Both stages hand successful answers to one helper that splits
 * them into a result per payment, and build their failures through another. A rate limit ends the
 * image stage early, yet the text stage still runs after it. Quota figures travel separately,
 * through the rate limit callback.
 */
#include "features/receipt/domain/batch_analysis_service.h"

#include <QRegularExpression>

#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "data/chunked_work.h"
#include "features/receipt/domain/gemini_service.h"

namespace brumelo {
namespace {

void noteAnalysis(const QString& line) { logLine(lcAiAnalysis(), QStringLiteral("[BatchAnalysis] ") + line); }

// Leaves `success` and `shouldDelete` at their default of false, so a caller that wants the item
// removed has to set that flag on the returned value. An empty `error` gives a failure without a
// message, as for images that were never sent.
BatchAnalysisResult failed(const QString& id, std::optional<QString> imagePath, std::optional<QString> error,
                           std::optional<QString> text = std::nullopt, bool rateLimited = false) {
  BatchAnalysisResult result;
  result.id = id;
  result.imagePath = std::move(imagePath);
  result.errorMessage = std::move(error);
  result.ocrText = std::move(text);
  result.isRateLimited = rateLimited;
  return result;
}

// One successful result per payment, at most GeminiService::kPaymentLimit of them: the first under
// the item's id, the next as "<id>_1", … The first says when the answer listed more. Each result
// becomes a queue item with its writes and its match check, so the event loop turns between them
// whenever a chunk's time is up.
QCoro::Task<> reportPayments(std::vector<ParsedPaymentData> payments, QString id, std::optional<QString> imagePath,
                             std::optional<QString> text, BatchAnalysisService::ResultCallback onResult) {
  // Taken before the resize below, which would hide that the answer held more.
  const bool limitReached = payments.size() > GeminiService::kPaymentLimit;
  // One line for the whole answer, however many payments it gives: how many, never what they are.
  if (limitReached) {
    logWarning(lcAiAnalysis(), QStringLiteral("[BatchAnalysis] %1 lists %2 payments; the first %3 are queued")
                                   .arg(id)
                                   .arg(payments.size())
                                   .arg(GeminiService::kPaymentLimit));
    payments.resize(GeminiService::kPaymentLimit);
  } else {
    noteAnalysis(QStringLiteral("%1 lists %2 payment(s); all are queued").arg(id).arg(payments.size()));
  }
  // Counts reported payments against a time budget, so a long answer does not hold the event loop
  // until its last payment.
  ChunkClock clock(ChunkPacing{});
  for (size_t i = 0; i < payments.size(); ++i) {
    BatchAnalysisResult result;
    result.id = i == 0 ? id : id + QStringLiteral("_") + QString::number(i);
    result.imagePath = imagePath;
    result.success = true;
    result.parsedData = payments[i].toExpenseData();
    result.ocrText = text;
    result.paymentLimitReached = i == 0 && limitReached;
    onResult(result);
    // There is no pause after the last payment, as nothing is left to report and the caller can go
    // on at once.
    if (clock.add(1) && i + 1 < payments.size()) co_await clock.nextChunk();
  }
}

}  // namespace

// A missing currency and won share the fallback after the switch. With no default case, a currency
// kind added later also ends up at "ko" until it gets a case of its own.
QString BatchAnalysisService::localeFor(const std::optional<CurrencyConfig>& currency) {
  if (!currency) return QStringLiteral("ko");
  switch (currency->kind()) {
    case CurrencyKind::usd:
      return QStringLiteral("en");
    case CurrencyKind::jpy:
      return QStringLiteral("ja");
    case CurrencyKind::krw:
      break;
  }
  return QStringLiteral("ko");
}

BatchAnalysisService::BatchAnalysisService(std::shared_ptr<GeminiService> gemini, std::function<QDateTime()> now)
    : gemini_(std::move(gemini)), now_(std::move(now)) {}

// Needs both an amount and a payment word, in any order and at any distance. "12,000원 승인" passes.
// "50원 승인" does not, because an amount before 원 needs a comma group or at least three digits,
// while "₩50 승인" passes since the sign accepts any number of digits.
bool BatchAnalysisService::hasPaymentPattern(const QString& text) {
  // Static, so the pattern is built once and reused for each notification text.
  static const QRegularExpression amount(
      QStringLiteral("(\\d{1,3}(,\\d{3})+|[1-9]\\d{2,})원|₩\\s*(\\d{1,3}(,\\d{3})+|\\d+)"));
  static const QStringList words{QStringLiteral("승인"),     QStringLiteral("결제"),      QStringLiteral("사용되었"),
                                 QStringLiteral("사용완료"), QStringLiteral("출금"),      QStringLiteral("이체"),
                                 QStringLiteral("송금"),     QStringLiteral("보냈습니다")};
  if (!amount.match(text).hasMatch()) return false;
  for (const QString& word : words) {
    if (text.contains(word)) return true;
  }
  return false;
}

// Takes its arguments by value because the coroutine outlives the call: the frame then owns the
// items, callbacks and cancel flag across every suspension. The stages only receive references
// into that frame, so they have to be awaited here and not started and left running.
QCoro::Task<> BatchAnalysisService::analyzeImages(std::vector<BatchImageItem> items, ResultCallback onResult,
                                                  RateLimitCallback onRateLimit, std::shared_ptr<const bool> cancelled,
                                                  std::function<void()> onProgress) {
  // A progress point: answers whether the run goes on.
  const std::function<bool()> progress = [&] {
    if (onProgress) onProgress();
    return !(cancelled && *cancelled);
  };
  std::vector<BatchImageItem> images;
  std::vector<BatchImageItem> texts;
  QStringList notificationIds;
  int analysed = 0;
  for (const BatchImageItem& item : items) {
    // Completed, failed and analyzing items all count as analysed here. To analyse a failed item
    // again, its status must first go back to pending.
    if (item.status != BatchImageStatus::pending || item.parsedData) {
      ++analysed;
      continue;
    }
    if (item.sourceType == PaymentSourceType::autoNotification) notificationIds << item.id;
    // The image wins when an item has both an image and a text, so such an item is never sent
    // twice.
    if (item.imagePath) {
      images.push_back(item);
    } else if (item.ocrText) {
      texts.push_back(item);
    }
  }
  noteAnalysis(QStringLiteral("Total: %1, already analysed: %2, to analyse: %3")
                   .arg(items.size())
                   .arg(analysed)
                   .arg(images.size() + texts.size()));
  // Even a run with nothing to do passes one progress point, so a listener hears from every run.
  if (images.empty() && texts.empty()) {
    progress();
    co_return;
  }
  if (!images.empty()) {
    co_await imageStage(images, onResult, onRateLimit, progress);
    // The image stage returns in the same way whether it finished, met a rate limit or was
    // cancelled, so the flag is read again. It is read directly because this is not a progress
    // point.
    if (cancelled && *cancelled) co_return;
  }
  if (!texts.empty()) {
    if (!progress()) co_return;
    co_await textStage(texts, notificationIds, onResult, onRateLimit);
  }
  progress();
}

// Awaits each image before requesting the next, so results arrive in item order and a rate limit
// is noticed before another request is spent. Apart from a rate limit, a failure costs only its
// own image and the loop goes on.
QCoro::Task<> BatchAnalysisService::imageStage(const std::vector<BatchImageItem>& images,
                                               const ResultCallback& onResult, const RateLimitCallback& onRateLimit,
                                               const std::function<bool()>& progress) {
  for (size_t index = 0; index < images.size(); ++index) {
    if (!progress()) co_return;
    const BatchImageItem& item = images[index];
    const QString path = *item.imagePath;
    // Filled by the handler and acted on after the try block, so the callbacks for a rate limit
    // run outside the exception handling.
    std::optional<ApiError> rateLimit;
    try {
      std::vector<ParsedPaymentData> payments = co_await gemini_->parsePaymentImage(path);
      // An answer without payments is a failure of the item, since a success must carry parsed
      // data.
      if (payments.empty()) {
        onResult(failed(item.id, item.imagePath, QStringLiteral("이미지에서 결제 정보를 찾지 못했습니다")));
      } else {
        QCoro::Task<> reporting = reportPayments(std::move(payments), item.id, item.imagePath, std::nullopt, onResult);
        co_await std::move(reporting);
      }
    } catch (const GeminiApiException& error) {
      if (error.error().code == ApiErrorCode::rateLimitExceeded) {
        rateLimit = error.error();
      } else {
        onResult(failed(item.id, item.imagePath, error.error().message));
      }
    } catch (const GeminiServerBusyException&) {
      onResult(failed(item.id, item.imagePath, QStringLiteral("AI server busy")));
    } catch (...) {
      logWarning(lcAiAnalysis(),
                 QStringLiteral("[BatchAnalysis] Desktop Vision error: %1").arg(errorText(std::current_exception())));
      onResult(failed(item.id, item.imagePath, QStringLiteral("이미지 분석 실패")));
    }
    // Once the quota is used up, the remaining images are failed without being sent. If the limit
    // is met at index 1 of four images, image 1 gets the message, and images 2 and 3 get only the
    // rate limited flag, so every image still has an outcome.
    if (rateLimit) {
      logWarning(lcAiAnalysis(), QStringLiteral("[BatchAnalysis] Rate limit reached at image %1").arg(index + 1));
      onResult(failed(item.id, item.imagePath, QStringLiteral("Rate limit exceeded"), std::nullopt, true));
      if (rateLimit->rateLimitInfo && onRateLimit) onRateLimit(*rateLimit->rateLimitInfo);
      for (size_t later = index + 1; later < images.size(); ++later) {
        onResult(failed(images[later].id, images[later].imagePath, std::nullopt, std::nullopt, true));
      }
      co_return;
    }
  }
}

// Sends all texts in one or two batch requests and reports nothing until every answer is in. An
// exception from either request therefore fails the whole batch, including texts whose own request
// succeeded.
QCoro::Task<> BatchAnalysisService::textStage(const std::vector<BatchImageItem>& texts,
                                              const QStringList& notificationIds, const ResultCallback& onResult,
                                              const RateLimitCallback& onRateLimit) {
  std::vector<std::pair<QString, QString>> pending;  // id and text, in order
  // The dereference relies on analyzeImages, which puts an item in this list only if it has a
  // text.
  for (const BatchImageItem& item : texts) pending.emplace_back(item.id, *item.ocrText);
  // Gives the text that was sent for an id, or nothing for an id that is not part of this batch.
  const auto textOf = [&](const QString& id) -> std::optional<QString> {
    for (const auto& [pendingId, text] : pending) {
      if (pendingId == id) return text;
    }
    return std::nullopt;
  };
  // The handlers below only record what went wrong; the code after the try block turns it into one
  // message for all texts.
  std::optional<ApiError> apiError;
  bool busy = false;
  std::exception_ptr other;
  try {
    std::vector<BatchRequestItem> notifications;
    std::vector<BatchRequestItem> payments;
    for (const auto& [id, text] : pending) {
      (notificationIds.contains(id) ? notifications : payments).push_back({id, text});
    }
    std::optional<QCoro::Task<GeminiService::PaymentBatch>> notificationCall;
    std::optional<QCoro::Task<GeminiService::PaymentBatch>> paymentCall;
    // A QCoro task starts running when it is called, not when it is awaited. Creating both before
    // the first await is what puts the two requests in flight together.
    if (!notifications.empty()) notificationCall.emplace(gemini_->parseNotificationTextBatch(notifications));
    if (!payments.empty()) paymentCall.emplace(gemini_->parsePaymentTextBatch(payments));
    GeminiService::PaymentBatch combined;
    bool first = true;
    // Both requests are in flight; the answers are taken in this order.
    std::optional<QCoro::Task<GeminiService::PaymentBatch>>* const calls[] = {&notificationCall, &paymentCall};
    for (std::optional<QCoro::Task<GeminiService::PaymentBatch>>* call : calls) {
      if (!*call) continue;
      QCoro::Task<GeminiService::PaymentBatch>& task = **call;
      GeminiService::PaymentBatch answer = co_await std::move(task);
      // Results and the processed and rate limited counts add up over both answers. If two
      // notifications and one payment text are rate limited, the combined count is 3.
      combined.results.insert(combined.results.end(), answer.results.begin(), answer.results.end());
      combined.processed = first ? answer.processed : combined.processed + answer.processed;
      combined.rateLimited = first ? answer.rateLimited : combined.rateLimited + answer.rateLimited;
      // The quota figures are overwritten, not added, so they come from the last answer awaited:
      // the payment call if there was one, otherwise the notification call.
      combined.dailyCount = answer.dailyCount;
      combined.dailyLimit = answer.dailyLimit;
      combined.dailyRemaining = answer.dailyRemaining;
      combined.monthlyCount = answer.monthlyCount;
      combined.monthlyLimit = answer.monthlyLimit;
      combined.monthlyRemaining = answer.monthlyRemaining;
      first = false;
    }
    if (combined.rateLimited > 0 && onRateLimit) {
      RateLimitExceededInfo info;
      info.dailyCount = combined.dailyCount;
      info.dailyLimit = combined.dailyLimit;
      info.monthlyCount = combined.monthlyCount;
      info.monthlyLimit = combined.monthlyLimit;
      // With daily quota left, the monthly limit is taken as the one that was hit, and the reset
      // moves to the first of the next month.
      info.isDailyExceeded = combined.dailyRemaining <= 0;
      const QDate today = now_().date();
      // Day and month are passed without carrying over: 31 December gives day 32 or month 13. This
      // relies on `calendar::localDateTime` to roll such values into the next month or year.
      info.resetAt = info.isDailyExceeded ? calendar::localDateTime(today.year(), today.month(), today.day() + 1)
                                          : calendar::localDateTime(today.year(), today.month() + 1, 1);
      onRateLimit(info);
    }
    QStringList reported;
    for (const auto& result : combined.results) {
      const std::optional<QString> text = textOf(result.id);
      // An answer for an id that was not sent is dropped, as there is no item to attach it to.
      if (!text) continue;
      // Noted before the outcome is known, so the sweep after this loop reports only ids that had
      // no answer at all.
      reported << result.id;
      // A success with no payments in it falls through to the failure handling below.
      if (result.success && result.data && !result.data->empty()) {
        QCoro::Task<> reporting = reportPayments(*result.data, result.id, std::nullopt, text, onResult);
        co_await std::move(reporting);
        continue;
      }
      const bool rateLimited = result.error == QStringLiteral("RATE_LIMITED");
      // A notification without payments is normally just not about a payment. A rate limited one
      // is left out here, because it was not judged and must not be removed.
      if (notificationIds.contains(result.id) && !rateLimited) {
        // The text itself is the second opinion: an amount with a payment word keeps the item as
        // failed so that it can be tried again, and otherwise it is marked for deletion.
        if (hasPaymentPattern(*text)) {
          noteAnalysis(QStringLiteral("⚠️ AI가 비결제로 판단했으나 결제 패턴 발견, 큐 유지: ") +
                       result.id);
          onResult(failed(result.id, std::nullopt, QStringLiteral("AI 분석 재시도 필요"), text));
        } else {
          noteAnalysis(QStringLiteral("🗑️ 자동 알림 비결제 자동 삭제: ") + result.id);
          BatchAnalysisResult removal = failed(result.id, std::nullopt, std::nullopt, text);
          removal.shouldDelete = true;
          onResult(removal);
        }
        continue;
      }
      onResult(rateLimited ? failed(result.id, std::nullopt, QStringLiteral("분석 횟수 초과"), text, true)
                           : failed(result.id, std::nullopt, QStringLiteral("AI 분석 실패"), text));
    }
    // An item the answer left out is a failed analysis, not one that waits for ever.
    for (const auto& [id, text] : pending) {
      if (reported.contains(id)) continue;
      logWarning(lcAiAnalysis(), QStringLiteral("[BatchAnalysis] The answer has no result for ") + id);
      onResult(failed(id, std::nullopt, QStringLiteral("AI 분석 실패"), text));
    }
    // Ends the normal path, so everything below the try block runs only after an exception.
    co_return;
  } catch (const GeminiApiException& error) {
    apiError = error.error();
  } catch (const GeminiServerBusyException&) {
    busy = true;
  } catch (...) {
    other = std::current_exception();
  }
  QString message = QStringLiteral("AI 분석 실패");
  bool rateLimited = false;
  // Only a rate limit passes quota details on and sets the flag on the results; every other API
  // error code shares one message.
  if (apiError) {
    rateLimited = apiError->code == ApiErrorCode::rateLimitExceeded;
    if (rateLimited && apiError->rateLimitInfo && onRateLimit) onRateLimit(*apiError->rateLimitInfo);
    message = rateLimited ? QStringLiteral("분석 횟수 초과") : QStringLiteral("서버 점검 중");
  } else if (busy) {
    message = QStringLiteral("AI_SERVER_BUSY");
  } else {
    logWarning(lcAiAnalysis(), QStringLiteral("[BatchAnalysis] ❌ 배치 분석 오류: %1").arg(errorText(other)));
  }
  logWarning(lcAiAnalysis(), QStringLiteral("[BatchAnalysis] The text batch failed: ") + message);
  // Each text goes back with its failure, because applying a result overwrites the item's stored
  // text.
  for (const auto& [id, text] : pending) onResult(failed(id, std::nullopt, message, text, rateLimited));
}

}  // namespace brumelo
