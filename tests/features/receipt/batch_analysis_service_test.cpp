// The batch analysis run against the backend double's scripted analysis function, and the copies
// of receipt images.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "core/backend/backend_fixture.h"
#include "double_ai_analysis.h"
#include "features/receipt/domain/batch_analysis_service.h"
#include "features/receipt/domain/gemini_service.h"
#include "features/receipt/domain/image_storage_service.h"
#include "support/file_mode.h"
#include "support/log_capture.h"

namespace brumelo::test {
namespace {

using namespace std::chrono_literals;

// Makes a reply with `count` payments, numbered from 1: payments(2) lists Shop 1 at 1000 and Shop
// 2 at 2000. The shop names and the date are also what the log is searched for later.
QString payments(int count) {
  QStringList list;
  for (int i = 1; i <= count; ++i) {
    list << QStringLiteral(R"({"store":"Shop %1","amount":%2,"category":"식비","date":"2025-03-07"})")
                .arg(i)
                .arg(1000 * i);
  }
  return QStringLiteral("[") + list.join(',') + QStringLiteral("]");
}

// Runs the batch service over a real client and analysis service, with the backend double
// answering. A test sets the double's answers or limits, passes items to run(), and compares the
// results in the order they were delivered.
class BatchAnalysisTest : public BackendFixture {
 protected:
  void SetUp() override {
    // The base comes first, since the client made on the next line talks to what it sets up.
    BackendFixture::SetUp();
    client_ = std::shared_ptr<BackendClient>(makeClient(2000ms).release());
    await(client_->start());
    GeminiService::Deps deps;
    deps.client = client_;
    deps.categoryNames = [] { return QStringList{"식비", "교통"}; };
    deps.deviceId = [] { return QStringLiteral("dev-1"); };
    deps.clock = [this] { return now_; };
    GeminiService::Settings settings;
    // A pause the service asks for ends at once, so waiting costs a test no real time.
    settings.wait = [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
    service_ = std::make_unique<BatchAnalysisService>(
        std::make_shared<GeminiService>(std::move(deps), QStringLiteral("ko"), std::move(settings)),
        [this] { return now_; });
    // High enough that the quota stays out of the way; the rate limit test lowers it itself.
    ai_.settings.dailyLimit = 100;
  }

  // Writes a small file whose content is the id itself, not a real picture. The file is closed
  // when this function returns, so the bytes are on disk before run() reads them.
  BatchImageItem image(const QString& id) {
    const QString path = dir_.filePath(id + QStringLiteral(".png"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(id.toUtf8());  // the answer hook tells the images apart by their bytes
    BatchImageItem item;
    item.id = id;
    item.imagePath = path;
    item.capturedAt = now_;
    item.sourceType = PaymentSourceType::gallery;
    return item;
  }
  // Items count as notifications unless a source is given, and the source decides which group of
  // texts they are analysed with.
  static BatchImageItem text(const QString& id, const QString& body,
                             PaymentSourceType source = PaymentSourceType::autoNotification) {
    BatchImageItem item;
    item.id = id;
    item.ocrText = body;
    item.sourceType = source;
    return item;
  }
  // Analyses the items and returns the results in delivery order. `also` is called after a result
  // has been stored, while the batch is still running, so a test can cancel or measure from within
  // it. The cancel flag is not reset here: a test that sets it must clear it before the next run.
  std::vector<BatchAnalysisResult> run(std::vector<BatchImageItem> items,
                                       std::function<void(const BatchAnalysisResult&)> also = {}) {
    std::vector<BatchAnalysisResult> results;
    await(service_->analyzeImages(
        std::move(items),
        [&](const BatchAnalysisResult& result) {
          results.push_back(result);
          if (also) also(result);
        },
        [this](const RateLimitExceededInfo& info) { rateLimits_.push_back(info); }, cancelled_));
    return results;
  }
  // Counts requests that arrived at the double, including those it refused for the quota.
  int imageRequests() const {
    int n = 0;
    for (const QJsonObject& body : ai_.bodies()) n += body.value("type").toString() == "payment_vision" ? 1 : 0;
    return n;
  }

  QTemporaryDir dir_;
  std::shared_ptr<BackendClient> client_;
  AiAnalysisDouble ai_{double_};
  std::unique_ptr<BatchAnalysisService> service_;
  std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
  std::vector<RateLimitExceededInfo> rateLimits_;
};

TEST_F(BatchAnalysisTest, EachPaymentOnAnImageIsAResultAndAnalysedItemsAreSkipped) {
  ai_.setAnswer([](const QJsonObject& body, const QJsonObject&) {
    // The image travels as base64 inside the JSON body; decoded, it is the id that image() wrote.
    const QByteArray bytes = QByteArray::fromBase64(body.value("image").toString().toLatin1());
    return bytes == "two" ? payments(2) : bytes == "none" ? QStringLiteral("[]") : payments(1);
  });
  BatchImageItem done = image("done");
  done.status = BatchImageStatus::completed;
  BatchImageItem missing = image("missing");
  // The item still names the path, so the service meets a file that has vanished since it was
  // queued.
  QFile::remove(*missing.imagePath);
  const auto results = run({image("two"), done, image("none"), missing});
  // "two" gives two results and "none" and "missing" one failure each, which makes four; "done"
  // gives nothing. The first payment keeps the item's id and the next gets "_1".
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].id, "two");
  EXPECT_EQ(results[1].id, "two_1");
  EXPECT_TRUE(results[1].success);
  EXPECT_EQ(results[1].parsedData->store, "Shop 2");
  // Further payments of an image keep pointing at the same picture.
  EXPECT_EQ(results[1].imagePath, dir_.filePath("two.png"));
  for (const size_t i : {2u, 3u}) {
    EXPECT_FALSE(results[i].success);
    EXPECT_EQ(results[i].errorMessage, "이미지에서 결제 정보를 찾지 못했습니다");
  }
  EXPECT_EQ(imageRequests(), 2);  // the missing file is never sent
  // A batch with nothing left to analyse ends without a result.
  EXPECT_TRUE(run({done}).empty());
}

TEST_F(BatchAnalysisTest, AnImageGivesAtMostTheLimitOfPaymentsAndTheLoopTurnsWhileTheyAreAdded) {
  ai_.setAnswer([](const QJsonObject& body, const QJsonObject&) {
    const QByteArray bytes = QByteArray::fromBase64(body.value("image").toString().toLatin1());
    // A reply that breaks off: its store names and amounts stay out of the log.
    if (bytes == "broken") return QStringLiteral(R"([{"store":"비밀가게" "amount":5000}])");
    return payments(5000);
  });
  LogCapture log;
  // Stays at -1 if the timer below does not fire, which then fails the check for more than 0.
  int resultsBeforeATurn = -1;
  std::vector<BatchAnalysisResult> seen;
  const auto results = run({image("many"), image("broken")}, [&](const BatchAnalysisResult& result) {
    // A zero timer set at the first result fires the next time the event loop turns, and notes how
    // many results had arrived by then. Had they been added in one go, the loop would turn after
    // the last of them and the count would not be below the limit.
    if (seen.empty()) QTimer::singleShot(0, [&] { resultsBeforeATurn = static_cast<int>(seen.size()); });
    seen.push_back(result);
    // Each payment costs the queue some time (its writes, its match check).
    QThread::msleep(2);
  });
  // Of the 5,000 payments listed, 50 are taken, numbered up to "many_49"; the broken reply adds
  // one failure.
  ASSERT_EQ(results.size(), GeminiService::kPaymentLimit + 1);
  // The first result carries the mark for the whole image; the one after it does not repeat it.
  EXPECT_TRUE(results[0].paymentLimitReached);
  EXPECT_EQ(results[GeminiService::kPaymentLimit - 1].id, QStringLiteral("many_49"));
  EXPECT_FALSE(results[1].paymentLimitReached);
  // A reply that cannot be parsed is reported like an image without payments, not as an error of
  // its own.
  EXPECT_EQ(results.back().errorMessage, "이미지에서 결제 정보를 찾지 못했습니다");
  EXPECT_GT(resultsBeforeATurn, 0);
  EXPECT_LT(resultsBeforeATurn, static_cast<int>(GeminiService::kPaymentLimit));
  EXPECT_FALSE(log.contains(QStringLiteral("비밀가게")));
  // One line for the answer that listed 5,000 payments, naming none of them.
  EXPECT_EQ(log.count(QStringLiteral("[BatchAnalysis] many ")), 1);
  EXPECT_FALSE(log.contains(QStringLiteral("Shop ")));
  EXPECT_FALSE(log.contains(QStringLiteral("2025-03-07")));
}

TEST_F(BatchAnalysisTest, ARateLimitStopsTheImagesButNotTheTexts) {
  // The first image uses up the whole quota, so the second is the one to be refused.
  ai_.settings.dailyLimit = 1;
  const auto results = run({image("a"), image("b"), image("c"), image("d"), text("t", "행복카페 5,600원 결제 승인")});
  ASSERT_EQ(results.size(), 5u);
  EXPECT_TRUE(results[0].success);
  EXPECT_EQ(results[1].errorMessage, "Rate limit exceeded");
  EXPECT_TRUE(results[1].isRateLimited);
  // The images after the refusal are marked as limited without a message, which tells them apart
  // from the one that was really refused.
  for (const size_t i : {2u, 3u}) {
    EXPECT_EQ(results[i].errorMessage, std::nullopt);
    EXPECT_TRUE(results[i].isRateLimited);
  }
  // "a" was answered and "b" refused; "c" and "d" were not sent.
  EXPECT_EQ(imageRequests(), 2);
  ASSERT_FALSE(rateLimits_.empty());
  EXPECT_EQ(rateLimits_.front().dailyLimit, 1);
  // The text batch still ran: its item was stopped by the quota too.
  EXPECT_EQ(results[4].id, "t");
  EXPECT_EQ(results[4].errorMessage, "분석 횟수 초과");
  EXPECT_TRUE(results[4].isRateLimited);
}

TEST_F(BatchAnalysisTest, ACancelDuringTheThirdImageDeliversItThenStops) {
  const auto results =
      run({image("a"), image("b"), image("c"), image("d"), image("e")}, [this](const BatchAnalysisResult& result) {
        if (result.id == "b") *cancelled_ = true;  // while "c"'s request is not sent yet
      });
  // The flag is looked at before each image, so "c" is not started and the results end with "b".
  ASSERT_EQ(results.size(), 2u);
  *cancelled_ = false;
  // Cancelled while the third request is under way: its result still arrives.
  std::vector<BatchAnalysisResult> later;
  // The answer function runs once per request here, so this counts the images that were really
  // sent.
  int sent = 0;
  ai_.setAnswer([&](const QJsonObject&, const QJsonObject&) {
    // Set while the double is answering "c". The answer is already paid for, so it is delivered,
    // and "d" and "e" are not sent.
    if (++sent == 3) *cancelled_ = true;
    return payments(1);
  });
  later = run({image("a"), image("b"), image("c"), image("d"), image("e")});
  ASSERT_EQ(later.size(), 3u);
  EXPECT_EQ(later.back().id, "c");
  EXPECT_EQ(sent, 3);
}

TEST_F(BatchAnalysisTest, TextResultsFollowTheReplyAndAnItemLeftOutFails) {
  ai_.setAnswer([](const QJsonObject&, const QJsonObject& item) {
    // For texts the second argument is the single item being answered, so each can be given its
    // own reply.
    return item.value("id").toString().startsWith("pay") ? payments(1) : QStringLiteral("[]");
  });
  ai_.settings.leftOut = {"left"};
  // The order given is not the order returned: "pay" comes first here but third in the results,
  // because the two notifications are handled before it.
  const auto results =
      run({text("pay", "스타벅스 4,500원", PaymentSourceType::camera), text("keep", "행복카페 5,600원 결제 승인"),
           text("drop", "광고: 50% 할인"), text("left", "something", PaymentSourceType::camera)});
  ASSERT_EQ(results.size(), 4u);
  // Notifications first, then payment texts, then what the reply left out.
  EXPECT_EQ(results[0].id, "keep");
  // The reply found no payment, but the text has an amount and a payment word, so it is kept for
  // another try. The advertisement below has no such pattern and is marked for deletion.
  EXPECT_EQ(results[0].errorMessage, "AI 분석 재시도 필요");
  EXPECT_EQ(results[1].id, "drop");
  EXPECT_TRUE(results[1].shouldDelete);
  EXPECT_EQ(results[2].id, "pay");
  EXPECT_TRUE(results[2].success);
  // The text is handed back with the result, in failures too, so it is at hand for whoever
  // receives it.
  EXPECT_EQ(results[2].ocrText, "스타벅스 4,500원");
  EXPECT_EQ(results[3].id, "left");
  EXPECT_EQ(results[3].errorMessage, "AI 분석 실패");
  EXPECT_EQ(results[3].ocrText, "something");

  ai_.settings.leftOut.clear();
  // The whole request is turned down this time, and the item still gets a result that says why.
  ai_.settings.maintenance = true;
  const auto down = run({text("n", "x")});
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].errorMessage, "서버 점검 중");
}

TEST(BatchAnalysisPatternTest, PaymentPatternNeedsAnAmountAndAWord) {
  struct Case {
    const char* text;
    bool payment;
  };
  // 500 passes while 50 has too few digits, and a leading zero does not make up for it in 050. The
  // currency sign may stand before or after the number, the word may come before the amount, and
  // neither is enough alone.
  for (const Case c : {Case{"500원 결제", true}, Case{"50원 결제", false}, Case{"050원 결제", false},
                       Case{"12,500원 승인", true}, Case{"₩ 3000 출금", true}, Case{"12,500원", false},
                       Case{"송금 완료", false}, Case{"카드 사용완료 1,000원", true}}) {
    EXPECT_EQ(BatchAnalysisService::hasPaymentPattern(QString::fromUtf8(c.text)), c.payment) << c.text;
  }
  // Without a currency the analysis language is Korean.
  EXPECT_EQ(BatchAnalysisService::localeFor(std::nullopt), "ko");
  EXPECT_EQ(BatchAnalysisService::localeFor(JpyConfig()), "ja");
  EXPECT_EQ(BatchAnalysisService::localeFor(UsdConfig()), "en");
}

// ---- image copies ----

TEST(ImageStorageTest, CopiesAreNamedByTheClockAndNeverOverwriteEachOther) {
  QTemporaryDir dir;
  // Neither folder exists yet, so the first copy has to create both.
  const QString receipts = dir.filePath("app/receipts");
  // 1741305600123456 microseconds are 1741305600123 milliseconds and 456 microseconds, the two
  // numbers in the expected names. The clock stands still, so both copies ask for the same name.
  const auto frozen = std::chrono::system_clock::time_point(std::chrono::microseconds(1741305600123456));
  ImageStorageService storage(receipts, [frozen] { return frozen; });
  const QString source = dir.filePath("IMG_001.PNG");
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000000100000001");
  // The 24 header bytes are filled up to exactly the limit, which shows that the limit itself is
  // allowed.
  png.append(QByteArray(ImageStorageService::kMaxBytes - png.size(), 'x'));  // exactly 10 MiB is taken
  file.write(png);
  // Closed before copying, so that buffered bytes are on disk and the size is the full one.
  file.close();

  const Result<QString> first = storage.copyImage(source);
  const Result<QString> second = storage.copyImage(source);
  ASSERT_TRUE(first.isSuccess() && second.isSuccess());
  EXPECT_EQ(QFileInfo(first.data()).fileName(), "receipt_1741305600123_456.PNG");
  // The name was taken, so the microsecond part moves on by one, from 456 to 457. The extension
  // keeps its capitals.
  EXPECT_EQ(QFileInfo(second.data()).fileName(), "receipt_1741305600123_457.PNG");
  EXPECT_EQ(QFileInfo(first.data()).size(), ImageStorageService::kMaxBytes);
  EXPECT_EQ(QFileInfo(second.data()).size(), ImageStorageService::kMaxBytes);
  // Readable and writable by the owner alone.
  EXPECT_EQ(fileMode(first.data()), 0600);

  // The extension is the file name's, never a dot of its folder.
  EXPECT_EQ(ImageStorageService::fileNameFor(5001, "/photos.2024/scan"), "receipt_5_1");
  // With several dots, the part after the last one counts.
  EXPECT_EQ(ImageStorageService::fileNameFor(5001, "/a/b.c.jpeg"), "receipt_5_1.jpeg");
}

TEST(ImageStorageTest, MissingFoldersAndLargeFilesAreRefused) {
  QTemporaryDir dir;
  const QString receipts = dir.filePath("receipts");
  ImageStorageService storage(receipts);
  LogCapture log;
  const QString big = dir.filePath("big.jpg");
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // One byte over the limit. The content is no image either, yet the size is what gets reported,
  // so the size is judged before the header.
  file.write(QByteArray(ImageStorageService::kMaxBytes + 1, 'x'));
  file.close();
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
  // The file is closed when the lambda returns, so the path it gives back is ready to be copied.
  const auto write = [&dir](const char* name, const QByteArray& bytes) {
    QFile out(dir.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return out.fileName();
  };
  // A link named like an image, even to one, would send whatever it leads to.
  const QString image = write("real.jpg", QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(64, 'j'));
  ASSERT_TRUE(QFile::link(image, dir.filePath("link.jpg")));
  struct Case {
    QString path;
    const char* message;
  };
  // A folder gets the same message as a missing file, however much its name looks like an image.
  // notes.bmp begins with the letters BM, which are not enough for a bitmap.
  for (const Case& c : {Case{dir.filePath("gone.png"), "원본 이미지 파일을 찾을 수 없습니다"},
                        Case{dir.filePath("folder.png"), "원본 이미지 파일을 찾을 수 없습니다"},
                        Case{big, "이미지 크기가 10MB를 초과합니다"},
                        Case{write("empty.png", {}), "이미지 파일이 아닙니다"},
                        Case{write("notes.png", "just some text"), "이미지 파일이 아닙니다"},
                        Case{write("notes.bmp", "BM notes: the receipts of March, to be checked by Friday."),
                             "이미지 파일이 아닙니다"},
                        Case{dir.filePath("link.jpg"), "이미지 파일이 아닙니다"}}) {
    const Result<QString> result = storage.copyImage(c.path);
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.message(), QString::fromUtf8(c.message));
  }
  EXPECT_FALSE(QFileInfo::exists(receipts));  // refused before any folder is made
  // Seven refusals, one log line each.
  EXPECT_EQ(log.count("[ImageStorage]"), 7);
}

// The whole header is read, not only its first letters: each kind's smallest real header is
// taken, and the same letters followed by anything else are refused.
TEST(ImageStorageTest, OnlyAWholeImageHeaderIsTaken) {
  QTemporaryDir dir;
  ImageStorageService storage(dir.filePath("receipts"));
  const auto hex = [](const char* text) { return QByteArray::fromHex(text); };
  struct Case {
    const char* name;
    QByteArray head;
    bool image;
  };
  // The sizes are 16 by 12 pixels where a header states them: most significant byte first in PNG
  // (00000010), least significant first in GIF (1000). The bitmaps' pixel offsets fit their
  // headers: 0x36 is 54, or 14 + 40, and 0x1a is 26, or 14 + 12. The refused ones have the right
  // opening letters and go wrong after them.
  const Case cases[] = {
      {"a.jpg", hex("ffd8ffe000104a464946"), true},
      {"b.png", hex("89504e470d0a1a0a0000000d49484452000000100000000c"), true},
      {"c.gif", QByteArray("GIF89a") + hex("10000c00"), true},
      // File header, a 40-byte info header (or a 12-byte one), 16 × 12 pixels, one plane, 24 bits.
      {"e.bmp", hex("424d3603000000000000360000002800000010000000") + hex("0c0000000100180000000000"), true},
      {"f.bmp", hex("424d1a000000000000001a0000000c00000010000c0001001800"), true},
      {"g.webp", QByteArray("RIFF") + hex("24000000") + "WEBPVP8 ", true},
      {"h.bmp", "BM" + QByteArray(40, ' '), false},
      {"i.bmp", "BMonthly notes: the receipts of March, to be checked by Friday.", false},
      {"j.png", QByteArray("\x89PNG\r\n\x1A\n") + "not a chunk at all", false},
      {"k.gif", "GIF89a", false},
      {"l.webp", QByteArray("RIFF") + hex("24000000") + "WEBPnote", false},
      {"m.jpg", hex("ffd8ff") + "text", false},
  };
  for (const Case& c : cases) {
    QFile out(dir.filePath(c.name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The zeros make the files long enough that none is refused merely for being short. For k.gif
    // they also stand where the size belongs, making it 0 by 0.
    out.write(c.head + QByteArray(64, '\0'));
    out.close();
    EXPECT_EQ(storage.copyImage(out.fileName()).isSuccess(), c.image) << c.name;
  }
}

// Only a copy inside a receipts folder is ever deleted, judged by where a link really leads.
TEST(ImageStorageTest, OnlyCopiesInAReceiptsFolderAreDeleted) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("receipts"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("photos"));
  const auto make = [&](const QString& name) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    return file.fileName();
  };
  const QString copy = make("receipts/receipt_1_0.png");
  const QString own = make("photos/holiday.png");
  // A file that is itself called "receipts" but lies in the photos folder, so a match on the
  // path's text alone would wrongly accept it.
  const QString namedLikeTheFolder = make("photos/receipts");
  // Lies in the receipts folder but leads to a photo outside it.
  const QString link = dir.filePath("receipts/link.png");
  ASSERT_TRUE(QFile::link(own, link));
  // The last path does not exist; deleting it has to pass without an error.
  for (const QString& path : {own, namedLikeTheFolder, link, copy, dir.filePath("receipts/gone.png")}) {
    deleteReceiptCopy(path);
  }
  EXPECT_FALSE(QFileInfo::exists(copy));
  // Tried twice, once by its own path and once through the link, and it has to survive both.
  EXPECT_TRUE(QFileInfo::exists(own));
  EXPECT_TRUE(QFileInfo::exists(namedLikeTheFolder));
}

}  // namespace
}  // namespace brumelo::test
