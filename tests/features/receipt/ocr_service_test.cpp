/*
 * Checks that the OCR service picks its script from the currency, builds its recognizer once and
 * closes it once, and that without a recognizer factory it returns a failure.
 */
#include "features/receipt/domain/ocr_service.h"

#include <QEventLoop>
#include <gtest/gtest.h>

#include "core/backend/backend_fixture.h"

namespace brumelo::test {
namespace {

// Counts closings through a pointer to the test's own variable, which can still be read after the
// service has let its recognizer go.
class FakeRecognizer : public TextRecognizer {
 public:
  explicit FakeRecognizer(int* closed) : closed_(closed) {}
  QCoro::Task<QString> recognize(QString path) override { co_return QStringLiteral("text of ") + path; }
  void close() override { ++*closed_; }

 private:
  int* closed_;
};

TEST(OcrServiceTest, ScriptFollowsTheCurrencyAndTheRecognizerIsKept) {
  std::vector<OcrScript> made;
  int closed = 0;
  OcrService yen(CurrencyConfig::fromCode("JPY"), [&](OcrScript script) {
    made.push_back(script);
    return std::make_unique<FakeRecognizer>(&closed);
  });
  const Result<OcrResult> first = await(yen.recognizeText("a.png"));
  ASSERT_TRUE(first.isSuccess());
  EXPECT_EQ(first.data().text, "text of a.png");
  EXPECT_TRUE(await(yen.recognizeText("b.png")).isSuccess());
  // Two recognitions, one entry: the factory ran only for the first.
  EXPECT_EQ(made, std::vector<OcrScript>{OcrScript::japanese});
  yen.dispose();
  yen.dispose();
  // The second dispose() must not close the recognizer again.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(OcrService::scriptFor(CurrencyConfig::fromCode("USD")), OcrScript::latin);
  EXPECT_EQ(OcrService::scriptFor(CurrencyConfig::fromCode("KRW")), OcrScript::korean);
}

// No factory is passed here, so the failure arrives as a Result with message and error, not as an
// exception.
TEST(OcrServiceTest, DesktopRecognitionAlwaysFails) {
  OcrService service(CurrencyConfig::fromCode("KRW"));
  const Result<OcrResult> result = await(service.recognizeText("receipt.jpg"));
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(result.message(), "텍스트 인식에 실패했습니다");
  EXPECT_TRUE(result.error());
}

}  // namespace
}  // namespace brumelo::test
