// Taking images into the batch queue and applying a run's results to it.
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "features/receipt/domain/batch_queue_repository.h"
#include "features/receipt/domain/batch_queue_intake.h"
#include "features/receipt/domain/batch_queue_notifier.h"
#include "support/ledger_fixture.h"
#include "support/log_capture.h"

namespace brumelo::test {
namespace {

const QDateTime kIntakeNow = calendar::localDateTime(2026, 3, 14, 9, 30);

class BatchQueueIntakeTest : public LedgerTest {
 protected:
  BatchQueueIntakeTest() {
    BatchQueueNotifier::Deps queueDeps;
    queueDeps.repository =
        std::make_shared<BatchQueueRepository>(container().read(expenseDatabaseProvider), [] { return kIntakeNow; });
    queueDeps.clock = [] { return kIntakeNow; };
    queue_ = std::make_shared<BatchQueueNotifier>(std::move(queueDeps));
    BatchQueueIntake::Deps deps;
    deps.queue = queue_;
    deps.clock = [] { return kIntakeNow; };
    deps.microsecondClock = [] { return std::chrono::system_clock::time_point(std::chrono::microseconds(777)); };
    deps.copyImage = [this](const QString& path) -> Result<QString> {
      copied_ << path;
      if (path.contains(QStringLiteral("broken"))) return Result<QString>::failure(QStringLiteral("copy failed"));
      return Result<QString>::success(QStringLiteral("/receipts/") + path);
    };
    intake_ = std::make_unique<BatchQueueIntake>(std::move(deps));
  }
  void queueImages(int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i) paths << QStringLiteral("q%1.png").arg(next_++);
    static_cast<void>(intake_->copyAndAddFiles(paths));
  }

