/*
 * Exercises the category service against the ledger's seeded table of seven categories. Changes go
 * through the service, and the tests then compare three places: the list it returns, its cache
 * behind the Sync lookups, and the rows read straight from the database. The category with the id
 * "other" has rules of its own for order, renaming and deletion. New ids come from the service's
 * clock, which the fixture replaces to make them predictable.
 */
#include "services/category_service.h"

#include <gtest/gtest.h>

#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

class CategoryServiceTest : public test::LedgerTest {
 protected:
  CategoryService& service = categoryService();
  // Moves on by one at each reading, so the first category added gets the id 1700000000000 and the
  // next 1700000000001.
  qint64 clockMillis = 1700000000000;
  void SetUp() override {
    service.setClock([this] { return QDateTime::fromMSecsSinceEpoch(clockMillis++, Qt::LocalTime); });
  }
  // The test clock captures this fixture, so it is taken out before the fixture goes away.
  void TearDown() override { service.setClock(systemClock()); }

  QStringList ids(const std::vector<Category>& list) {
    QStringList out;
    for (const Category& c : list) out << c.id;
    return out;
  }
  // Reads the table and not the cache. The id must exist, since the optional is dereferenced
  // unchecked.
  int sortOrderOf(const QString& id) { return expenseDatabase().getCategoryById(id)->sortOrder; }
};

TEST_F(CategoryServiceTest, LookupsBeforeAndAfterTheCacheIsLoaded) {
  // With no cache loaded the id itself stands in for the name, and a fixed emoji for the real one.
  EXPECT_EQ(categoryService().getNameSync("food"), "food");
  EXPECT_EQ(categoryService().getEmojiSync("food"), "📋");
  EXPECT_EQ(categoryService().getIdByNameSync("Food"), std::nullopt);
  categoryService().ensureLoaded();
  EXPECT_TRUE(categoryService().isCacheLoaded());
  EXPECT_EQ(categoryService().getNameSync("food"), "Food");  // the tests run in an English locale
  // Once loaded, an unknown id borrows the name and emoji of "other".
  EXPECT_EQ(categoryService().getNameSync("unknown"), "Other");
  EXPECT_EQ(categoryService().getEmojiSync("unknown"), "more_horiz");
  EXPECT_EQ(categoryService().getEmojiByNameSync("Cafe"), "local_cafe");
  // Names match by exact case, so "cafe" does not find "Cafe" and gets the fixed emoji.
  EXPECT_EQ(categoryService().getEmojiByNameSync("cafe"), "📋");
  EXPECT_EQ(categoryService().getIdByNameSync("Medical"), "medical");

  // An empty cache is not an unloaded one: there is no "other" to borrow from, so fixed defaults
  // answer instead of the id.
  categoryService().setCache({});
  EXPECT_EQ(categoryService().getNameSync("x"), "기타");
  EXPECT_EQ(categoryService().getEmojiSync("x"), "📋");
}

TEST_F(CategoryServiceTest, NewCategoriesSortBeforeOther) {
  auto list = service.addCategory("Pets", "pets");
  EXPECT_EQ(list.size(), 8u);
  EXPECT_EQ(ids(list).last(), "other");
  // One above the highest order among the categories besides "other"; the next one added gets 7.
  EXPECT_EQ(sortOrderOf("1700000000000"), 6);
  service.addCategory("Books", "book");
  EXPECT_EQ(sortOrderOf("1700000000001"), 7);
  EXPECT_EQ(categoryService().getNameSync("1700000000001"), "Books");

  // An exact name is not added twice; a different case or a trailing space is.
  EXPECT_EQ(service.addCategory("Pets", "x").size(), 9u);
  EXPECT_EQ(service.addCategory("pets", "x").size(), 10u);
  EXPECT_EQ(service.addCategory("Pets ", "x").size(), 11u);
}

TEST_F(CategoryServiceTest, WithOnlyOtherANewCategoryGetsOne) {
  db().execute("DELETE FROM categories WHERE id != 'other'");
  service.addCategory("New", "x");
  // With no category besides "other" to follow, the order starts at 1, not 0.
  EXPECT_EQ(sortOrderOf("1700000000000"), 1);
}

