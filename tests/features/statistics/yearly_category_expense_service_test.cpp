/*
 * Checks how a year of expenses becomes twelve months, a ranked legend and one colour per category
 * name. Most tests write expenses through the ledger fixture and read the result from the service;
 * one goes a level lower and compares the ledger's own sums with sums made from the single rows.
 * The amounts are chosen so that a wrong year bound, a counted exclusion or a missed merge changes
 * the ranking or a total. An empty year and a failed read close the set.
 */
#include "features/statistics/domain/yearly_category_expense_service.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "features/budget/budget_ledger_test.h"
#include "features/statistics/domain/category_palette.h"

namespace brumelo {
namespace {

using calendar::localDateTime;

class YearlyCategoryExpenseServiceTest : public test::BudgetLedgerTest {
 protected:
  // Two extra categories bring the legend to nine names, one more than the eight palette colours,
  // so the wrap-around can be tested. They are inserted before the categories are requested.
  YearlyCategoryExpenseServiceTest() {
    expenseDatabase().insertCategory({"books", "Books", "menu_book", 7, false, std::nullopt});
    expenseDatabase().insertCategory({"games", "Games", "sports_esports", 8, false, std::nullopt});
    categoryService().getCategories();
  }

  YearlyCategoryExpenseService service{expenses, container().read(categoryServiceProvider)};
};

TEST_F(YearlyCategoryExpenseServiceTest, SplitsTheYearByMonthAndNameWithOneColourPerName) {
  // These add up to 44992. No category has the id "ghost", so its 1000 joins the 2000 of "other".
  const std::vector<std::pair<QString, double>> january{
      {"food", 9000},    {"cafe", 7999},  {"transport", 7000}, {"shopping", 6000}, {"living", 5000},
      {"medical", 4000}, {"other", 2000}, {"ghost", 1000},     {"books", 1993},    {"games", 1000}};
  for (const auto& [category, amount] : january) spend(amount, localDateTime(2026, 1, 10), {.category = category});
  spend(7, localDateTime(2026, 6, 1), {.category = "books"});
  spend(1, localDateTime(2026, 6, 2), {.category = "cafe"});
  spend(9999.99, localDateTime(2026, 12, 31, 23, 30));
  // This and the next two must not count: one is excluded, the others lie just outside 2026. Any
  // of them would lift Games from last place to first.
  spend(100000, localDateTime(2026, 12, 1), {.category = "games", .excluded = true});
  spend(50000, localDateTime(2025, 12, 31, 23, 59), {.category = "games"});
  spend(50000, localDateTime(2027, 1, 1), {.category = "games"});

  const auto result = service.getYearlyExpense(2026);
  ASSERT_TRUE(result.isSuccess()) << result.toString().toStdString();
  const YearlyCategoryExpenseEntity& year = result.data();

  // The deleted category counts under "Other", merged with the category of that name.
  const QStringList ranked{"Food", "Cafe", "Transport", "Shopping", "Living", "Medical", "Other", "Books", "Games"};
  ASSERT_EQ(year.legend.size(), size_t(ranked.size()));
  // The rank follows the year's sums, not January's alone: Food 18999, Cafe 8000, and so on down
  // to Other 3000, Books 2000 and Games 1000. Without the merge, Other would only tie with Books.
  for (int i = 0; i < ranked.size(); ++i) {
    EXPECT_EQ(year.legend[i].name, ranked[i]);
    EXPECT_EQ(year.legend[i].color, categoryPalette[i % 8]) << i;
  }
  // Index 8 wraps to 0, so Games shares the colour of Food.
  EXPECT_EQ(year.legend[8].color, QColor(0x63, 0x66, 0xF1));

  ASSERT_EQ(year.months.size(), 12u);
  EXPECT_EQ(year.months[0].total, 44992);
  EXPECT_EQ(year.months[0].items[6].name, "Other");
  EXPECT_EQ(year.months[0].items[6].amount, 3000);

  const MonthlyExpenseData& june = year.months[5];
  EXPECT_EQ(june.month, 6);
  EXPECT_EQ(june.total, 8);
  ASSERT_EQ(june.items.size(), 2u);
  EXPECT_EQ(june.items[0].name, "Books");
  EXPECT_EQ(june.items[0].color, categoryPalette[7]);
  EXPECT_EQ(june.items[1].name, "Cafe");
  EXPECT_EQ(june.items[1].color, categoryPalette[1]);  // second in June, second in the year's legend
  // Here the share is a fraction of 1, unlike the weekly summary's 0 to 100: 1 of 8 is 0.125. As
  // text, 12.5 is rounded up to 13.
  EXPECT_EQ(june.items[1].percentage, 0.125);
  EXPECT_EQ(june.items[1].percentageText(), "13%");

  const MonthlyExpenseData& december = year.months[11];
  // 9999.99 loses its fraction, as amounts do in the weekly sums.
  EXPECT_EQ(december.total, 9999);
  ASSERT_EQ(december.items.size(), 1u);
  EXPECT_EQ(december.items[0].name, "Food");
  EXPECT_EQ(year.yearTotal, 44992 + 8 + 9999);
  EXPECT_EQ(year.maxMonthlyAmount(), 44992);
}

// The ledger sums the year as it reads it; the sums equal those of the year's spending rows,
// newest rows included, whatever the rows hold.
TEST_F(YearlyCategoryExpenseServiceTest, TheLedgersMonthlySumsEqualThoseOfTheRows) {
  spend(1000, localDateTime(2026, 3, 5), {.category = "food"});
  spend(1000, localDateTime(2026, 3, 5), {.category = "cafe"});  // the same time, a higher id
  spend(250.75, localDateTime(2026, 3, 1), {.category = "food"});
  spend(-300, localDateTime(2026, 3, 2), {.category = "cafe"});
  spend(5, localDateTime(2026, 3, 31, 23, 59), {.category = "cafe", .excluded = true});
  spend(4000, localDateTime(2026, 4, 1), {.category = "cafe"});
  spend(9000, localDateTime(2026, 4, 2), {.category = "cafe", .excluded = true});
  spend(70, localDateTime(2026, 1, 1), {.category = "books"});
  const qint64 march = localDateTime(2026, 3, 9).toMSecsSinceEpoch();
  // Written in SQL to store values of the wrong kind: a text amount, an empty category id and a
  // blob category id.
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('no number', 'x', 'food', ?)", {march});
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('no category', 55, '', ?)", {march});
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('blob', 45, X'', ?)", {march});

  // Thirteen month starts bound twelve spans, each ending where the next begins. Month 13 supplies
  // the start of January 2027, which closes December.
  std::vector<qint64> bounds;
  for (int m = 1; m <= 13; ++m) bounds.push_back(calendar::monthSpan(2026, m).start.toMSecsSinceEpoch());
  // Puts both results in the same order before comparing, so the check does not depend on the
  // order in which either side lists its sums. Span and category together identify one sum.
  const auto bySpan = [](std::vector<ExpenseCategorySpanSum> sums) {
    std::sort(sums.begin(), sums.end(),
              [](const auto& a, const auto& b) { return std::pair(a.span, a.categoryId) < std::pair(b.span, b.categoryId); });
    return sums;
  };
  const auto summed = expenses->getBudgetSpendingByCategoryAndSpan(bounds);
  const auto rows = expenses->getSpendingByDateRange(localDateTime(2026, 1, 1), localDateTime(2026, 12, 31));
  ASSERT_TRUE(summed.isSuccess() && rows.isSuccess());
  const auto expected = bySpan(sumByCategoryAndSpan(rows.data(), bounds));
  EXPECT_EQ(bySpan(summed.data()), expected);
  // March: cafe's newest row is its later one of the 5th; the unreadable amount counts nowhere;
  // the rows of no category are 기타's.
  ASSERT_EQ(expected.size(), 5u);
  // After sorting, index 0 is January's books and index 4 April's cafe. March lies between them:
  // cafe 1000 - 300 = 700, food 1000 + 250 = 1250 with the .75 dropped, and other 55 + 45 = 100.
  // The excluded 5 and 9000 are in none of them.
  EXPECT_EQ(expected[1].categoryId, "cafe");
  EXPECT_EQ(expected[1].amount, 700);
  EXPECT_EQ(expected[2].amount, 1250);
  EXPECT_EQ(expected[3].categoryId, "other");
  EXPECT_EQ(expected[3].amount, 100);
  EXPECT_EQ(expected[1].newestDate, expected[2].newestDate);
  // Both newest rows have the same date, so the id alone tells which is later; cafe's was written
  // second.
  EXPECT_GT(expected[1].newestId, expected[2].newestId);
}

TEST_F(YearlyCategoryExpenseServiceTest, AYearWithoutBudgetCountedSpendingIsEmpty) {
  spend(5000, localDateTime(2026, 5, 5), {.excluded = true});
  const auto result = service.getYearlyExpense(2026);
  ASSERT_TRUE(result.isSuccess());
  // A year without counted spending still has all twelve months, numbered from 1, so a month can
  // be found by its index.
  ASSERT_EQ(result.data().months.size(), 12u);
  for (int m = 0; m < 12; ++m) {
    EXPECT_EQ(result.data().months[m].month, m + 1);
    EXPECT_EQ(result.data().months[m].total, 0);
    EXPECT_TRUE(result.data().months[m].items.empty());
  }
  EXPECT_EQ(result.data().yearTotal, 0);
  EXPECT_TRUE(result.data().legend.empty());
  EXPECT_EQ(result.data().maxMonthlyAmount(), 0);
  // A default entity has no months at all, and its maximum must still be 0.
  EXPECT_EQ(YearlyCategoryExpenseEntity{}.maxMonthlyAmount(), 0);
}

TEST_F(YearlyCategoryExpenseServiceTest, AFailedReadPassesItsMessageOn) {
  // The yearly read goes through the same failure path as the weekly one: the ledger's message
  // arrives unchanged and no error object comes with it.
  db().execute("DROP TABLE expenses");
  const auto result = service.getYearlyExpense(2026);
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(result.message(), "Failed to fetch expenses by date range");
  EXPECT_FALSE(result.error());
}

}  // namespace
}  // namespace brumelo
