#include "services/categories_notifier.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "services/category_service.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

class CategoriesNotifierTest : public test::LedgerTest {};

TEST_F(CategoriesNotifierTest, LoadsAtOnceAndKeepsTheCacheInStep) {
  CategoriesNotifier notifier;
  ASSERT_EQ(notifier.state().kind, CategoriesState::Kind::data);
  EXPECT_EQ(notifier.state().categories.size(), 7u);
  EXPECT_TRUE(CategoryService::isCacheLoaded());

  QSignalSpy spy(&notifier, &CategoriesNotifier::stateChanged);
  Category mine{"x", "Mine", "pets", 3, false, std::nullopt};
  notifier.updateCategories({mine});
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(CategoryService::getNameSync("x"), "Mine");
  EXPECT_EQ(ExpenseDatabase::instance().getAllCategories().size(), 7u);  // the table is untouched
}

TEST_F(CategoriesNotifierTest, AFailedLoadPublishesTheErrorAndLeavesTheCache) {
  CategoriesNotifier notifier;
  db().execute("DROP TABLE categories");
  notifier.refresh();
  EXPECT_EQ(notifier.state().kind, CategoriesState::Kind::error);
  EXPECT_TRUE(notifier.state().error);
  EXPECT_TRUE(notifier.state().categories.empty());
  EXPECT_EQ(CategoryService::cachedCategories().size(), 7u);
}

}  // namespace
}  // namespace brumelo
