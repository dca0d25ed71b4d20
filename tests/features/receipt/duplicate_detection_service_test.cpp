/*
 * Checks how a new expense is recognised as a copy of one already in the ledger. The first test
 * calls the scoring function directly with pairs of amounts and stores. The others insert rows
 * into the fixture's database and ask the service, which compares the day's rows with the new
 * expense and words the match as a reason. Scores are compared to the last bit, because a pair can
 * land just below the threshold.
 */
#include "features/receipt/domain/duplicate_detection_service.h"

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "support/ledger_fixture.h"
#include "features/receipt/receipt_ledger_rows.h"

namespace brumelo {
namespace {

using calendar::localDateTime;

TEST(DuplicateScoreTest, ScoresByAmountAndStoreSimilarityAtTheFloatingPointBoundaries) {
  struct Case {
    double existingAmount;
    const char* existingStore;
    double amount;
    const char* store;
    double expected;  // compared exactly: the boundary lives in the last bit
  };
  // Different amounts give 0. With equal amounts the score is 0.7 plus 0.3 times the similarity of
  // the stores, which is one minus edit distance over the longer length: abc and abd differ in 1
  // of 3, giving about 0.9. An empty store counts as half similar, so it gives 0.85 and not 0.7.
  // Outer spaces and letter case are ignored.
  const Case cases[] = {
      {5600, "행복카페", 5600, "행복카페", 1.0},
      {5600, "행복카페", 5600, "", 0.85},
      {5600, "  행복카페 ", 5600, "행복카페", 1.0},
      {5600, "ABC", 5600, "abc", 1.0},
      {5600, "행복카페 강남점", 5600, "행복카페", 0.85},  // distance 4 over 8
      {5600, "abc", 5600, "abd", 0.8999999999999999},
      {5600, "abc", 5600, "axy", 0.7999999999999999},  // one third: just below the threshold
      {5600.4, "행복카페", 5600, "행복카페", 0.0},
      {5600, "행복카페", 5601, "행복카페", 0.0},
      {5600, "행복카페", 5600, "행복카페 본점", 0.7 + (1.0 - 3.0 / 7.0) * 0.3},  // no containment rule
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DuplicateDetectionService::score(c.existingAmount, QString::fromUtf8(c.existingStore), c.amount,
                                               QString::fromUtf8(c.store)),
              c.expected)
        << c.existingStore << " / " << c.store;
  }
  EXPECT_LT(DuplicateDetectionService::score(1, "abc", 1, "axy"), DuplicateDetectionService::kThreshold);
}

class DuplicateDetectionTest : public test::LedgerTest {
 protected:
  // Builds a fresh service on the fixture's database for each question, with 원 as the currency
  // text that the reasons below contain.
  DuplicateCheckResult check(const QDateTime& date, const QString& store, double amount) {
    return DuplicateDetectionService(container().read(expenseDatabaseProvider), QStringLiteral("원"))
        .checkDuplicate(date.toMSecsSinceEpoch(), store, amount);
  }
};

TEST_F(DuplicateDetectionTest, ReasonNamesTheExistingExpenseWithGroupedRoundedAmountAndScore) {
  test::insertLedgerRow(db(), {"행복카페", 5600, localDateTime(2026, 3, 7, 12, 0)});
  EXPECT_EQ(check(localDateTime(2026, 3, 7, 18, 0), "행복카페", 5600),
            DuplicateCheckResult::duplicate(QStringLiteral("행복카페 / 5,600원 / 3/7 (유사도: 100%)")));
  // The reason names the stored expense, so the store appears although the new one has none.
  EXPECT_EQ(check(localDateTime(2026, 3, 7, 18, 0), "", 5600).reason.value_or(""),
            QStringLiteral("행복카페 / 5,600원 / 3/7 (유사도: 85%)"));

  // A new day keeps the first row out of this comparison. The amount is rounded to 12,346, but the
  // percentage is cut: the score 0.8999999999999999 reads 89%, not 90%.
  test::insertLedgerRow(db(), {"abc", 12345.6, localDateTime(2026, 3, 8, 9, 0)});
  EXPECT_EQ(check(localDateTime(2026, 3, 8, 10, 0), "abd", 12345.6).reason.value_or(""),
            QStringLiteral("abc / 12,346원 / 3/8 (유사도: 89%)"));
}

TEST_F(DuplicateDetectionTest, OnlyLiveExpensesOfTheSameLocalDayAreCompared) {
  // The first two rows lie one minute before the day and exactly at its end, so they test both
  // edges. The third falls within the day and matches fully; its last flag is what keeps it out.
  test::insertLedgerRow(db(), {"행복카페", 5600, localDateTime(2026, 3, 6, 23, 59)});
  test::insertLedgerRow(db(), {"행복카페", 5600, localDateTime(2026, 3, 8, 0, 0)});
  test::insertLedgerRow(db(), {"행복카페", 5600, localDateTime(2026, 3, 7, 10, 0), "food", {}, {}, true});
  EXPECT_EQ(check(localDateTime(2026, 3, 7, 0, 0), "행복카페", 5600), DuplicateCheckResult::noDuplicate());
  EXPECT_EQ(check(localDateTime(2026, 3, 7, 0, 0), "행복카페", 5600.4), DuplicateCheckResult::noDuplicate());
}

TEST_F(DuplicateDetectionTest, TheNewestQualifyingExpenseOfTheDayIsNamedEvenWhenAnOlderScoresHigher) {
  // Both rows pass the threshold. greek differs from green in 1 of 5 letters, so it scores 0.7 +
  // 0.8 * 0.3 = 0.94, and its later time wins over the full score of the morning row.
  test::insertLedgerRow(db(), {"green", 3000, localDateTime(2026, 3, 7, 9, 0)});   // scores 1
  test::insertLedgerRow(db(), {"greek", 3000, localDateTime(2026, 3, 7, 20, 0)});  // scores 0.94
  EXPECT_EQ(check(localDateTime(2026, 3, 7, 12, 0), "green", 3000).reason.value_or(""),
            QStringLiteral("greek / 3,000원 / 3/7 (유사도: 94%)"));
}

}  // namespace
}  // namespace brumelo
