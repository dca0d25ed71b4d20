// Saving analysed queue items as expenses: the selection check, the expense of an item, the
// date rule and what a failure before and after the insert leaves behind.
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/error.h"
#include "features/receipt/domain/batch_queue_repository.h"
#include "features/receipt/domain/batch_queue_notifier.h"
#include "features/receipt/domain/batch_save.h"
#include "support/ledger_fixture.h"
#include "support/log_capture.h"

namespace brumelo::test {
namespace {

// Checks the way from analysed queue items to stored expenses. BatchSaveCheck sorts a selection
// into savable items and reasons for refusal, expenseFor turns one item into an expense, and save
// inserts them all before it removes images and clears the queue. The insert is the turning point:
// a failure before it leaves everything as it was, a failure after it is logged and the save still
// counts. The fixture replaces the insert, the category lookups and the file removal with
// functions that fail on demand.
const QDateTime kSaveNow = calendar::localDateTime(2026, 3, 14, 9, 30);

// A completed item that the check accepts as long as the amount is not zero and the date and time
// are real; the tests spoil one of these at a time.
BatchImageItem analysed(const QString& id, const QString& store, double amount, const QString& date,
                        std::optional<QString> time = std::nullopt, const QString& category = QStringLiteral("식비")) {
  BatchImageItem item;
  item.id = id;
  item.imagePath = QStringLiteral("/r/") + id + QStringLiteral(".png");
  item.capturedAt = kSaveNow;
  item.status = BatchImageStatus::completed;
  item.sourceType = PaymentSourceType::gallery;
  ParsedExpenseData data;
  data.store = store;
  data.amount = amount;
  data.category = category;
  data.date = date;
  data.time = std::move(time);
  item.parsedData = std::make_shared<const ParsedExpenseData>(data);
  return item;
}

TEST(BatchSaveDateTest, ParsedDateAndTimeTable) {
  struct Case {
    const char* date;
    std::optional<QString> time;
    QDateTime expected;  // invalid: no real moment, refused
  };
  // Parts that cannot be read are taken from the current moment, here 14 March 2026, 9:30. In
  // "2024-03-15T10:00" the year and month are readable but the day is not, hence 14 March 2024. A
  // time falls back as a whole: "ab:05" gives 9:30, not 9:05. Numbers that can be read but name no
  // real moment are refused instead.
  const std::vector<Case> cases = {
      {"2024-03-15", "14:30", calendar::localDateTime(2024, 3, 15, 14, 30)},
      {"2024-03-15", std::nullopt, calendar::localDateTime(2024, 3, 15, 9, 30)},
      {"2024-03-15T10:00", "", calendar::localDateTime(2024, 3, 14, 9, 30)},  // year and month read, day stays
      {"03/15", "14:30", calendar::localDateTime(2026, 3, 14, 14, 30)},
      {"2024-03-15", "ab:05", calendar::localDateTime(2024, 3, 15, 9, 30)},
      {"2024-02-29", "23:59", calendar::localDateTime(2024, 2, 29, 23, 59)},
      // Never carried into another day.
      {"2024-02-30", std::nullopt, {}},
      {"2025-02-29", "10:00", {}},
      {"2025-13-01", std::nullopt, {}},
      {"2025-03-01", "25:99", {}},
      {"2025-03-01", "12:60", {}},
  };
  for (const Case& c : cases) {
    const std::optional<qint64> ms = parseDateTimeToMs(QString::fromLatin1(c.date), c.time, kSaveNow);
    // A refused date turns into an invalid QDateTime, which equals the invalid one expected in the
    // table.
    EXPECT_EQ(ms ? QDateTime::fromMSecsSinceEpoch(*ms) : QDateTime(), c.expected) << c.date;
  }
}

TEST(BatchSaveCheckTest, ASelectionWithWaitingFailedOrAmountlessItemsIsRefused) {
  BatchImageItem failed = analysed("f", "x", 1, "2024-03-15");
  failed.status = BatchImageStatus::failed;
  BatchImageItem pending = analysed("p", "x", 1, "2024-03-15");
  pending.status = BatchImageStatus::pending;
  // Holds one item for each reason to refuse, beside two good ones. "d" has both an impossible
  // date and an impossible time and must still count once.
  const std::vector<BatchImageItem> queue = {analysed("a", "x", 1, "2024-03-15"), analysed("b", "x", 2, "2024-03-15"),
                                             failed, pending, analysed("z", "x", 0, "2024-03-15"),
                                             analysed("d", "x", 3, "2025-02-30", "25:99")};
  const BatchSaveCheck refused = BatchSaveCheck::of(queue, {"a", "b", "f"}, kSaveNow);
  EXPECT_TRUE(refused.refused());
  EXPECT_EQ(refused.failed, 1);
  // Unselected failed and pending items do not block the others.
  const BatchSaveCheck allowed = BatchSaveCheck::of(queue, {"a", "b"}, kSaveNow);
  EXPECT_FALSE(allowed.refused());
  EXPECT_EQ(allowed.savable.size(), 2u);
  const BatchSaveCheck amountless = BatchSaveCheck::of(queue, {"z", "p"}, kSaveNow);
  // "z" is completed and has data, but an amount of 0 counts as none.
  EXPECT_EQ(amountless.withoutAmount, 1);
  EXPECT_EQ(amountless.waiting, 1);
  // An impossible date or time waits in the queue for the user to correct it.
  const BatchSaveCheck impossible = BatchSaveCheck::of(queue, {"a", "d"}, kSaveNow);
  EXPECT_TRUE(impossible.refused());
  EXPECT_EQ(impossible.impossibleDate, 1);
  // The good item is still listed although the selection is refused, so savable alone does not
  // tell whether saving may go ahead.
  EXPECT_EQ(impossible.savable.size(), 1u);
}

class BatchSaveTest : public LedgerTest {
 protected:
  BatchSaveTest() {
    BatchQueueNotifier::Deps queueDeps;
    queueDeps.repository =
        std::make_shared<BatchQueueRepository>(container().read(expenseDatabaseProvider), [] { return kSaveNow; });
    queueDeps.clock = [] { return kSaveNow; };
    queue_ = std::make_shared<BatchQueueNotifier>(std::move(queueDeps));
    // The functions read the fixture's flags when called, so a test can switch a failure on or off
    // after the service has taken its copy of deps_. The throw comes before the assignment, so a
    // failed insert leaves inserted_ untouched.
    deps_.insertAll = [this](const std::vector<Expense>& expenses) {
      if (insertFails_) throw AppException(QStringLiteral("disk full"));
      inserted_ = expenses;
      return std::vector<qint64>(expenses.size(), 1);
    };
    // Knows a single name. Any other gives nullopt, which leads expenseFor to the category
    // "other".
    deps_.categoryIdByName = [](const QString& name) -> std::optional<QString> {
      if (name == QStringLiteral("식비")) return QStringLiteral("food");
      return std::nullopt;
    };
    // Three answers, chosen by the store: an exception, a changed category, or the id handed back
    // as it came.
    deps_.correctCategory = [](const QString& id, const QString& store) {
      if (store == QStringLiteral("throws")) throw AppException(QStringLiteral("ledger locked"));
      return store == QStringLiteral("스타벅스") ? QStringLiteral("cafe") : id;
    };
    deps_.removeFile = [this](const QString& path) {
      if (removeFails_) throw AppException(QStringLiteral("permission denied"));
      removed_ << path;
    };
    deps_.queue = queue_;
    deps_.dataChanged = [this] { ++changes_; };
    deps_.clock = [] { return kSaveNow; };
    deps_.noStoreName = QStringLiteral("No store name");
  }
  QStringList ids() const {
    QStringList out;
    for (const BatchImageItem& i : queue_->items()) out << i.id;
    return out;
  }

