// The batch queue's table mirror, its notifier with the merge of matching items, and the matching
// rules themselves.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "core/app_support.h"
#include "core/calendar.h"
#include "core/error.h"
#include "features/receipt/domain/batch_queue_repository.h"
#include "features/receipt/domain/batch_queue_notifier.h"
#include "features/receipt/domain/transaction_matching_service.h"
#include "support/ledger_fixture.h"

namespace brumelo::test {
namespace {

// Drives the batch queue against a real ledger database and compares the list in memory with the
// rows of batch_receipt_queue. The fixture gives the repository and the notifier one movable clock
// and notes file removals in a list instead of carrying them out. Items enter through addItems;
// their analysed copies come back through updateItemAndCheckMatching, which stores them and may
// fold an item into an earlier one as a linked source. The last tests feed the merge and matching
// functions directly, mostly from tables of inputs.
const QDateTime kNow = calendar::localDateTime(2025, 3, 8, 10, 0);

// A time left out stays nullopt, which is not the same input as an empty string; the merge test
// passes an empty one on purpose.
std::shared_ptr<const ParsedExpenseData> parsed(const QString& store, double amount, const QString& date,
                                                std::optional<QString> time = std::nullopt) {
  ParsedExpenseData data;
  data.store = store;
  data.amount = amount;
  data.category = QStringLiteral("식비");
  data.date = date;
  data.time = std::move(time);
  return std::make_shared<const ParsedExpenseData>(std::move(data));
}

// The image path follows from the id, so a second call with the same id gives the queued item
// again with other data or status. The tests use that to play the analysis handing back its
// result. Null data stands for an item not analysed yet.
BatchImageItem queueItem(const QString& id, std::shared_ptr<const ParsedExpenseData> data = nullptr,
                         BatchImageStatus status = BatchImageStatus::pending) {
  BatchImageItem i;
  i.id = id;
  i.imagePath = QStringLiteral("/r/") + id + QStringLiteral(".png");
  i.capturedAt = kNow;
  i.status = status;
  i.parsedData = std::move(data);
  i.sourceType = PaymentSourceType::gallery;
  return i;
}

class BatchQueueTest : public LedgerTest {
 protected:
  // Both clocks capture this and read now_ at each call, so a test that assigns now_ later moves
  // the time for the repository and the notifier together.
  BatchQueueTest() {
    repository_ =
        std::make_shared<BatchQueueRepository>(container().read(expenseDatabaseProvider), [this] { return now_; });
    BatchQueueNotifier::Deps deps;
    deps.repository = repository_;
    deps.clock = [this] { return now_; };
    deps.removeFile = [this](const QString& path) { removedFiles_ << path; };
    queue_ = std::make_unique<BatchQueueNotifier>(std::move(deps));
  }
  // Gives nullopt when no row has the id, which is how the tests assert that a row is gone.
  std::optional<Row> row(const QString& id) {
    return db().queryFirst(QStringLiteral("SELECT * FROM batch_receipt_queue WHERE id = ?"), {id});
  }
  // COUNT(*) yields a row even for an empty table, so the arrow is valid. The -1 for an unreadable
  // count equals no expected number and makes the comparison fail.
  int rows() {
    return db()
        .queryFirst(QStringLiteral("SELECT COUNT(*) AS n FROM batch_receipt_queue"))
        ->value("n")
        .integer()
        .value_or(-1);
  }
  // Keeps the order of the queue, so comparing with a list checks the order as well as the
  // membership.
  QStringList ids() const {
    QStringList out;
    for (const BatchImageItem& i : queue_->items()) out << i.id;
    return out;
  }

