/*
 * Checks how an expense and its purchase items pass to and from database rows and JSON. Reading is
 * strict about required columns and the types of the values tested here, but lenient about
 * optional text: odd input sources and malformed item lists become absent or empty instead of
 * failing. Most row tests start from one small valid row and change single columns, so a failure
 * points at the column changed.
 */
#include "models/expense.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace brumelo {
namespace {

// Holds just the three columns that reading insists on; removing any one of them makes `fromMap`
// throw.
Row minimalRow() { return Row{{"store", "가게"}, {"amount", 1500.0}, {"date", 1700000000000LL}}; }

TEST(ExpenseTest, RowFormHasTheTwentyOneColumnsInOrder) {
  Expense e;
  e.store = "카페";
  e.amount = 4500;
  e.categoryId = "cafe";
  e.date = 1700000000000;
  // Built as local time with milliseconds, and expected back as text with three decimals and no
  // offset.
  e.createdAt = QDateTime(QDate(2025, 3, 4), QTime(9, 15, 2, 123), Qt::LocalTime);
  e.inputSource = ExpenseInputSource::scan;
  e.isFixedExpense = true;
  const Row row = e.toMap();
  EXPECT_EQ(row.columns(), (QStringList{"id",
                                        "store",
                                        "amount",
                                        "categoryId",
                                        "date",
                                        "originalText",
                                        "imagePath",
                                        "items",
                                        "memo",
                                        "is_fixed_expense",
                                        "fixed_expense_id",
                                        "is_installment",
                                        "installment_months",
                                        "installment_current",
                                        "installment_group_id",
                                        "is_early_payoff",
                                        "is_excluded_from_budget",
                                        "created_at",
                                        "updated_at",
                                        "input_source",
                                        "ai_suggested_category_id"}));
  EXPECT_TRUE(row.value("id").isNull());
  // The amount was assigned as the integer 4500 but must reach the row as a real.
  EXPECT_TRUE(row.value("amount").isReal());
  EXPECT_EQ(row.value("items").text(), "[]");
  EXPECT_EQ(row.value("is_fixed_expense").integer(), 1);
  EXPECT_EQ(row.value("is_installment").integer(), 0);
  EXPECT_EQ(row.value("created_at").text(), "2025-03-04T09:15:02.123");
  EXPECT_TRUE(row.value("updated_at").isNull());
  EXPECT_EQ(row.value("input_source").text(), "scan");
  // The round trip is not quite exact: unset items are written as "[]" and read back as an empty
  // list, so the expected value has its items set to one.
  EXPECT_EQ(Expense::fromMap(row), e.copyWith({.items = std::vector<PurchaseItem>{}}));
}

TEST(ExpenseTest, ReadingARowFollowsTheColumnRules) {
  Row row = minimalRow();
  // A null category id becomes "other"; once the column is gone altogether, `category` is read in
  // its place.
  row.set("categoryId", nullptr);
  EXPECT_EQ(Expense::fromMap(row).categoryId, "other");
  row.remove("categoryId");
  row.set("category", "food");
  EXPECT_EQ(Expense::fromMap(row).categoryId, "food");

  Row flags = minimalRow();
  // A flag is true for 1 but not for any non-zero number: 2 reads as false, as does a missing
  // column.
  flags.set("is_installment", 2);
  flags.set("is_early_payoff", 1);
  const Expense e = Expense::fromMap(flags);
  EXPECT_FALSE(e.isInstallment);
  EXPECT_TRUE(e.isEarlyPayoff);
  EXPECT_FALSE(e.isFixedExpense);

  Row source = minimalRow();
  // Matching is case-sensitive, and an unknown source gives no value instead of an error.
  source.set("input_source", "Scan");
  EXPECT_FALSE(Expense::fromMap(source).inputSource.has_value());
  source.set("input_source", "scan");
  EXPECT_EQ(Expense::fromMap(source).inputSource, ExpenseInputSource::scan);

  Row times = minimalRow();
  times.set("created_at", "2025-03-04 09:15:02");  // the schema default's own form
  // A number where time text belongs is read as absent; it does not make the row unreadable.
  times.set("updated_at", 12345);
  const Expense t = Expense::fromMap(times);
  EXPECT_EQ(t.createdAt, QDateTime(QDate(2025, 3, 4), QTime(9, 15, 2), Qt::LocalTime));
  EXPECT_FALSE(t.updatedAt.has_value());
}

TEST(ExpenseTest, RowsWithWrongTypesCannotBeRead) {
  for (const char* column : {"store", "amount", "date"}) {
    Row missing = minimalRow();
    missing.remove(column);
    EXPECT_THROW(Expense::fromMap(missing), AppException) << column;
  }
  Row textFlag = minimalRow();
  // Type matters more than value here: the integer 2 is accepted as false, yet the text "1"
  // throws.
  textFlag.set("is_fixed_expense", "1");
  EXPECT_THROW(Expense::fromMap(textFlag), AppException);
  Row realDate = minimalRow();
  realDate.set("date", 1.5);
  EXPECT_THROW(Expense::fromMap(realDate), AppException);
  Row intAmount = minimalRow();
  // Widening is allowed in one direction: an integer amount becomes 1500.0, while a real date is
  // refused above.
  intAmount.set("amount", 1500);
  EXPECT_EQ(Expense::fromMap(intAmount).amount, 1500.0);
}

TEST(ExpenseTest, PurchaseItemsReadAsNoneWhenMalformed) {
  // One bad element empties the whole list: the second item of the two lacks a name, so the valid
  // first one is dropped as well.
  for (const SqlValue& items : {SqlValue("[]"), SqlValue(""), SqlValue(), SqlValue("not json"), SqlValue("{}"),
                                SqlValue(R"([{"name":"a","unitPrice":1},{"unitPrice":2}])"), SqlValue("[1]")}) {
    Row row = minimalRow();
    row.set("items", items);
    EXPECT_TRUE(Expense::fromMap(row).items->empty()) << items.toDisplayText().toStdString();
  }
  Row row = minimalRow();
  // A missing quantity counts as 1 and 2.9 is cut to 2. The missing total is worked out after that
  // cut, so the second item gives 2 × 1000 = 2000 and not 2900.
  row.set("items", R"([{"name":"우유","unitPrice":1000},{"name":"빵","quantity":2.9,"unitPrice":1000}])");
  const auto items = *Expense::fromMap(row).items;
  // An assertion that stops the test, since the lines below index into the list.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (PurchaseItem{"우유", 1, 1000, 1000}));
  EXPECT_EQ(items[1], (PurchaseItem{"빵", 2, 1000, 2000}));
}

TEST(ExpenseTest, PurchaseItemsWriteRealsWithADecimalPoint) {
  EXPECT_EQ(PurchaseItemList::toJson(std::nullopt), "[]");
  EXPECT_EQ(PurchaseItemList::toJson(std::vector<PurchaseItem>{}), "[]");
  // `make` takes the price before the quantity, defaults the quantity to 1 and computes the total:
  // 1500 × 2 = 3000.
  const std::vector<PurchaseItem> items{PurchaseItem::make("a \"b\"", 1500, 2), PurchaseItem::make("c", 0.5)};
  const QString json = PurchaseItemList::toJson(items);
  EXPECT_EQ(json, R"([{"name":"a \"b\"","quantity":2,"unitPrice":1500.0,"totalPrice":3000.0},)"
                  R"({"name":"c","quantity":1,"unitPrice":0.5,"totalPrice":0.5}])");
  EXPECT_EQ(PurchaseItemList::fromJson(json), items);
  EXPECT_EQ(items[0].toString(), "PurchaseItem(name: a \"b\", quantity: 2, unitPrice: 1500.0, totalPrice: 3000.0)");
  // Round sums stay plain digits, not an exponent.
  const PurchaseItem tv = PurchaseItem::make("TV", 1000000, 3);
  EXPECT_EQ(tv.toJson(), R"({"name":"TV","quantity":3,"unitPrice":1000000.0,"totalPrice":3000000.0})");
  EXPECT_EQ(tv.toString(), "PurchaseItem(name: TV, quantity: 3, unitPrice: 1000000.0, totalPrice: 3000000.0)");
  EXPECT_EQ(jsonRealText(100000), "100000.0");
  EXPECT_EQ(jsonRealText(0.00001), "0.00001");
  // The sum is not exactly 0.3 in binary; all 17 digits are needed for the text to read back as
  // the same number.
  EXPECT_EQ(jsonRealText(0.1 + 0.2), "0.30000000000000004");
}

TEST(ExpenseTest, CopyWithReplacesOnlyWhatIsGiven) {
  Expense e = Expense::fromMap(minimalRow());
  e.memo = "메모";
  e.fixedExpenseId = "f1";
  e.installmentCurrent = 3;
  // The clear flag wins even when a new value is given with it.
  const Expense cleared = e.copyWith({.fixedExpenseId = "f2", .clearFixedExpenseId = true});
  EXPECT_FALSE(cleared.fixedExpenseId.has_value());
  const Expense kept = e.copyWith({.store = "새 가게"});
  EXPECT_EQ(kept.memo, "메모");
  EXPECT_EQ(kept.fixedExpenseId, "f1");
  EXPECT_EQ(kept.store, "새 가게");
  EXPECT_EQ(kept.installmentCurrent, 3);
  // This text has the type name in front, unlike the bare "scan" written to the `input_source`
  // column, so the two are not interchangeable.
  EXPECT_EQ(inputSourceText(ExpenseInputSource::manual), "ExpenseInputSource.manual");
}

}  // namespace
}  // namespace brumelo
