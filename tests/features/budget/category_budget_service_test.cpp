/*
 * Checks how a month's spending is set against the category budgets, on a ledger database that the
 * tests fill themselves. Rows go in through spend(), history() or the category service, and one
 * service built on the same container reads them back. The current month takes its budgets from
 * the categories, a past month from the newest history row before that month's end. Other tests
 * break tables or amounts to see which faults fail a whole call, and the last one checks the
 * entity's texts and equality without a database.
 */
#include "features/budget/domain/category_budget_service.h"

#include <gtest/gtest.h>

#include "data/category_budget_history_data_source.h"
#include "features/budget/budget_ledger_test.h"
#include "support/event_loop.h"

namespace brumelo {
namespace {

class CategoryBudgetServiceTest : public test::BudgetLedgerTest {
 protected:
  // Shares the container's category service and database with the tests, so what they write is
  // what it reads.
  CategoryBudgetService service{container().read(categoryServiceProvider), container().read(databaseHelperProvider),
                                clock};

  // Writes a history row with a chosen time, which lets a test place a budget change in a past
  // month. An empty amount records that the budget was cleared.
  void history(const QString& category, std::optional<qint64> amount, const QDateTime& at) {
    CategoryBudgetHistoryDataSource(helper()).save({std::nullopt, category, amount, at});
  }
  std::map<QString, CategoryBudgetEntity> byId(const std::vector<CategoryBudgetEntity>& entries) {
    std::map<QString, CategoryBudgetEntity> map;
    // Looking up an absent id with operator[] makes a default entry, so a lost category shows up
    // as a failed comparison instead of a crash.
    for (const auto& e : entries) map.emplace(e.categoryId, e);
    return map;
  }
};

TEST_F(CategoryBudgetServiceTest, TheCurrentMonthUsesTheCategoriesOwnBudgets) {
  categoryService().updateCategoryBudget("food", 100000);
  categoryService().updateCategoryBudget("cafe", 10000);
  spend(20000.9, calendar::localDateTime(2026, 3, 1));                    // truncated: 20000
  spend(4000, calendar::localDateTime(2026, 3, 10), {.fixed = true});     // a fixed-expense row counts
  spend(9999, calendar::localDateTime(2026, 3, 11), {.excluded = true});  // excluded from the budget
  spend(1000, calendar::localDateTime(2026, 2, 28, 23, 59));              // last month
  spend(1000, calendar::localDateTime(2026, 4, 1));                       // next month
  spend(12000.5, calendar::localDateTime(2026, 3, 31, 23, 30), {.category = "cafe"});
  spend(700, calendar::localDateTime(2026, 3, 2), {.category = "transport"});
  spend(5000, calendar::localDateTime(2026, 3, 2), {.category = "ghost"});  // no such category: never reported

  const auto result = service.getAllCategoryBudgets(2026, 3);
  ASSERT_TRUE(result.isSuccess()) << result.toString().toStdString();
  // Categories without any spending are listed too, and the ghost row adds no eighth entry.
  ASSERT_EQ(result.data().size(), 7u);
  EXPECT_EQ(result.data().back().categoryId, "other");
  auto entries = byId(result.data());
  // 20,000 + 4,000 = 24,000 used, which is 0.24 of 100,000 and leaves 76,000.
  EXPECT_EQ(entries["food"], (CategoryBudgetEntity{"food", "Food", "restaurant", 100000, 24000, 0.24, 76000}));
  // 12,000.5 is cut to 12,000 against a budget of 10,000: the rate may pass 1 and the remainder
  // may go below 0.
  EXPECT_EQ(entries["cafe"].usageRate, 1.2);
  EXPECT_EQ(entries["cafe"].remaining, -2000);
  // Without a budget the 700 is still reported, but rate and remainder stay 0 rather than turning
  // into -700.
  EXPECT_EQ(entries["transport"],
            (CategoryBudgetEntity{"transport", "Transport", "directions_car", std::nullopt, 700, 0, 0}));

  // Transport drops out although it has spending, and cafe stays although it is overspent.
  const auto withBudget = service.getCategoriesWithBudget(2026, 3);
  ASSERT_TRUE(withBudget.isSuccess());
  ASSERT_EQ(withBudget.data().size(), 2u);
  EXPECT_EQ(withBudget.data()[0].categoryId, "food");
  EXPECT_EQ(withBudget.data()[1].categoryId, "cafe");
}

TEST_F(CategoryBudgetServiceTest, APastMonthKeepsTheBudgetsItHad) {
  categoryService().updateCategoryBudget("food", 999999);  // today's budgets do not reach back
  categoryService().updateCategoryBudget("transport", 999999);
  // The two updates above also leave history rows; removing them makes the rows below the only
  // source for December.
  db().execute("DELETE FROM category_budget_history");
  history("food", 50000, calendar::localDateTime(2025, 12, 20));
  history("food", 70000, calendar::localDateTime(2026, 1, 1));  // after December's end
  history("cafe", 30000, calendar::localDateTime(2025, 11, 1));
  history("cafe", std::nullopt, calendar::localDateTime(2025, 12, 10));  // cleared
  history("living", 0, calendar::localDateTime(2025, 12, 1));
  spend(60000, calendar::localDateTime(2025, 12, 24));
  spend(300, calendar::localDateTime(2025, 12, 24), {.category = "living"});

  const auto result = service.getAllCategoryBudgets(2025, 12);
  ASSERT_TRUE(result.isSuccess()) << result.toString().toStdString();
  auto entries = byId(result.data());
  // The row of December 20 is the newest one before January 1, so 50,000 applies, and 60,000 spent
  // leaves -10,000.
  EXPECT_EQ(entries["food"].budgetAmount, 50000);
  EXPECT_EQ(entries["food"].remaining, -10000);
  EXPECT_TRUE(entries["food"].isOverBudget());
  // The empty row of December 10 is newer than the 30,000 of November and wins; skipping empty
  // rows would bring the old budget back.
  EXPECT_EQ(entries["cafe"].budgetAmount, std::nullopt);
  EXPECT_EQ(entries["transport"].budgetAmount,
            std::nullopt);  // A budget of 0 is a budget: no rate, but the remainder is counted.
  EXPECT_EQ(entries["living"], (CategoryBudgetEntity{"living", "Living", "home", 0, 300, 0, -300}));

  const auto withBudget = service.getCategoriesWithBudget(2025, 12);
  ASSERT_TRUE(withBudget.isSuccess());
  // A budget of 0 is reported by getAllCategoryBudgets but does not count as having a budget here,
  // so living is missing.
  ASSERT_EQ(withBudget.data().size(), 1u);
  EXPECT_EQ(withBudget.data()[0].categoryId, "food");
}

TEST_F(CategoryBudgetServiceTest, FailuresCarryTheirMessages) {
  db().execute("ALTER TABLE category_budget_history RENAME TO gone");
  db().execute("CREATE TABLE category_budget_history (id INTEGER PRIMARY KEY)");  // no created_at
  const auto history = service.getAllCategoryBudgets(2025, 1);
  ASSERT_TRUE(history.isFailure());
  EXPECT_TRUE(history.message().startsWith("Failed to fetch category budget status: "))
      << history.message().toStdString();
  // The reason is carried in the message text alone; error() stays empty.
  EXPECT_FALSE(history.error());

  spend(1000, calendar::localDateTime(2026, 3, 2));
  db().execute("UPDATE expenses SET amount = 'lots'");  // a malformed synced row fails only itself
  // Succeeds even though the history table is still broken, because the current month does not
  // depend on it.
  EXPECT_TRUE(service.getCategoriesWithBudget(2026, 3).isSuccess());

  db().execute("DROP TABLE expenses");
  // The message of the failed expense query comes through as it is, without the prefix seen above.
  EXPECT_EQ(service.getCategoriesWithBudget(2026, 3).message(), "Failed to fetch expenses by date range");
}

TEST_F(CategoryBudgetServiceTest, AnAmountThatIsNoNumberFailsNoMonth) {
  spend(1000, calendar::localDateTime(2026, 3, 2));
  // Each amount is an SQL literal pasted into the statement, hence the inner quotes: text, empty
  // text, a blob, numeric text and a negative number.
  const struct {
    const char* amount;
    bool fails;
  } cases[] = {{"'lots'", false}, {"''", false}, {"X'00'", false}, {"'12.5'", false}, {"-3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    // Overwrites the one expense row each time, so no case depends on the one before.
    db().execute(QStringLiteral("UPDATE expenses SET amount = ") + c.amount);
    EXPECT_EQ(service.getAllCategoryBudgets(2026, 3).isFailure(), c.fails);
  }
}

TEST_F(CategoryBudgetServiceTest, TheProviderBuildsTheServiceOfTheContainer) {
  std::shared_ptr<CategoryBudgetService> built;
  // The provider delivers through a future, so the event loop has to run until the coroutine has
  // ended before built can be looked at.
  test::runUntilFinished(
      [&]() -> QCoro::Task<> { built = co_await awaitFuture(container(), categoryBudgetServiceFutureProvider); });
  ASSERT_TRUE(built);
  EXPECT_TRUE(built->getAllCategoryBudgets(2026, 3).isSuccess());
}

TEST(CategoryBudgetEntityTest, RateTextOverBudgetAndTextForm) {
  // A missing budget and a budget of 0 both show "-" and are never over, even with -5 remaining.
  // The text is rounded (0.125 gives 13%), so 1.0001 reads 100% and is still over budget.
  const struct {
    std::optional<qint64> budget;
    double rate;
    qint64 remaining;
    const char* text;
    bool over;
  } cases[] = {{std::nullopt, 0, -5, "-", false}, {0, 0, -5, "-", false},
               {10000, 1.0, 0, "100%", false},    {10000, 1.0001, -1, "100%", true},
               {8000, 0.125, 7000, "13%", false}, {100, 1.5, -50, "150%", true}};
  for (const auto& c : cases) {
    const CategoryBudgetEntity entry{"food", "Food", "restaurant", c.budget, 0, c.rate, c.remaining};
    EXPECT_EQ(entry.usageRateText(), c.text) << c.rate;
    EXPECT_EQ(entry.isOverBudget(), c.over) << c.rate;
  }
  const CategoryBudgetEntity entry{"food", "Food", "restaurant", 100000, 25000, 0.25, 75000};
  EXPECT_EQ(entry.toString(),
            "CategoryBudgetEntity(categoryId: food, categoryName: Food, emoji: restaurant, budgetAmount: 100000, "
            "usedAmount: 25000, usageRate: 0.25, remaining: 75000)");
  CategoryBudgetEntity other = entry;
  EXPECT_EQ(qHash(other), qHash(entry));
  // The rate takes part in equality. The hashes are not compared after this, since unequal values
  // may share one.
  other.usageRate = 0.5;
  EXPECT_NE(other, entry);
}

}  // namespace
}  // namespace brumelo
