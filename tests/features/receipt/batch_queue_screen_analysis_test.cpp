// The batch screen running the real analysis against the backend double's scripted AI: what the
// cards show for a receipt read and for a reply that holds no payment.
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

#include "batch_queue_screen_harness.h"
#include "core/backend/backend_fixture.h"
#include "double_ai_analysis.h"
#include "features/receipt/domain/gemini_service.h"
#include "features/receipt/presentation/batch_queue_card.h"
#include "l10n/app_localizations.h"
#include "support/scoped_app_language.h"

namespace brumelo::test {
namespace {

// Runs the batch screen with the real GeminiService and BatchAnalysisService, while the backend
// double only supplies the text of the AI's reply. SetUp builds the service, and
// analyseThroughTheDouble hands it to the harness. Each test scripts the reply, queues its images
// and then opens the screen. The handover has to come before open(), because the harness reads
// analyzeWith while it builds the screen.
class BatchQueueScreenAnalysisTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    // The tests compare Korean card and message texts, so the language is set before open() builds
    // the screen.
    AppLocalizations::setActive(QLocale(QStringLiteral("ko")));
    ai_.settings.dailyLimit = 100;
    std::shared_ptr<BackendClient> client(makeClient(std::chrono::milliseconds(2000)).release());
    await(client->start());
    GeminiService::Deps deps;
    deps.client = client;
    deps.categoryNames = [] { return QStringList{QStringLiteral("식비")}; };
    deps.deviceId = [] { return QStringLiteral("dev-1"); };
    deps.clock = [] { return kBatchNow; };
    GeminiService::Settings settings;
    // Returns at once, so a wait the service asks for costs the test no real time.
    settings.wait = [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
    gemini_ = std::make_shared<GeminiService>(std::move(deps), QStringLiteral("ko"), std::move(settings));
  }
  void TearDown() override {
    // The harness goes first because its queue was read from the container; the shared databases
    // are closed only once both are gone, and the backend last.
    app_.reset();
    container_.reset();
    closeSharedDatabases();
    BackendFixture::TearDown();
  }

  // The screen's runs go through the real analysis against the double.
  void analyseThroughTheDouble() {
    const std::shared_ptr<GeminiService> gemini = gemini_;
    app_->analyzeWith = [gemini](std::vector<BatchImageItem> items, BatchAnalysisService::ResultCallback onResult,
                                 std::shared_ptr<const bool> cancelled) -> QCoro::Task<> {
      // The coroutine's own pointer keeps the service alive until the run awaited below has ended.
      const auto service = std::make_shared<BatchAnalysisService>(gemini, [] { return kBatchNow; });
      QCoro::Task<> run = service->analyzeImages(std::move(items), std::move(onResult), {}, std::move(cancelled));
      co_await std::move(run);
    };
  }

  BatchImageItem imageSaying(const QString& id, const QByteArray& bytes) {
    BatchImageItem item = app_->item(id, BatchImageStatus::pending);
    // item() has already written a real PNG at this path; truncating leaves exactly the given
    // bytes, so "good" arrives as those four characters. The file is closed on return, before a
    // run can read it.
    QFile file(*item.imagePath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);  // the answer hook tells the images apart by their bytes
    return item;
  }

  ScopedAppLanguage language_;
  ScopedEnv locale_{"LC_ALL", "en_US.UTF-8"};
  TempAppSupport support_;
  std::unique_ptr<ProviderContainer> container_ = std::make_unique<ProviderContainer>();
  // Declared after container_, since members are initialised in order and this one dereferences
  // it.
  std::unique_ptr<BatchScreenHarness> app_ = std::make_unique<BatchScreenHarness>(*container_);
  AiAnalysisDouble ai_{double_};
  std::shared_ptr<GeminiService> gemini_;
};

TEST_F(BatchQueueScreenAnalysisTest, ARunFillsTheCardsAndAReplyWithoutAPaymentFailsItsItem) {
  ai_.setAnswer([](const QJsonObject& body, const QJsonObject&) {
    const QByteArray bytes = QByteArray::fromBase64(body.value("image").toString().toLatin1());
    // Plain prose with no payment list in it, which must end as a failed item and not as an empty
    // completed one.
    if (bytes == "bad") return QStringLiteral("I could not read that receipt.");
    return QStringLiteral(R"([{"store":"Brumelo Mart","amount":12000,"category":"식비","date":"2026-03-14"}])");
  });
  analyseThroughTheDouble();
  app_->queue->addItems({imageSaying("good", "good"), imageSaying("bad", "bad")});
  app_->open();
  // Waiting for the failed status as well keeps the test from passing on a moment when the run has
  // not yet begun.
  ASSERT_TRUE(
      waitUntil([&] { return !app_->screen->isAnalyzing() && app_->find("bad")->status == BatchImageStatus::failed; }));
  nextTurn();

  EXPECT_EQ(app_->find("good")->status, BatchImageStatus::completed);
  EXPECT_EQ(app_->find("good")->parsedData->store, "Brumelo Mart");
  EXPECT_EQ(app_->find("bad")->errorMessage, "이미지에서 결제 정보를 찾지 못했습니다");
  QStringList badCard;
  for (auto* label : app_->child<BatchQueueCard>("card_bad")->findChildren<QLabel*>()) badCard << label->text();
  EXPECT_TRUE(badCard.contains("인식 실패"));
  EXPECT_NE(app_->child<BatchQueueCard>("card_good")->findChild<QLabel*>("cardAmount"), nullptr);
}

TEST_F(BatchQueueScreenAnalysisTest, AReplyListingThousandsOfPaymentsAddsTheLimitAndSaysSo) {
  ai_.setAnswer([](const QJsonObject&, const QJsonObject&) {
    QStringList list;
    for (int i = 1; i <= 5000; ++i) {
      // arg() fills both markers, giving "Shop 7" with amount 7, so no two payments share a shop
      // and amount and none can merge as duplicates and lower the count.
      list << QStringLiteral(R"({"store":"Shop %1","amount":%1,"category":"식비","date":"2026-03-14"})").arg(i);
    }
    return QStringLiteral("[") + list.join(u',') + QStringLiteral("]");
  });
  analyseThroughTheDouble();
  app_->queue->addItems({imageSaying("statement", "statement")});
  app_->open();
  // The message comes with the first payment added and stays a few seconds, which on a slow build
  // can end before the last payment is in: it is watched for while the run goes.
  bool told = false;
  ASSERT_TRUE(waitUntil([&] {
    // Once seen, the message stays noted even after the bar has gone.
    told = told || app_->message() == QStringLiteral("이미지 한 장에서는 결제를 50건까지만 추가해요");
    return told && !app_->screen->isAnalyzing() && !app_->queue->items().empty();
  }));
  EXPECT_EQ(app_->queue->items().size(), GeminiService::kPaymentLimit);
}

}  // namespace
}  // namespace brumelo::test