TEST_F(CategoryServiceTest, ReorderKeepsOtherLastAndTheGivenListAsTheCache) {
  auto list = service.getCategories();
  const Category food = list[0], cafe = list[1], other = list.back();
  service.reorderCategories({food, other, cafe});
  // Each row takes its index in the given list, except "other", which gets 999 wherever it stands.
  // Its place is not closed up: cafe, third in the list, gets 2 and not 1.
  EXPECT_EQ(sortOrderOf("food"), 0);
  EXPECT_EQ(sortOrderOf("other"), 999);
  EXPECT_EQ(sortOrderOf("cafe"), 2);
  EXPECT_EQ(sortOrderOf("transport"), 2);  // not in the list: unchanged
  // The cache is the given list as it stands, three entries with "other" in the middle, though the
  // table still holds seven.
  EXPECT_EQ(ids(categoryService().cachedCategories()), (QStringList{"food", "other", "cafe"}));
  EXPECT_FALSE(db().queryFirst("SELECT updated_at FROM categories WHERE id = 'cafe'")->value("updated_at").isNull());
}

TEST_F(CategoryServiceTest, ReorderPushesEveryRowOnlyWhileTheSessionIsActive) {
  auto backend = std::make_shared<test::RecordingPushBackend>();
  pushService().setCloud(backend);
  const auto list = service.getCategories();
  service.reorderCategories(list);
  // A cloud backend alone is not enough; without an active session nothing is pushed.
  EXPECT_TRUE(backend->calls.empty());
  pushService().setSessionActive(true);
  service.reorderCategories(list);
  // All seven rows go out although the list is in the order just saved: the push does not look for
  // differences.
  EXPECT_EQ(backend->upserts().size(), 7u);
  EXPECT_EQ(backend->upserts()[0].backendTable, "sync_categories");
}

TEST_F(CategoryServiceTest, OtherIsNeverRenamedOrDeleted) {
  EXPECT_EQ(service.deleteCategory("other").size(), 7u);
  // The database refuses as well, with 0 rows deleted, so the rule holds for callers that bypass
  // the service.
  EXPECT_EQ(expenseDatabase().deleteCategory("other"), 0);
  service.updateCategory("other", "Misc", "x");
  EXPECT_EQ(expenseDatabase().getCategoryById("other")->name, "Other");
  service.updateCategory("cafe", "Coffee", "coffee");
  const auto cafe = expenseDatabase().getCategoryById("cafe");
  EXPECT_EQ(cafe->name, "Coffee");
  // An update of name and emoji leaves the order alone.
  EXPECT_EQ(cafe->sortOrder, 1);
  EXPECT_EQ(service.deleteCategory("cafe").size(), 6u);
  // An unknown id adds nothing: the list stays at the six left after the deletion.
  EXPECT_EQ(service.updateCategory("missing", "a", "b").size(), 6u);
}

TEST_F(CategoryServiceTest, BudgetChangesWriteHistoryFirst) {
  auto historyRows = [&] { return db().query("SELECT * FROM category_budget_history ORDER BY id"); };
  service.updateCategoryBudget("food", 50000);
  ASSERT_EQ(historyRows().size(), 1u);
  EXPECT_EQ(historyRows()[0].value("budget_amount").integer(), 50000);
  EXPECT_EQ(expenseDatabase().getCategoryById("food")->budgetAmount, 50000);

  // The same amount again is no change and adds no history row.
  service.updateCategoryBudget("food", 50000);
  EXPECT_EQ(historyRows().size(), 1u);

  // Clearing the budget is a change too, and history records it as a row with a null amount.
  const auto list = service.updateCategoryBudget("food", std::nullopt);
  ASSERT_EQ(historyRows().size(), 2u);
  EXPECT_TRUE(historyRows()[1].value("budget_amount").isNull());
  EXPECT_FALSE(list[0].budgetAmount.has_value());

  // An unknown category must leave no history row behind.
  service.updateCategoryBudget("missing", 1);
  EXPECT_EQ(historyRows().size(), 2u);
}

}  // namespace
}  // namespace brumelo