  std::shared_ptr<BatchQueueNotifier> queue_;
  std::unique_ptr<BatchQueueIntake> intake_;
  QStringList copied_;
  int next_ = 0;
};

TEST_F(BatchQueueIntakeTest, TheQueueTakesTenImagesAndCountsFailedCopies) {
  queueImages(8);
  const QStringList dropped{"a.txt", "PHOTO.JPG", "receipt.pdf", "b.png", "c.heic", "d.webp", "e.gif"};
  EXPECT_EQ(intake_->acceptedDrops(dropped), (QStringList{"PHOTO.JPG", "b.png"}));
  queueImages(2);
  EXPECT_EQ(intake_->remaining(), 0);
  EXPECT_TRUE(intake_->acceptedDrops(dropped).isEmpty());

  queue_->removeItems([&] {
    QStringList ids;
    for (const BatchImageItem& item : queue_->items()) ids << item.id;
    return ids;
  }());
  copied_.clear();
  const auto added = intake_->copyAndAddFiles({"0.png", "1.png", "2.png", "broken.png", "4.png", "5.png", "6.png"});
  EXPECT_EQ(added.added, 6);
  EXPECT_EQ(added.failedCopies, 1);
  EXPECT_EQ(copied_.size(), 7);
  QStringList positions;
  for (const BatchImageItem& item : queue_->items()) {
    positions << item.id.section(u'_', 1, 1);
    EXPECT_TRUE(item.id.startsWith(QStringLiteral("777_")));
    EXPECT_EQ(item.status, BatchImageStatus::pending);
    EXPECT_EQ(item.sourceType, PaymentSourceType::gallery);
  }
  EXPECT_EQ(positions, (QStringList{"0", "1", "2", "4", "5", "6"}));
}

TEST_F(BatchQueueIntakeTest, ResultsApplyOnlyToItemsOfTheRunStillQueued) {
  queueImages(2);
  const QString first = queue_->items()[0].id;
  const QString second = queue_->items()[1].id;
  const QSet<QString> run{first, second};
  for (const QString& id : {first, second}) {
    BatchImageItem analysing = *queue_->find(id);
    analysing.status = BatchImageStatus::analyzing;
    queue_->updateItem(analysing);
  }
  ParsedExpenseData data;
  data.store = QStringLiteral("Shop");
  data.amount = 1000;
  data.date = QStringLiteral("2026-03-13");
  BatchAnalysisResult ok{first, QStringLiteral("/receipts/q0.png"), true, data, std::nullopt, std::nullopt, false,
                         false};
  intake_->applyResult(ok, run);
  EXPECT_EQ(queue_->find(first)->status, BatchImageStatus::completed);

  // A further payment on the first image is queued while the first is.
  BatchAnalysisResult further = ok;
  further.id = first + QStringLiteral("_1");
  further.parsedData->store = QStringLiteral("Other shop");
  further.parsedData->amount = 2000;
  intake_->applyResult(further, run);
  ASSERT_NE(queue_->find(further.id), nullptr);

  // The second is deleted during the run: neither its result nor a further payment brings it back.
  queue_->removeItem(second);
  BatchAnalysisResult late = ok;
  late.id = second;
  intake_->applyResult(late, run);
  late.id = second + QStringLiteral("_1");
  intake_->applyResult(late, run);
  EXPECT_EQ(queue_->find(second), nullptr);
  EXPECT_EQ(queue_->find(late.id), nullptr);
  EXPECT_EQ(queue_->items().size(), 2u);

  // A run cut short leaves items analysing; opening the screen sets them back to pending.
  queueImages(1);
  BatchImageItem stuck = queue_->items().back();
  stuck.status = BatchImageStatus::analyzing;
  queue_->updateItem(stuck);
  intake_->resetInterruptedAnalyses();
  EXPECT_EQ(queue_->find(stuck.id)->status, BatchImageStatus::pending);
}

TEST_F(BatchQueueIntakeTest, AFurtherPaymentOfAnItemMergedAwayIsQueuedOnItsOwn) {
  queueImages(3);
  const QString receipt = queue_->items()[0].id;
  const QString other = queue_->items()[1].id;
  const QString message = queue_->items()[2].id;
  const QSet<QString> run{receipt, other, message};
  const auto paid = [](const QString& id, const char* store, double amount) {
    ParsedExpenseData data;
    data.store = QString::fromUtf8(store);
    data.amount = amount;
    data.date = QStringLiteral("2026-03-13");
    BatchAnalysisResult result;
    result.id = id;
    result.imagePath = QStringLiteral("/receipts/") + id;
    result.success = true;
    result.parsedData = data;
    return result;
  };
  intake_->applyResult(paid(receipt, "ローソン", 1000), run);
  // The same amount and day at another shop written in Japanese script stays an item of its own.
  intake_->applyResult(paid(other, "セブン", 1000), run);
  ASSERT_NE(queue_->find(other), nullptr);

  // The message's first payment is the receipt's and merges away; its second payment still counts.
  intake_->applyResult(paid(message, "ローソン", 1000), run);
  EXPECT_EQ(queue_->find(message), nullptr);
  EXPECT_EQ(queue_->find(receipt)->linkedSources.size(), 1u);
  intake_->applyResult(paid(message + QStringLiteral("_1"), "ローソン", 2500), run);
  const BatchImageItem* further = queue_->find(message + QStringLiteral("_1"));
  ASSERT_NE(further, nullptr);
  EXPECT_EQ(further->status, BatchImageStatus::completed);
  EXPECT_DOUBLE_EQ(further->parsedData->amount, 2500);
  EXPECT_EQ(queue_->items().size(), 3u);
}

// One answer of fifty payments, each written to the queue and checked against every other (two of
// them alike, so one merges): the queue logs none of it, and no amount, date or shop of the user's.
TEST_F(BatchQueueIntakeTest, AnAnswerOfManyPaymentsLeavesNoLineOfTheirsInTheLog) {
  queueImages(1);
  const QString image = queue_->items()[0].id;
  const QSet<QString> run{image};
  LogCapture log;
  for (int i = 0; i < 50; ++i) {
    ParsedExpenseData data;
    data.store = QStringLiteral("Bakery %1").arg(i % 49);
    data.amount = 73100 + (i % 49);
    data.date = QStringLiteral("2026-03-1%1").arg(i % 49 % 2);
    BatchAnalysisResult result;
    result.id = i == 0 ? image : image + QStringLiteral("_%1").arg(i);
    result.imagePath = QStringLiteral("/receipts/q0.png");
    result.success = true;
    result.parsedData = data;
    intake_->applyResult(result, run);
  }
  EXPECT_EQ(queue_->items().size(), 49u);  // the 50th matched the 1st
  EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

}  // namespace
}  // namespace brumelo::test
