// A category deleted on the phone (or here) leaves every screen and picker: the category screen,
// the entry form's list and the search's filter; an expense of it shows as one of a missing
// category. The phone's delete comes through the backend double and the real pull.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/category/presentation/category_management_view_model.h"
#include "features/expense/presentation/expense_search_view_model.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "services/category_service.h"
#include "support/event_loop.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncDeletedCategoryTest : public test::SyncTest {
 protected:
  SyncDeletedCategoryTest() {
    resetLedger({sharedPreferencesProvider.overrideWithValue(
                     std::make_shared<PreferenceStore>(support_.filePath(QStringLiteral("prefs.json")))),
                 clockProvider.overrideWithValue(clock())});
    signIn();
  }

  // A category added here; answers its id.
  QString addCategory(const QString& name) {
    for (const Category& c : categoryService().addCategory(name, "🎁")) {
      if (c.name == name) return c.id;
    }
    ADD_FAILURE() << "not added: " << name.toStdString();
    return {};
  }
  static bool lists(const std::vector<Category>& categories, const QString& id) {
    return std::any_of(categories.begin(), categories.end(), [&id](const Category& c) { return c.id == id; });
  }
  // The phone deletes the category, later than it was written here.
  void phoneDeletes(const QString& id, const QString& name) {
    sync_.write("sync_categories", QJsonArray{QJsonObject{{"user_id", kUser},
                                                          {"cloud_id", id},
                                                          {"name", name},
                                                          {"emoji", "🎁"},
                                                          {"sort_order", 5},
                                                          {"is_default", 0},
                                                          {"created_at", "2025-03-04T08:00:00Z"},
                                                          {"updated_at", "2030-01-01T00:00:00Z"},
                                                          {"deleted_at", "2030-01-01T00:00:00Z"},
                                                          {"source_device", "mobile"}}});
  }
};

TEST_F(SyncDeletedCategoryTest, ACategoryDeletedByAPullLeavesEveryScreenAndItsExpensesShowTheMissingCategory) {
  const QString gifts = addCategory("Gifts");
  Expense e;
  e.store = "flowers";
  e.amount = 3000;
  e.date = 1740787200000;
  e.categoryId = gifts;
  ExpenseDataSource(helper(), clock()).insert(e);
  phoneDeletes(gifts, "Gifts");

  const auto pulled = test::await(repository()->pullIncremental());
  ASSERT_TRUE(pulled.isSuccess());
  ASSERT_TRUE(pulled.data().errors.isEmpty());
  ASSERT_EQ(localCount("categories", "deleted_at IS NOT NULL"), 1);

  // The category screen.
  const auto management = makeCategoryManagementViewModel(container());
  const auto* loaded = std::get_if<category_management::Loaded>(&management->state());
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(lists(loaded->categories, gifts));
  EXPECT_FALSE(categoryService().getCategoryById(gifts).has_value());
  // The entry form's list.
  EXPECT_FALSE(
      lists(test::await(ExpenseEntryViewModel::categoriesOf(container().read(categoryServiceProvider))()), gifts));
  // The search's filter; the expense is still found, under the missing category's name.
  const auto search = makeExpenseSearchViewModel(
      container(),
      calendar::ClosedRange{QDateTime(QDate(2025, 3, 1), QTime(0, 0)), QDateTime(QDate(2025, 3, 31), QTime(0, 0))});
  test::await(search->start());
  EXPECT_FALSE(lists(search->state().categories, gifts));
  EXPECT_FALSE(lists(categoryService().cachedCategories(), gifts));
  EXPECT_EQ(categoryService().getNameSync(gifts), "Other");
}

TEST_F(SyncDeletedCategoryTest, TheSearchFilterLetsACategoryDeletedHereGoWithItsTick) {
  const QString gifts = addCategory("Gifts");
  const auto search = makeExpenseSearchViewModel(container(), std::nullopt);
  test::await(search->start());
  ASSERT_TRUE(lists(search->state().categories, gifts));
  search->toggleCategory(gifts);
  ASSERT_TRUE(search->state().selectedCategoryIds.contains(gifts));

  categoryService().deleteCategory(gifts);
  ASSERT_TRUE(test::waitUntil([&] { return !lists(search->state().categories, gifts); }));
  EXPECT_TRUE(search->state().selectedCategoryIds.isEmpty());
  ASSERT_TRUE(test::waitUntil([&] { return !search->state().isLoading; }));
}

}  // namespace
}  // namespace brumelo
