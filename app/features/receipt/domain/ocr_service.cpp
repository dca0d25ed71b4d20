/*
 * Runs text recognition on a receipt image and turns an exception from the recogniser into a
 * failed Result. The currency decides the script, the first request builds a recogniser for it
 * through the factory, and later requests reuse that one until dispose closes it.
 */
#include "features/receipt/domain/ocr_service.h"

#include "core/currency/currency_providers.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"

namespace brumelo {

namespace {

class DesktopTextRecognizer final : public TextRecognizer {
 public:
  QCoro::Task<QString> recognize(QString) override {
    // The co_return below is never reached, but it makes this function a coroutine: the exception
    // is held in the task and rethrown where the task is awaited, inside the try of recognizeText.
    throw AppException(QStringLiteral("On-device text recognition is not available on this platform"));
    co_return QString();
  }
};

}  // namespace

std::unique_ptr<TextRecognizer> makeDesktopTextRecognizer(OcrScript) {
  return std::make_unique<DesktopTextRecognizer>();
}

const Provider<std::shared_ptr<OcrService>> ocrServiceProvider{
    "ocrServiceProvider", [](Ref& ref) {
      auto service = std::make_shared<OcrService>(ref.watch(currencyConfigProvider));
      // The callback holds its own shared pointer, so the service still exists when disposal runs.
      ref.onDispose([service] { service->dispose(); });
      return service;
    }};

OcrService::OcrService(CurrencyConfig currency, TextRecognizerFactory factory)
    : currency_(std::move(currency)), factory_(std::move(factory)) {}

OcrScript OcrService::scriptFor(const CurrencyConfig& currency) {
  switch (currency.kind()) {
    case CurrencyKind::jpy:
      return OcrScript::japanese;
    case CurrencyKind::usd:
      return OcrScript::latin;
    case CurrencyKind::krw:
      break;
  }
  return OcrScript::korean;
}

QCoro::Task<Result<OcrResult>> OcrService::recognizeText(QString imagePath) {
  std::exception_ptr failure;
  try {
    // If the factory throws, the pointer stays null and the next request tries to build the
    // recogniser again.
    if (!recognizer_) recognizer_ = factory_(script());
    const QString text = co_await recognizer_->recognize(imagePath);
    co_return Result<OcrResult>::success(OcrResult{text});
  } catch (...) {
    failure = std::current_exception();
  }
  logWarning(lcAiAnalysis(), QStringLiteral("[OcrService] Text recognition failed: %1").arg(errorText(failure)));
  co_return Result<OcrResult>::failure(QStringLiteral("텍스트 인식에 실패했습니다"), failure);
}

void OcrService::dispose() {
  // A second call finds the pointer null and does nothing.
  if (!recognizer_) return;
  recognizer_->close();
  recognizer_.reset();
}

}  // namespace brumelo