  std::shared_ptr<BatchQueueNotifier> queue_;
  BatchSaveService::Deps deps_;
  std::vector<Expense> inserted_;
  QStringList removed_;
  bool insertFails_ = false;
  bool removeFails_ = false;
  int changes_ = 0;
};

TEST_F(BatchSaveTest, ExpensesTakeTheCorrectedCategoryAndTheNoStoreName) {
  BatchSaveService service(deps_);
  BatchImageItem text = analysed("t", "스타벅스", 4500.5, "2024-03-15", "14:30");
  text.ocrText = QStringLiteral("스타벅스 4,500원");
  const Expense corrected = service.expenseFor(text);
  EXPECT_EQ(corrected.categoryId, "cafe");
  // The suggestion keeps the id from before the correction. Were it overwritten with "cafe", the
  // expense would look as if the suggestion had been accepted, and the correction vote weighs a
  // kept suggestion lower than a changed one.
  EXPECT_EQ(corrected.aiSuggestedCategoryId, "food");
  EXPECT_DOUBLE_EQ(corrected.amount, 4500.5);
  EXPECT_EQ(corrected.originalText, "스타벅스 4,500원");
  EXPECT_EQ(corrected.inputSource, ExpenseInputSource::scan);
  EXPECT_EQ(corrected.date, calendar::localDateTime(2024, 3, 15, 14, 30).toMSecsSinceEpoch());

  // Nothing usable but the amount: the store name, the category and the moment each take their
  // fallback.
  const Expense unnamed = service.expenseFor(analysed("n", "", 1000, "", std::nullopt, "없는 분류"));
  EXPECT_EQ(unnamed.store, "No store name");
  EXPECT_EQ(unnamed.categoryId, "other");
  EXPECT_EQ(unnamed.date, kSaveNow.toMSecsSinceEpoch());

  LogCapture log;
  // A failing correction must not cost the expense: the uncorrected category is used and the
  // failure goes to the log.
  EXPECT_EQ(service.expenseFor(analysed("x", "throws", 1000, "2024-03-15")).categoryId, "food");
  EXPECT_TRUE(log.contains("카테고리 보정 실패"));
}

TEST_F(BatchSaveTest, AFailedInsertKeepsQueueAndImagesAndACleanUpFailureStillSaves) {
  queue_->addItems({analysed("a", "A", 1000, "2024-03-15"), analysed("b", "B", 2000, "2024-03-15")});
  BatchSaveService service(deps_);
  insertFails_ = true;
  // The insert comes first, so when it throws no image has been deleted, no item has left the
  // queue and no change has been announced. The user can try again with the same items.
  EXPECT_THROW(service.save(queue_->items()), AppException);
  EXPECT_EQ(ids(), (QStringList{"a", "b"}));
  EXPECT_TRUE(removed_.isEmpty());
  EXPECT_EQ(changes_, 0);

  insertFails_ = false;
  removeFails_ = true;
  LogCapture log;
  // The expenses go to inserted_ and not to this database, so dropping the table hits the queue's
  // clean-up and leaves the insert alone.
  db().execute(QStringLiteral("DROP TABLE batch_receipt_queue"));  // the queue's write fails too
  // Both clean-up steps fail, yet the count comes back. The expenses are stored by now, and an
  // exception would report them as unsaved and invite a second, duplicate save.
  EXPECT_EQ(service.save(queue_->items()), 2);
  EXPECT_EQ(inserted_.size(), 2u);
  EXPECT_TRUE(ids().isEmpty());  // the list changed before its write failed
  // One announcement for the whole batch, not one per expense.
  EXPECT_EQ(changes_, 1);
  EXPECT_TRUE(log.contains("Could not delete a saved receipt image"));
  EXPECT_TRUE(log.contains("Could not clear the saved items"));
}

}  // namespace
}  // namespace brumelo::test