  QDateTime now_ = kNow;
  std::shared_ptr<BatchQueueRepository> repository_;
  std::unique_ptr<BatchQueueNotifier> queue_;
  QStringList removedFiles_;
};

TEST_F(BatchQueueTest, RowsHoldEveryFieldAndUpdatesRewriteTheWriteTime) {
  BatchImageItem bare = queueItem("bare");
  // An item without an image is stored with an empty text in image_path, not with NULL.
  bare.imagePath.reset();
  bare.ocrText = QStringLiteral("행복카페 5,600원");
  BatchImageItem merged =
      queueItem("merged", parsed("식당", 12000, "2025-03-07", "12:30"), BatchImageStatus::completed);
  auto source = std::make_shared<LinkedSource>();
  source->sourceType = PaymentSourceType::gallery;
  source->imagePath = QStringLiteral("/r/other.png");
  source->addedAt = kNow;
  merged.linkedSources = {source};
  repository_->insertAll({bare, merged});

  const Row empty = *row("bare");
  EXPECT_EQ(empty.value("image_path").text(), "");
  EXPECT_EQ(empty.value("status").text(), "pending");
  EXPECT_EQ(empty.value("source_type").text(), "gallery");
  EXPECT_EQ(empty.value("linked_sources").text(), "[]");
  EXPECT_EQ(empty.value("ocr_text").text(), "행복카페 5,600원");
  // Without parsed data every one of these columns is NULL, the budget flag too: NULL there means
  // no analysis, which differs from a stored false.
  for (const char* column : {"parsed_store", "parsed_amount", "parsed_date", "parsed_time", "parsed_category_id",
                             "parsed_is_excluded_from_budget"}) {
    EXPECT_TRUE(empty.value(QString::fromLatin1(column)).isNull()) << column;
  }
  const Row full = *row("merged");
  EXPECT_EQ(full.value("parsed_category_id").text(), "식비");  // the name, as the analysis gave it
  EXPECT_EQ(full.value("parsed_amount").real(), 12000.0);
  EXPECT_EQ(full.value("captured_at").integer(), kNow.toMSecsSinceEpoch());
  const QJsonArray linked = QJsonDocument::fromJson(full.value("linked_sources").text().value_or("").toUtf8()).array();
  ASSERT_EQ(linked.size(), 1);
  // The whole object is compared, so the unset ocrText and appName must be present as JSON null.
  // Leaving the keys out would fail here.
  EXPECT_EQ(linked[0].toObject(), (QJsonObject{{"sourceType", "gallery"},
                                               {"imagePath", "/r/other.png"},
                                               {"ocrText", QJsonValue()},
                                               {"appName", QJsonValue()},
                                               {"addedAt", kNow.toMSecsSinceEpoch()}}));

  // The clock moves 90 seconds on, so the created_at read below can only come from the update. The
  // column holds the time of the last write, while captured_at holds the item's own time.
  now_ = kNow.addSecs(90);
  merged.status = BatchImageStatus::failed;
  EXPECT_EQ(repository_->update(merged), 1);
  EXPECT_EQ(row("merged")->value("created_at").integer(), now_.toMSecsSinceEpoch());
  // An unknown id is no error: update reports the number of rows changed, here 0, and inserts
  // nothing.
  EXPECT_EQ(repository_->update(queueItem("gone")), 0);

  // A duplicate id fails the whole insert.
  EXPECT_THROW(repository_->insertAll({queueItem("new"), queueItem("bare")}), DatabaseException);
  // "new" stood before the duplicate in the list, so its absence shows that no part of a failed
  // insert is kept.
  EXPECT_FALSE(row("new"));
  // An empty list of ids is a legal call and must not throw.
  repository_->removeAll({});
  repository_->removeAll({"bare", "merged"});
  EXPECT_EQ(rows(), 0);
}

TEST_F(BatchQueueTest, AReceiptAndItsPaymentMessageBecomeOneItem) {
  queue_->addItems({queueItem("a"), queueItem("b")});
  EXPECT_EQ(rows(), 2);
  BatchImageItem first = queueItem("a", parsed("한빛마트 역삼점", 12000, "2025-03-07"), BatchImageStatus::completed);
  // Nothing merges yet, because "b" is queued without parsed data and so has nothing to compare.
  queue_->updateItemAndCheckMatching(first);
  // Differs from "a" in each field and still matches. 12000.9 counts as 12000 because amounts are
  // compared as whole numbers with the fraction dropped (rounding would give 12001), the dotted
  // date normalises to 2025-03-07, a time on one side alone does not separate them, and the
  // shorter store name is contained in the longer.
  BatchImageItem second =
      queueItem("b", parsed("한빛마트역삼", 12000.9, "2025.03.07", "14:02"), BatchImageStatus::completed);
  queue_->updateItemAndCheckMatching(second);

  // The item already in the queue survives and the one just analysed is folded into it, so the id
  // and position of "a" stay.
  EXPECT_EQ(ids(), QStringList{"a"});
  const BatchImageItem& kept = queue_->items().front();
  EXPECT_EQ(kept.imagePath, first.imagePath);
  EXPECT_EQ(kept.status, BatchImageStatus::completed);
  EXPECT_EQ(kept.parsedData->store, "한빛마트 역삼점");  // the longer name
  EXPECT_EQ(kept.parsedData->time, "14:02");             // taken from the message
  EXPECT_DOUBLE_EQ(kept.parsedData->amount, 12000);
  // What is left of "b" is this linked source, with its own image path.
  ASSERT_EQ(kept.linkedSources.size(), 1u);
  EXPECT_EQ(kept.linkedSources.front()->sourceType, PaymentSourceType::gallery);
  EXPECT_EQ(kept.linkedSources.front()->imagePath, second.imagePath);
  EXPECT_TRUE(removedFiles_.isEmpty());  // a gallery image stays on disk
  EXPECT_FALSE(row("b"));
  EXPECT_FALSE(queue_->isMerging());

  // An update for an item no longer queued writes and checks nothing.
  queue_->updateItemAndCheckMatching(second);
  EXPECT_EQ(ids(), QStringList{"a"});
  EXPECT_FALSE(row("b"));
}

TEST_F(BatchQueueTest, AMatchCheckArrivingDuringAMergeRunsAfterItUnlessItsItemIsGone) {
  const auto data = [](const char* store) { return parsed(QString::fromUtf8(store), 5000, "2025-03-07"); };
  // Only "a" carries data at first. The others get theirs through the update calls, so the order
  // of those calls decides the order of the merges.
  queue_->addItems(
      {queueItem("a", data("카페"), BatchImageStatus::completed), queueItem("b"), queueItem("c"), queueItem("d")});
  // While "b" is merged into "a", the screen reports "c" (merged into "a" afterwards) and "d",
  // which it then removes before the merge ends.
  bool injected = false;
  // The listener runs inside the merge, while isMerging is true. The injected flag is set before
  // the nested calls because those notify as well and would otherwise enter this block again.
  queue_->addListener([&](const auto&, const std::vector<BatchImageItem>&) {
    if (!queue_->isMerging() || injected) return;
    injected = true;
    queue_->updateItemAndCheckMatching(queueItem("c", data("카페"), BatchImageStatus::completed));
    queue_->updateItemAndCheckMatching(queueItem("d", data("카페"), BatchImageStatus::completed));
    // The check for "d" is already waiting when its item goes. Once its turn comes the item has to
    // be looked up again, or a removed item would be merged.
    queue_->removeItem("d");
  });
  queue_->updateItemAndCheckMatching(queueItem("b", data("카페"), BatchImageStatus::completed));
  EXPECT_EQ(ids(), QStringList{"a"});
  // The count separates the cases: 1 would mean the check for "c" was lost, 3 that the removed "d"
  // was merged all the same.
  EXPECT_EQ(queue_->items().front().linkedSources.size(), 2u);  // b, then c
}

TEST_F(BatchQueueTest, AWriteFailingMidMergeClearsTheFlagAndRunsTheWaitingChecks) {
  const auto data = [] { return parsed(QStringLiteral("카페"), 5000, "2025-03-07"); };
  queue_->addItems({queueItem("a", data(), BatchImageStatus::completed), queueItem("b"), queueItem("c")});
  bool injected = false;
  queue_->addListener([&](const auto&, const std::vector<BatchImageItem>&) {
    if (!queue_->isMerging() || injected) return;
    injected = true;
    // Must come before the DROP: the update of "c" writes its row too, and would hit the missing
    // table itself instead of leaving a check waiting.
    queue_->updateItemAndCheckMatching(queueItem("c", data(), BatchImageStatus::completed));
    db().execute(QStringLiteral("DROP TABLE batch_receipt_queue"));  // the merge's next write fails
  });
  EXPECT_THROW(queue_->updateItemAndCheckMatching(queueItem("b", data(), BatchImageStatus::completed)),
               DatabaseException);
  // The flag has to fall even when the merge leaves by an exception. If it stayed up, later checks
  // would go on waiting for a merge that has already ended.
  EXPECT_FALSE(queue_->isMerging());
  // The waiting check ran: it tried to merge "c" into "a" (and failed on the missing table too, logged).
  EXPECT_EQ(queue_->find("a")->linkedSources.size(), 2u);
}

TEST_F(BatchQueueTest, TheProgramsQueueStartsCleanAndDeletesOnlyItsOwnCopies) {
  const QString receipts = applicationSupportPath(QStringLiteral("receipts"));
  ASSERT_TRUE(QDir().mkpath(receipts));
  // Hands the path back, so that creating a file and naming it fit in one expression.
  const auto touch = [](const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    return path;
  };
  // What an earlier run left: a copy nobody refers to and a row nobody reads.
  const QString leftover = touch(QDir(receipts).filePath(QStringLiteral("receipt_1_1.png")));
  repository_->insertAll({queueItem("earlier")});
  // Reading the provider builds the program's queue and clears the folder and the table, so both
  // leftovers have to be in place before this line.
  const std::shared_ptr<BatchQueueNotifier> queue = container().read(batchQueueProvider);
  EXPECT_FALSE(QFile::exists(leftover));
  EXPECT_EQ(rows(), 0);

  // A camera item merged away loses its image only when it is a copy in the receipts folder.
  const QTemporaryDir elsewhere;
  const auto camera = [](const QString& id, const QString& path) {
    BatchImageItem made = queueItem(id, parsed("카페", 5000, "2025-03-07"), BatchImageStatus::completed);
    made.sourceType = PaymentSourceType::camera;
    made.imagePath = path;
    return made;
  };
  // Named in the same pattern as the copies in the receipts folder, so the folder must decide
  // about deletion and not the file name.
  const QString outside = touch(QDir(elsewhere.path()).filePath(QStringLiteral("receipt_2_2.png")));
  // Created after the queue was built; made earlier, it would have been swept away with the
  // leftover and the last check would prove nothing.
  const QString copy = touch(QDir(receipts).filePath(QStringLiteral("receipt_3_3.png")));
  // All three items match each other already, yet adding them merges nothing. Merging starts with
  // the update calls in the loop, which still find "b" and "c".
  queue->addItems({queueItem("a", parsed("카페", 5000, "2025-03-07"), BatchImageStatus::completed),
                   camera("b", outside), camera("c", copy)});
  for (const char* id : {"b", "c"}) {
    const BatchImageItem analysed = *queue->find(QString::fromLatin1(id));  // the list changes under it
    queue->updateItemAndCheckMatching(analysed);
  }
  EXPECT_EQ(queue->items().size(), 1u);
  EXPECT_TRUE(QFile::exists(outside));
  EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(BatchQueueTest, MergedDataKeepsTheFirstItemsFiguresAndIsNeverExcluded) {
  // The empty QString makes the time present but blank, the case in which the other item's time
  // must win.
  ParsedExpenseData existing = *parsed("A", 100, "2025-03-07", QString());
  existing.isExcludedFromBudget = true;
  // The matching rules would refuse this pair for its amount and its date. The values differ here
  // so that the result shows which side each field comes from.
  ParsedExpenseData added = *parsed("Longer", 200, "2025-03-08", "09:00");
  added.items = std::vector<PurchaseItem>{PurchaseItem::make("x", 1)};
  const ParsedExpenseData merged = BatchQueueNotifier::mergeParsedData(existing, added);
  EXPECT_EQ(merged.store, "Longer");
  EXPECT_DOUBLE_EQ(merged.amount, 100);
  EXPECT_EQ(merged.date, "2025-03-07");
  EXPECT_EQ(merged.time, "09:00");  // an empty time counts as none
  EXPECT_TRUE(merged.items);
  EXPECT_FALSE(merged.isExcludedFromBudget);
}

// ---- matching ----

TEST(TransactionMatchingTest, NormalisedDatesTimesAndStores) {
  struct DateCase {
    const char* text;
    std::optional<QString> day;
  };
  // The 2024 passed below serves dates without a year: "3/7" becomes 2024-03-07, while a written
  // year stands. A date is also found inside other text. "2025-13-40" comes through unchanged, so
  // the result is normalised in form but need not be a real day.
  for (const DateCase& c : {DateCase{"2025.03.07", "2025-03-07"}, DateCase{"2025-3-7", "2025-03-07"},
                            DateCase{"결제일 2025/03/07 14:02", "2025-03-07"}, DateCase{"3/7", "2024-03-07"},
                            DateCase{"3월 7일", "2024-03-07"}, DateCase{"2025-13-40", "2025-13-40"},
                            DateCase{"", std::nullopt}, DateCase{"yesterday", std::nullopt}}) {
    EXPECT_EQ(TransactionMatchingService::normalizeDate(QString::fromUtf8(c.text), 2024), c.day) << c.text;
  }
  struct TimeCase {
    const char* text;
    std::optional<QString> time;
  };
  // The marker may stand before or after the time, in Korean or in English. An afternoon 3:05
  // gains 12 hours and gives 15:05, a morning 12:10 becomes 00:10, and a one-digit hour is padded
  // so that results compare as text.
  for (const TimeCase& c : {TimeCase{"오후 3:05", "15:05"}, TimeCase{"3:05 PM", "15:05"}, TimeCase{"15:05", "15:05"},
                            TimeCase{"오전 12:10", "00:10"}, TimeCase{"12:10 am", "00:10"}, TimeCase{"9:05", "09:05"},
                            TimeCase{"noon", std::nullopt}, TimeCase{"", std::nullopt}}) {
    EXPECT_EQ(TransactionMatchingService::normalizeTime(QString::fromUtf8(c.text)), c.time) << c.text;
  }
  EXPECT_EQ(TransactionMatchingService::normalizeStore(QStringLiteral("한빛마트 역삼점")), "한빛마트역삼점");
  EXPECT_EQ(TransactionMatchingService::normalizeStore(QStringLiteral("Café_24 (B)")), "caf_24b");  // ASCII \w
  // Katakana is cleaned away completely, leaving an empty string. That differs from the nullopt of
  // a null name, and isMatch has to cope with it.
  EXPECT_EQ(TransactionMatchingService::normalizeStore(QStringLiteral("ローソン")), "");
  EXPECT_EQ(TransactionMatchingService::normalizeStore(QString()), std::nullopt);
  // Three edits: k to s, e to i, and a g added at the end.
  EXPECT_EQ(TransactionMatchingService::levenshtein(QStringLiteral("kitten"), QStringLiteral("sitting")), 3);
  // Lengths in UTF-16 units: one astral character is two.
  EXPECT_DOUBLE_EQ(TransactionMatchingService::similarity(QStringLiteral("a😀"), QStringLiteral("a")), 1.0 / 3);
}

TEST(TransactionMatchingTest, MatchTable) {
  // The clock supplies the year for dates written without one, so "3/7" is read as 2025-03-07 in
  // the table below.
  TransactionMatchingService matching([] { return calendar::localDateTime(2025, 6, 1); });
  struct Case {
    const char* name;
    qint64 a, b;
    const char *dateA, *dateB;
    bool crossApp;
    const char *storeA, *storeB;
    std::optional<QString> timeA, timeB;
    bool match;
  };
  // Most rows change one thing against a matching pair of 100, one day and store "A", so the name
  // tells which rule decides. Containment needs a large enough share: 6 of 7 characters match, 4
  // of 7 do not. Times are compared within the day, so 23:59 and 00:00 lie 1439 minutes apart, not
  // one. Across apps a minute's difference is accepted, even with different stores.
  const std::vector<Case> cases = {
      {"zero amounts", 0, 0, "2025-03-07", "2025-03-07", false, "A", "A", {}, {}, false},
      {"amounts differ", 100, 101, "2025-03-07", "2025-03-07", false, "A", "A", {}, {}, false},
      {"both dates missing", 100, 100, "", "", false, "A", "A", {}, {}, false},
      {"one date missing", 100, 100, "2025-03-07", "", false, "A", "A", {}, {}, false},
      {"dates differ", 100, 100, "2025-03-07", "2025-03-08", false, "A", "A", {}, {}, false},
      {"short date in this year", 100, 100, "3/7", "2025-03-07", false, "A", "A", {}, {}, true},
      {"one time only", 100, 100, "2025-03-07", "2025-03-07", false, "A", "A", "15:05", {}, true},
      {"a minute apart", 100, 100, "2025-03-07", "2025-03-07", false, "A", "A", "15:05", "15:06", false},
      {"a minute apart across apps", 100, 100, "2025-03-07", "2025-03-07", true, "A", "Z", "15:05", "15:06", true},
      {"no wrap at midnight", 100, 100, "2025-03-07", "2025-03-07", true, "A", "A", "23:59", "00:00", false},
      {"오후 and 24 hours", 100, 100, "2025-03-07", "2025-03-07", false, "A", "A", "오후 3:05", "15:05", true},
      {"contained store", 100, 100, "2025-03-07", "2025-03-07", false, "한빛마트 역삼점", "한빛마트역삼", {}, {}, true},
      {"short contained store",
       100,
       100,
       "2025-03-07",
       "2025-03-07",
       false,
       "행복카페 강남점",
       "행복카페",
       {},
       {},
       false},
      // Names that clean to nothing compare as written.
      {"two Japanese shops", 100, 100, "2025-03-07", "2025-03-07", false, "ローソン", "セブン", {}, {}, false},
      {"the same Japanese shop", 100, 100, "2025-03-07", "2025-03-07", false, "ローソン 新宿", "ローソン新宿店", {}, {},
       true},
      {"symbols", 100, 100, "2025-03-07", "2025-03-07", false, "☕☕", "★", {}, {}, false},
      {"Japanese and Korean", 100, 100, "2025-03-07", "2025-03-07", false, "ローソン", "로손", {}, {}, false},
      {"an empty store", 100, 100, "2025-03-07", "2025-03-07", false, "", "Anything", {}, {}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matching.isMatch(c.a, c.b, QString::fromUtf8(c.dateA), QString::fromUtf8(c.dateB), c.crossApp,
                               QString::fromUtf8(c.storeA), QString::fromUtf8(c.storeB), c.timeA, c.timeB),
              c.match)
        << c.name;
  }
}

}  // namespace
}  // namespace brumelo::test
