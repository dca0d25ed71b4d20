/*
 * Checks that the categories provider, the category service's cache and the table agree or differ
 * as intended after a load, an update by hand and a failed load, and that the repository provider
 * reaches the ledger.
 */
#include "services/categories_notifier.h"

#include <gtest/gtest.h>

#include "core/providers/provider_container.h"
#include "features/expense/data/expense_repository_provider.h"
#include "services/category_service.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

class CategoriesNotifierTest : public test::LedgerTest {};

TEST_F(CategoriesNotifierTest, LoadsAtOnceAndKeepsTheCacheInStep) {
  ProviderContainer& container = this->container();
  const auto state = container.read(categoriesProvider);
  ASSERT_TRUE(state.hasValue());
  EXPECT_EQ(state.value().size(), 7u);
  EXPECT_TRUE(categoryService().isCacheLoaded());

  // Counted from here, after the first load, so the single update below must account for exactly
  // one change.
  int changes = 0;
  auto subscription = container.listen(categoriesProvider, [&](const auto*, const auto&) { ++changes; });
  Category mine{"x", "Mine", "pets", 3, false, std::nullopt};
  container.read(categoriesProvider.notifier).updateCategories({mine});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(container.read(categoriesProvider).value().size(), 1u);
  EXPECT_EQ(categoryService().getNameSync("x"), "Mine");
  EXPECT_EQ(expenseDatabase().getAllCategories().size(), 7u);  // the table is untouched
}

TEST_F(CategoriesNotifierTest, AFailedLoadPublishesTheErrorAndLeavesTheCache) {
  CategoriesNotifier notifier(container().read(categoryServiceProvider));
  // Dropped once the notifier is built, so refresh() is the load that fails; the seven categories
  // cached earlier must survive it.
  db().execute("DROP TABLE categories");
  notifier.refresh();
  EXPECT_TRUE(notifier.state().hasError());
  EXPECT_EQ(categoryService().cachedCategories().size(), 7u);
}

TEST_F(CategoriesNotifierTest, TheRepositoryProviderServesTheLedger) {
  ProviderContainer& container = this->container();
  const auto repository = container.read(expenseRepositoryProvider);
  // Equal pointers: a second read hands out the same repository and does not build another.
  EXPECT_EQ(container.read(expenseRepositoryProvider), repository);
  Expense e;
  e.store = "a";
  e.amount = 1;
  e.categoryId = "food";
  ASSERT_TRUE(repository->save(e).isSuccess());
  EXPECT_EQ(repository->getAll().data().size(), 1u);
}

}  // namespace
}  // namespace brumelo
