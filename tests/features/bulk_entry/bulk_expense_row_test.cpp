#include "features/bulk_entry/domain/bulk_expense_row.h"

#include <gtest/gtest.h>

#include "features/bulk_entry/bulk_test_support.h"

namespace brumelo {
namespace {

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
  const Case cases[] = {
      {"2025-04-12", "1000", true},
      {"2025/4/12", "1000", true},
      {"2025.04.12", "1000", true},
      {"04/12/2025", "1000", true},
      {"04-12", "1000", true},
      {" 2025-04-12 ", " 1.5 ", true},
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
  for (const char* amount : {"0", "-5", "abc", "15,000", "Infinity", "inf", "nan", "0x10", "1e999", "+", "."}) {
    EXPECT_FALSE(bulkAmount(QString::fromUtf8(amount))) << amount;
    EXPECT_FALSE(typed("2025-04-12", amount).isValid(2025)) << amount;
  }
  EXPECT_EQ(bulkAmount(QStringLiteral("1.5")), 1.5);
  // A date without a year is checked in the year it will be saved in.
  EXPECT_FALSE(typed("02-29", "1000").isValid(2026));
  EXPECT_TRUE(typed("02-29", "1000").isValid(2028));
}

TEST(BulkExpenseRowTest, DatesWithoutAYearOrBefore2000TakeTheCurrentYear) {
  struct Case {
    const char* text;
    QDate expected;
  };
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
    EXPECT_EQ(parsed.value_or(QDate()), c.expected) << c.text;
  }
  EXPECT_EQ(parseBulkDate(QStringLiteral("02-29"), 2028), QDate(2028, 2, 29));
}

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

TEST(BulkExpenseRowTest, CellsMapOntoARow) {
  struct Case {
    const char* cell;
    const char* digits;
  };
  const Case amounts[] = {{"12,000원", "12000"}, {"₩15,000", "15000"}, {"3.5", "3"},
                          {"-5,000", "-5000"},   {"abc", ""},          {"15000.5", "15000"}};
  for (const Case& c : amounts) EXPECT_EQ(bulkAmountDigits(QString::fromUtf8(c.cell)), QString::fromUtf8(c.digits));

  const std::vector<Category> categories = {bulkTestCategory("food", "식비"), bulkTestCategory("bus", "교통")};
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
