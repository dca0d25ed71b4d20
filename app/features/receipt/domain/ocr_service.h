#pragma once
// On-device text recognition of a receipt image in the script of the selected currency: yen reads
// Japanese, dollars Latin, anything else Korean. The recogniser is made on first use and kept.
// This platform has no on-device recogniser: the desktop one always fails, so recognition always
// ends in the failure "텍스트 인식에 실패했습니다".
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

#include "core/currency/currency_config.h"
#include "core/providers/provider.h"
#include "core/result.h"

namespace brumelo {

enum class OcrScript { korean, japanese, latin };

struct OcrResult {
  QString text;
  bool operator==(const OcrResult&) const = default;
};

class TextRecognizer {
 public:
  virtual ~TextRecognizer() = default;
  // The whole recognised text of the image; throws when recognition fails.
  virtual QCoro::Task<QString> recognize(QString imagePath) = 0;
  virtual void close() {}
};

using TextRecognizerFactory = std::function<std::unique_ptr<TextRecognizer>(OcrScript)>;

// The recogniser of this platform: none exists, every call throws.
std::unique_ptr<TextRecognizer> makeDesktopTextRecognizer(OcrScript script);

class OcrService {
 public:
  explicit OcrService(CurrencyConfig currency, TextRecognizerFactory factory = makeDesktopTextRecognizer);

  static OcrScript scriptFor(const CurrencyConfig& currency);
  OcrScript script() const { return scriptFor(currency_); }

  QCoro::Task<Result<OcrResult>> recognizeText(QString imagePath);
  // Closes the recogniser when one was made, and forgets it.
  void dispose();

 private:
  CurrencyConfig currency_;
  TextRecognizerFactory factory_;
  std::unique_ptr<TextRecognizer> recognizer_;
};

// The service of the current currency; a change of currency builds a new one and disposes the old.
extern const Provider<std::shared_ptr<OcrService>> ocrServiceProvider;

}  // namespace brumelo
