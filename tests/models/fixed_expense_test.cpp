/*
 * Checks fixed expenses and categories as row values: reading, writing, copying and comparing. The
 * fixed expense tests start from one sample and alter single fields. Months are held as year × 100
 * + month in a list whose order is kept and counts in comparisons, whereas categories are equal by
 * id alone.
 */
#include "models/fixed_expense.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "models/category.h"

namespace brumelo {
namespace {

// The skipped months are out of order on purpose, so a reader or writer that sorted them would
// fail the round trip.
FixedExpense sample() {
  return FixedExpense::fromMap(Row{{"id", "f1"},
                                   {"name", "월세"},
                                   {"amount", 500000},
                                   {"payment_day", 25},
                                   {"category_id", "living"},
                                   {"is_active", 1},
                                   {"last_registered_month", 202502},
                                   {"skipped_months", "[202503,202501]"},
                                   {"is_excluded_from_budget", 0},
                                   {"created_at", 1700000000000LL}});
}

TEST(FixedExpenseTest, RowFormRoundTrips) {
  const FixedExpense f = sample();
  EXPECT_EQ(f.skippedMonths, (QList<int>{202503, 202501}));
  const Row row = f.toMap();
  EXPECT_EQ(row.columns(),
            (QStringList{"id", "name", "amount", "payment_day", "category_id", "is_active", "last_registered_month",
                         "skipped_months", "is_excluded_from_budget", "created_at"}));
  EXPECT_EQ(row.value("skipped_months").text(), "[202503,202501]");
  EXPECT_EQ(FixedExpense::fromMap(row), f);
  // An empty list is stored as null and not as "[]"; both read back as empty.
  EXPECT_TRUE(f.copyWith({.skippedMonths = QList<int>{}}).toMap().value("skipped_months").isNull());
}

TEST(FixedExpenseTest, UnreadableSkippedMonthsReadAsNone) {
  // Even a value of the wrong type, such as 5, only means no skipped months. The amount below gets
  // no such leniency and throws.
  for (const SqlValue& value : {SqlValue("[]"), SqlValue(""), SqlValue(), SqlValue("[oops"), SqlValue(5)}) {
    Row row = sample().toMap();
    row.set("skipped_months", value);
    EXPECT_TRUE(FixedExpense::fromMap(row).skippedMonths.isEmpty());
  }
  Row bad = sample().toMap();
  bad.set("amount", "many");
  EXPECT_THROW(FixedExpense::fromMap(bad), AppException);
}

TEST(FixedExpenseTest, SkippingAMonthAppendsOnce) {
  const FixedExpense f = sample();
  // 2025 × 100 + 3 = 202503 is already in the list, so the result equals the original.
  EXPECT_EQ(f.addSkippedMonth(2025, 3), f);
  // The new month goes to the end, although 202412 is the earliest of the three.
  EXPECT_EQ(f.addSkippedMonth(2024, 12).skippedMonths, (QList<int>{202503, 202501, 202412}));
  FixedExpense reordered = f;
  reordered.skippedMonths = {202501, 202503};
  EXPECT_NE(reordered, f);
}

TEST(FixedExpenseTest, CreateClampsThePaymentDay) {
  // Days outside 1 to 31 are moved to the nearer end: 0 becomes 1 and 45 becomes 31. The second
  // argument, 42, is the creation time, passed in so that the result is predictable.
  for (const auto& [given, expected] : {std::pair{0, 1}, {31, 31}, {45, 31}}) {
    const FixedExpense f = FixedExpense::create({.name = "n", .amount = 1, .paymentDay = given}, 42);
    EXPECT_EQ(f.paymentDay, expected);
    EXPECT_EQ(f.id.size(), 36);
    EXPECT_TRUE(f.isActive);
    EXPECT_EQ(f.createdAt, 42);
  }
}

TEST(FixedExpenseTest, CopyWithClearsOptionalsOnlyWhenGivenAsAbsent) {
  const FixedExpense f = sample();
  // An explicitly empty optional means "set to absent", while leaving the field out means "keep",
  // as the next line shows with only the name given.
  EXPECT_FALSE(f.copyWith({.categoryId = std::optional<QString>{}}).categoryId.has_value());
  EXPECT_EQ(f.copyWith({.name = "x"}).categoryId, "living");
  EXPECT_FALSE(f.copyWith({.lastRegisteredMonth = std::optional<int>{}}).lastRegisteredMonth.has_value());
}

TEST(FixedExpenseTest, AmountIsShownInTheGivenCurrency) {
  FixedExpense f = sample();
  f.amount = 1234567;
  EXPECT_EQ(f.formattedAmountWith(CurrencyFormatter(KrwConfig())), "1,234,567원");
  EXPECT_EQ(f.formattedAmountWith(CurrencyFormatter(JpyConfig())), "1,234,567円");
  EXPECT_EQ(f.formattedAmountWith(CurrencyFormatter(UsdConfig())), "$1,234,567");
  f.amount = 950;
  EXPECT_EQ(f.formattedAmountWith(CurrencyFormatter(KrwConfig())), "950원");
}

TEST(CategoryTest, RowFormEqualityAndCopy) {
  // Covers the lenient columns: a null sort order reads as 0, and an `isDefault` of 2 reads as
  // false.
  const Category c = Category::fromMap(Row{{"id", "food"},
                                           {"name", "식비"},
                                           {"emoji", "restaurant"},
                                           {"sortOrder", nullptr},
                                           {"isDefault", 2},
                                           {"budget_amount", 50000}});
  EXPECT_EQ(c.sortOrder, 0);
  EXPECT_FALSE(c.isDefault);
  EXPECT_EQ(c.budgetAmount, 50000);
  EXPECT_EQ(c.toMap().columns(), (QStringList{"id", "name", "emoji", "sortOrder", "isDefault", "budget_amount"}));
  // Clearing takes precedence over the new budget of 1 given beside it.
  EXPECT_FALSE(c.copyWith({.budgetAmount = 1, .clearBudgetAmount = true}).budgetAmount.has_value());
  EXPECT_EQ(c.copyWith({.name = "밥"}).budgetAmount, 50000);
  EXPECT_EQ(c, c.copyWith({.name = "다른 이름"}));  // the same category: equal by id
  // The integer name is what makes this row unreadable.
  EXPECT_THROW(Category::fromMap(Row{{"id", "x"}, {"name", 1}, {"emoji", "e"}}), AppException);
}

}  // namespace
}  // namespace brumelo
