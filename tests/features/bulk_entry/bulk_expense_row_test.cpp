/*
 * Pins how the text of a bulk entry row becomes a date, an amount and a category. Raw cells are
 * trimmed and mapped onto a row that keeps its text, and validity is worked out from that text
 * each time, with the current year passed in. The same year decides dates that carry none, so a
 * row can be valid in one year and not in another. Amounts are read either exactly or with a
 * stated problem, and the tables of cases mark the edges of both readers.
 */
#include "features/bulk_entry/domain/bulk_expense_row.h"

#include <gtest/gtest.h>

#include "features/bulk_entry/bulk_test_support.h"

namespace brumelo {
namespace {

// A row with nothing but a date and an amount, which is all that validity looks at.
BulkExpenseRow typed(const char* date, const char* amount) {
  BulkExpenseRow row;
  row.date = QString::fromUtf8(date);
  row.amount = QString::fromUtf8(amount);
  return row;
}

TEST(BulkExpenseRowTest, ValidityFollowsDateAndAmount) {
  struct Case {
    const char* date;
    const char* amount;
    bool valid;
  };
  // The upper limit of 1000000000000000 is itself allowed, and one more is not. A day without a
  // year is read with a dash but not with a slash, a time after the date is refused, and digits
  // too many for an integer make the row invalid instead of wrapping round to some other date.
  const Case cases[] = {
      {"2025-04-12", "1000", true},
      {"2025/4/12", "1000", true},
      {"2025.04.12", "1000", true},
      {"04/12/2025", "1000", true},
      {"04-12", "1000", true},
      {" 2025-04-12 ", " 1500 ", true},
      {"2025-04-12", "1e3", true},
      {"2025-04-12", "1000000000000000", true},
      {"2025-04-12", "1000000000000001", false},
      {"4/12", "1000", false},
      {"2025-13-01", "1000", false},
      {"2025-02-30", "1000", false},
      {"12.04.2025", "1000", false},
      {"2025-04-12 10:30", "1000", false},
      {"2026-04-12T00:00:00.000Z", "1000", false},
      {"", "", false},
      {"2025-04-12", "", false},
      {"", "1000", false},
      {"99999999999999999999-04-12", "1000", false},
      {"2025-04-99999999999999999999", "1000", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typed(c.date, c.amount).isValid(2025), c.valid) << c.date << " / " << c.amount;
  }
  // The date is good throughout, so the amount alone makes the row invalid. The list holds words
  // and notations that general number parsers tend to accept, such as "inf", "nan" and "0x10",
  // beside zero, negatives and fractions.
  for (const char* amount : {"0", "-5", "abc", "1.5", "Infinity", "inf", "nan", "0x10", "1e999", "+", "."}) {
    EXPECT_FALSE(bulkAmount(QString::fromUtf8(amount))) << amount;
    EXPECT_FALSE(typed("2025-04-12", amount).isValid(2025)) << amount;
  }
  // A date without a year is checked in the year it will be saved in.
  EXPECT_FALSE(typed("02-29", "1000").isValid(2026));
  // 2028 is a leap year and 2026 is not, so the same text changes its validity with the year
  // passed in.
  EXPECT_TRUE(typed("02-29", "1000").isValid(2028));
}

TEST(BulkExpenseRowTest, DatesWithoutAYearOrBefore2000TakeTheCurrentYear) {
  struct Case {
    const char* text;
    QDate expected;
  };
  // Any year below 2000 is replaced, so "25-04-05" is read as year 25 and becomes 2026. The
  // replacement comes before the day is checked: 1996-02-29 existed, but it turns into 29 February
  // 2026 and gives no date. 2000 is the first year kept.
  const Case cases[] = {
      {"2025-04-12", QDate(2025, 4, 12)},
      {"2025-4-5", QDate(2025, 4, 5)},
      {"04/12/2025", QDate(2025, 4, 12)},
      {"04-12", QDate(2026, 4, 12)},
      {"1999-04-12", QDate(2026, 4, 12)},
      {"25-04-05", QDate(2026, 4, 5)},
      {"2000-01-01", QDate(2000, 1, 1)},
      {"02-29", QDate()},
      {"1996-02-29", QDate()},
  };
  for (const Case& c : cases) {
    const std::optional<QDate> parsed = parseBulkDate(QString::fromUtf8(c.text), 2026);
    // A missing result is compared as a null QDate, which is how the table writes the dates that
    // must not parse.
    EXPECT_EQ(parsed.value_or(QDate()), c.expected) << c.text;
  }
  EXPECT_EQ(parseBulkDate(QStringLiteral("02-29"), 2028), QDate(2028, 2, 29));
}

// Category and memo alone leave a row empty, so rows that were only given a category are not taken
// for entries. A store name is enough to make it non-empty, though still not valid without a date
// and an amount.
TEST(BulkExpenseRowTest, EmptinessIgnoresCategoryAndMemo) {
  BulkExpenseRow row;
  row.category = QStringLiteral("식비");
  row.categoryId = QStringLiteral("food");
  row.memo = QStringLiteral("메모");
  EXPECT_TRUE(row.isEmpty());
  EXPECT_FALSE(row.isValid(2025));
  row.store = QStringLiteral("점심");
  EXPECT_FALSE(row.isEmpty());
}

// An amount reads exactly or not at all: never as other digits that happen to look valid.
TEST(BulkExpenseRowTest, AmountsReadExactlyOrSayWhyNot) {
  using P = BulkAmountProblem;
  struct Case {
    const char* text;
    std::optional<qint64> amount;
    P problem;
  };
  // Separators count only when they can be read one way. "1,234,567" has proper groups and
  // "12000.00" is whole, but "1.234" could be a group or a fraction, so it is refused as
  // ambiguous. A huge exponent is reported as too large and a tiny one as a fraction, neither
  // being mistaken for text that is no number.
  const Case cases[] = {
      {"12000", 12000, P::none},
      {"1,234,567", 1234567, P::none},
      {"₩15,000", 15000, P::none},
      {"12,000원", 12000, P::none},
      {"12000.00", 12000, P::none},
      {"1e3", 1000, P::none},
      {"1000000000000000", 1000000000000000, P::none},
      // A number cell's text form: 1e20 in plain digits, 0.00001 in its shortest form.
      {"100000000000000000000", std::nullopt, P::tooLarge},
      {"1e+20", std::nullopt, P::tooLarge},
      {"1e999999999999999999999", std::nullopt, P::tooLarge},
      {"1e-05", std::nullopt, P::fraction},
      {"0.00001", std::nullopt, P::fraction},
      {"3.5", std::nullopt, P::fraction},
      {"1,234.5", std::nullopt, P::fraction},
      {"1.234.567", std::nullopt, P::ambiguousSeparators},
      {"1.234", std::nullopt, P::ambiguousSeparators},
      {"1,23", std::nullopt, P::ambiguousSeparators},
      {"1.234,5", std::nullopt, P::ambiguousSeparators},
      {"0", std::nullopt, P::notPositive},
      {"-5,000", std::nullopt, P::notPositive},
      {"abc", std::nullopt, P::notANumber},
      {"0x10", std::nullopt, P::notANumber},
      {"", std::nullopt, P::missing},
  };
  for (const Case& c : cases) {
    const BulkAmountReading read = readBulkAmount(QString::fromUtf8(c.text));
    EXPECT_EQ(read.amount, c.amount) << c.text;
    EXPECT_EQ(read.problem, c.problem) << c.text;
    // A problem has a text for the user exactly when there is one, so `none` must give an empty
    // text and every other value a filled one.
    EXPECT_EQ(bulkAmountProblemText(read.problem).isEmpty(), c.problem == P::none) << c.text;
  }
}

TEST(BulkExpenseRowTest, CellsMapOntoARow) {
  // A cell that reads gives its digits; one with digits that do not read stays as it is, for the
  // row to say why; one without any digit gives no amount.
  struct Case {
    const char* cell;
    const char* amount;
  };
  // "3.5" and "-5,000" keep their text although they are not valid amounts, because blanking them
  // would hide the mistake from the user. "abc" has no digit and becomes empty.
  const Case amounts[] = {{"12,000원", "12000"}, {"₩15,000", "15000"},     {"3.5", "3.5"},       {"-5,000", "-5,000"},
                          {"abc", ""},           {"1.234.567", "1.234.567"}, {"1e+20", "1e+20"}, {"1e-05", "1e-05"}};
  for (const Case& c : amounts) {
    EXPECT_EQ(bulkAmountCellText(QString::fromUtf8(c.cell)), QString::fromUtf8(c.amount)) << c.cell;
  }

  const std::vector<Category> categories = {bulkTestCategory("food", "식비"), bulkTestCategory("bus", "교통")};
  // Cells are taken by position: date, amount, category, store, memo. Spaces around them are cut,
  // the amount loses its unit, the category name is looked up in the list for its id, and the
  // sixth cell is dropped.
  const BulkExpenseRow row =
      bulkRowFromCells({QStringLiteral(" 2025-04-12"), QStringLiteral("12,000원"), QStringLiteral("식비 "),
                        QStringLiteral("점심"), QString(), QStringLiteral("ignored")},
                       categories);
  EXPECT_EQ(row.date, QStringLiteral("2025-04-12"));
  EXPECT_EQ(row.amount, QStringLiteral("12000"));
  EXPECT_EQ(row.category, QStringLiteral("식비"));
  EXPECT_EQ(row.categoryId, QStringLiteral("food"));
  EXPECT_EQ(row.store, QStringLiteral("점심"));
  EXPECT_TRUE(row.memo.isEmpty());
  // Case and spacing count.
  EXPECT_FALSE(bulkRowFromCells({QString(), QString(), QStringLiteral("교 통")}, categories).categoryId);
}

}  // namespace
}  // namespace brumelo
