#include "features/receipt/domain/category_correction_service.h"

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "features/receipt/receipt_ledger_rows.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

using calendar::localDateTime;

TEST(CategoryCorrectionNormalizeTest, TrimsRemovesEveryWhiteSpaceRunAndLowerCases) {
  EXPECT_EQ(CategoryCorrectionService::normalizeStore("  Green \t Cafe\n"), "greencafe");
  EXPECT_EQ(CategoryCorrectionService::normalizeStore(" \t "), "");
  EXPECT_EQ(CategoryCorrectionService::normalizeStore("ÄBC Mart"), "äbcmart");
  // Unicode white space: the ideographic space of Korean and Japanese input, the no-break space.
  EXPECT_EQ(CategoryCorrectionService::normalizeStore(QStringLiteral("스타\u3000벅스")), QStringLiteral("스타벅스"));
  EXPECT_EQ(CategoryCorrectionService::normalizeStore(QStringLiteral("Green\u00A0Cafe")), "greencafe");
  EXPECT_EQ(CategoryCorrectionService::normalizeStore(QStringLiteral("\u3000\u00A0")), "");
}

class CategoryCorrectionTest : public test::LedgerTest {
 protected:
  // Rows newest first: the first gets the latest date.
  void history(std::initializer_list<test::LedgerRow> rows) {
    int day = 28;
    for (test::LedgerRow row : rows) {
      if (!row.date.isValid()) row.date = localDateTime(2026, 2, day--, 12, 0);
      test::insertLedgerRow(db(), row);
    }
  }
  QString correct(const QString& suggestion, const QString& store) {
    return CategoryCorrectionService(container().read(expenseDatabaseProvider)).correctCategory(suggestion, store);
  }
  static test::LedgerRow row(const char* store, const char* category, std::optional<QString> source,
                             std::optional<QString> suggested = {}) {
    return {QString::fromUtf8(store), 1000, {}, QString::fromUtf8(category), std::move(source), std::move(suggested)};
  }
};

TEST_F(CategoryCorrectionTest, WeightedVoteOfTheFiveNewestMatchingRows) {
  struct Case {
    const char* name;
    std::vector<test::LedgerRow> rows;  // newest first
    const char* expected;
  };
  const std::optional<QString> manual = QStringLiteral("manual");
  const std::optional<QString> scan = QStringLiteral("scan");
  const Case cases[] = {
      // food 1.0, cafe 0.5 + 1.5 (changed suggestion) + 1.0
      {"weights",
       {row("Green Cafe", "food", manual), row("Green Cafe", "cafe", scan, "food"), row("Green Cafe", "cafe", manual)},
       "cafe"},
      {"tie goes to the older", {row("Green Cafe", "food", manual), row("Green Cafe", "cafe", manual)}, "cafe"},
      // kept suggestion counts 0.5; an unknown source text counts 0.5 too
      {"kept suggestion", {row("Green Cafe", "food", scan, "food"), row("Green Cafe", "cafe", "voice")}, "cafe"},
      {"single kept scan still replaces", {row("Green Cafe", "shopping", scan, "shopping")}, "shopping"},
      // a row without an input source is not read; the sixth newest is not counted
      {"limits",
       {row("Green Cafe", "food", {}), row("Green Cafe", "cafe", manual), row("greencafe", "cafe", manual),
        row("GREENCAFE", "cafe", manual), row("Green Cafe", "food", manual), row("Green Cafe", "food", manual),
        row("Green Cafe", "food", manual), row("Green Cafe", "food", manual)},
       "cafe"},
  };
  for (const Case& c : cases) {
    db().execute(QStringLiteral("DELETE FROM expenses"));
    int day = 28;
    for (test::LedgerRow r : c.rows) {
      r.date = localDateTime(2026, 2, day--, 12, 0);
      test::insertLedgerRow(db(), r);
    }
    EXPECT_EQ(correct("transport", "  Green Cafe "), c.expected) << c.name;
  }
}

TEST_F(CategoryCorrectionTest, StoredNamesFoldAsTheAskedOneDoes) {
  history({row("Green Cafe", "cafe", QStringLiteral("manual"))});
  EXPECT_EQ(correct("food", "greencafe"), "cafe");
  EXPECT_EQ(correct("food", "GREEN CAFE"), "cafe");
  db().execute(QStringLiteral("DELETE FROM expenses"));
  // Every Unicode white space and every letter's case fold away on both sides.
  history({row("스타\u3000벅스", "cafe", QStringLiteral("manual")), row("Green\tCafe", "cafe", QStringLiteral("manual")),
           row("ÄBC\u00A0Mart", "shopping", QStringLiteral("manual"))});
  EXPECT_EQ(correct("food", "스타　벅스"), "cafe");
  EXPECT_EQ(correct("food", "스타벅스"), "cafe");
  EXPECT_EQ(correct("food", "Green Cafe"), "cafe");
  EXPECT_EQ(correct("food", "äbc mart"), "shopping");
  EXPECT_EQ(correct("food", "스타"), "food");
}

TEST_F(CategoryCorrectionTest, KeepsTheGivenCategoryWhenNothingUsableAnswers) {
  EXPECT_EQ(correct("food", "   "), "food");
  EXPECT_EQ(correct("food", "Nowhere"), "food");
  // A store text that looks like SQL is only ever a value.
  EXPECT_EQ(correct("food", "x' OR '1'='1"), "food");

  // The voted category was deleted since: the suggestion stands.
  history({row("Green Cafe", "gone", QStringLiteral("manual"))});
  EXPECT_EQ(correct("food", "Green Cafe"), "food");

  db().execute(QStringLiteral("DROP TABLE expenses"));
  EXPECT_EQ(correct("food", "Green Cafe"), "food");
}

}  // namespace
}  // namespace brumelo
