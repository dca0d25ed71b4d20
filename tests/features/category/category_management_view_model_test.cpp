/*
 * Drives the category management view model with intents and checks what comes out in three
 * places: its state, the lists it hands to the publish callback, and the rows left in the ledger.
 * The fixture wires the view model to the container's category service and repositories, so the
 * tests run against real tables rather than mocks. Tests send an intent and read the state
 * straight after, which needs the work to be finished when onIntent returns. Failing writes are
 * provoked with a trigger, set once the state to return to has been reached.
 */
#include "features/category/presentation/category_management_view_model.h"

#include <gtest/gtest.h>

#include "data/database.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "services/categories_notifier.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

namespace cm = category_management;

class CategoryManagementViewModelTest : public test::LedgerTest {
 protected:
  // Declared ahead of vm on purpose. Members are built in this order, and vm's publish callback
  // appends here from the first load, so the vector must exist before vm does and outlive it.
  std::vector<std::vector<Category>> published;
  std::unique_ptr<CategoryManagementViewModel> vm =
      std::make_unique<CategoryManagementViewModel>(CategoryManagementViewModel::Dependencies{
          .categories = container().read(categoryServiceProvider),
          .expenses = container().read(expenseRepositoryProvider),
          .fixedExpenses = container().read(fixedExpenseRepositoryProvider),
          .publish = [this](std::vector<Category> list) { published.push_back(std::move(list)); },
      });

  // std::get throws if the state is not Loaded, so reading through this also checks that loading
  // succeeded. Take a copy to compare across an intent, as the failed move and refused reorder
  // tests do.
  const cm::Loaded& loaded() { return std::get<cm::Loaded>(vm->state()); }
  Category category(const QString& id) {
    for (const Category& c : loaded().categories) {
      if (c.id == id) return c;
    }
    // An unknown id marks the test as failed but does not stop it; the caller goes on with a
    // default Category.
    ADD_FAILURE() << id.toStdString();
    return {};
  }
  static QStringList ids(const std::vector<Category>& list) {
    QStringList out;
    for (const Category& c : list) out << c.id;
    return out;
  }
  // A deleted expense stays in the table with deleted_at set; a live one has NULL there.
  void expense(const QString& categoryId, bool deleted = false) {
    db().execute(QStringLiteral("INSERT INTO expenses (store, amount, categoryId, date, deleted_at) "
                                "VALUES ('s', 1000, ?, 0, ?)"),
                 {categoryId, deleted ? SqlValue(QStringLiteral("2025-01-01T00:00:00.000")) : SqlValue()});
  }
  void fixedExpense(const QString& id, const QString& categoryId) {
    db().execute(QStringLiteral("INSERT INTO fixed_expenses (id, name, amount, payment_day, category_id, created_at) "
                                "VALUES (?, 'rent', 500000, 25, ?, 0)"),
                 {id, categoryId});
  }
  // Reads the first column of the first row, so the SQL must return a row. COUNT(*) does so even
  // with no matches, while a plain SELECT needs its row to exist. A value that is not an integer
  // gives -1, which no count can equal.
  qint64 count(const QString& sql) { return db().queryFirst(sql)->entries().front().second.integer().value_or(-1); }
  // The trigger aborts updates only; inserts and deletes on the table still pass. The name is
  // spliced into the text because SQL cannot bind an identifier, and one arg() call fills both %1
  // places.
  void refuseWritesTo(const char* table) {
    db().execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'locked'); END")
                     .arg(QString::fromLatin1(table)));
  }
};

TEST_F(CategoryManagementViewModelTest, LoadsAndPublishesTheSeededListWithOtherAloneAsDefault) {
  EXPECT_EQ(ids(loaded().customCategories()),
            QStringList({"food", "cafe", "transport", "shopping", "living", "medical"}));
  EXPECT_EQ(ids(loaded().defaultCategories()), QStringList({"other"}));
  EXPECT_EQ(ids(loaded().getMovableCategories("cafe")),
            QStringList({"food", "transport", "shopping", "living", "medical", "other"}));
  // No intent has been sent, so this one list comes from the view model's own first load.
  ASSERT_EQ(published.size(), 1u);
}

TEST_F(CategoryManagementViewModelTest, NamesAreTrimmedAndCheckedAgainstTheList) {
  struct Case {
    const char* name;
    const char* id;  // empty: adding
    const char* message;
  };
  // The cases share one ledger and depend on their order. After "Food " is trimmed and saved on
  // the food row, the list holds "Food", so adding "food" next shows that the name check is
  // case-sensitive. That same update also shows that a row's own name is no clash.
  const Case cases[] = {
      {"   ", "", "Please enter a category name"},
      {"Other", "", "Category name already exists"},
      {" Cafe ", "food", "Category name already exists"},
      {"Food ", "food", "Category updated"},
      {"food", "", "Category added"},
      {"  Pets  ", "", "Category added"},
  };
  for (const Case& c : cases) {
    // A rejected case leaves its dialog and message behind, so the next one starts from a reload.
    vm->onIntent(cm::LoadCategories{});
    const QString id = QString::fromLatin1(c.id);
    if (id.isEmpty()) {
      vm->onIntent(cm::OpenAddDialog{});
      vm->onIntent(cm::AddCategory{QString::fromUtf8(c.name), QStringLiteral("pets")});
    } else {
      vm->onIntent(cm::OpenEditDialog{category(id)});
      vm->onIntent(cm::UpdateCategory{id, QString::fromUtf8(c.name), QStringLiteral("restaurant")});
    }
    const QString expected = QString::fromLatin1(c.message);
    // Both halves are needed: "Category name already exists" also starts with "Category ", and
    // only the word "exists" tells it from "Category added" and "Category updated".
    const bool success = expected.startsWith(QStringLiteral("Category ")) && !expected.contains("exists");
    EXPECT_EQ(success ? loaded().successMessage : loaded().errorMessage, expected) << c.name;
    // A rejected name keeps its dialog open; a success starts over with no dialog.
    EXPECT_EQ(loaded().showAddDialog || loaded().editingCategory.has_value(), !success) << c.name;
  }
  QStringList names;
  for (const Category& c : loaded().categories) names << c.name;
  EXPECT_TRUE(names.contains("Pets"));
  EXPECT_TRUE(names.contains("food"));
  EXPECT_EQ(names.count("Food"), 1);
}

TEST_F(CategoryManagementViewModelTest, TheDefaultCategoryCannotBeDeletedAndNoDialogOpens) {
  // The refusal comes on opening, before any DeleteCategory is sent, so no delete info is prepared
  // and the processing flag is not left on.
  vm->onIntent(cm::OpenDeleteDialog{category("other")});
  EXPECT_EQ(loaded().errorMessage, "Default category cannot be deleted");
  EXPECT_FALSE(loaded().deleteInfo);
  EXPECT_FALSE(loaded().isProcessing);
}

TEST_F(CategoryManagementViewModelTest, DeletingMovesLiveExpensesAndFixedExpensesBeforeTheRowGoes) {
  expense("cafe");
  expense("cafe");
  // This deleted expense is left out of the count of 2 in the dialog and out of the move: it still
  // points at "cafe" after that category has gone.
  expense("cafe", true);
  fixedExpense("rent", "cafe");
  fixedExpense("gym", "food");
  // Must be in place before the delete, or the push awaited at the end would not be recorded.
  const auto backend = recordPushes();
  vm->onIntent(cm::OpenDeleteDialog{category("cafe")});
  ASSERT_TRUE(loaded().deleteInfo);
  EXPECT_EQ(loaded().deleteInfo->expenseCount, 2);
  vm->onIntent(cm::DeleteCategory{"cafe", QStringLiteral("food")});
  EXPECT_EQ(loaded().successMessage, "Category deleted");
  EXPECT_FALSE(loaded().deleteInfo);
  EXPECT_FALSE(ids(loaded().categories).contains("cafe"));
  EXPECT_EQ(ids(published.back()), ids(loaded().categories));
  EXPECT_EQ(count("SELECT COUNT(*) FROM expenses WHERE categoryId = 'food' AND deleted_at IS NULL"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM expenses WHERE categoryId = 'cafe' AND deleted_at IS NOT NULL"), 1);
  // Two rows: "gym" was there from the start and "rent" has just moved. The next check shows that
  // the move also stamps updated_at, which the fixture's insert leaves unset.
  EXPECT_EQ(count("SELECT COUNT(*) FROM fixed_expenses WHERE category_id = 'food'"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM fixed_expenses WHERE id = 'rent' AND updated_at IS NOT NULL"), 1);
  // The push goes out through the event loop after the intent has returned, so the test has to
  // wait for it.
  ASSERT_TRUE(test::runUntil([&] {
    for (const auto& call : backend->upserts()) {
      if (call.backendTable == "sync_fixed_expenses" && call.row.value("category_id") == SqlValue("food")) return true;
    }
    return false;
  }));
}

TEST_F(CategoryManagementViewModelTest, AFailedMoveReturnsToTheStateOnArrivalWithTheDialogOpen) {
  fixedExpense("rent", "cafe");
  vm->onIntent(cm::OpenDeleteDialog{category("cafe")});
  const cm::Loaded arrival = loaded();
  refuseWritesTo("fixed_expenses");
  // Even without a chosen target the fixed expense has to be rewritten, so the trigger stops the
  // delete and the category row survives.
  vm->onIntent(cm::DeleteCategory{"cafe", std::nullopt});
  // Comparing the whole state proves that the delete info is back and that nothing but the error
  // message differs from arrival.
  EXPECT_EQ(loaded(), arrival.copyWith({.errorMessage = QStringLiteral("Failed to delete category")}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories WHERE id = 'cafe'"), 1);
}

TEST_F(CategoryManagementViewModelTest, DraggingTheFirstToTheEndStoresTheNewOrderWithOtherLast) {
  // Index 6 is the place of "other" among the seven rows. "food" lands at 5, just ahead of it, and
  // "other" keeps its fixed sort order of 999.
  vm->onIntent(cm::ReorderCategories{0, 6});
  const QStringList expected{"cafe", "transport", "shopping", "living", "medical", "food", "other"};
  EXPECT_EQ(ids(loaded().categories), expected);
  EXPECT_EQ(ids(published.back()), expected);
  EXPECT_EQ(count("SELECT sortOrder FROM categories WHERE id = 'food'"), 5);
  EXPECT_EQ(count("SELECT sortOrder FROM categories WHERE id = 'other'"), 999);
}

TEST_F(CategoryManagementViewModelTest, ARefusedReorderShowsAndPublishesTheOldOrderAgain) {
  const cm::Loaded before = loaded();
  refuseWritesTo("categories");
  vm->onIntent(cm::ReorderCategories{0, 3});
  EXPECT_EQ(loaded(), before);
  ASSERT_GE(published.size(), 2u);
  // The new order is published before the write is tried: the last list but one starts with
  // "cafe", and the final one takes it back.
  EXPECT_EQ(ids(published[published.size() - 2]).first(), "cafe");
  EXPECT_EQ(ids(published.back()), ids(before.categories));
}

TEST_F(CategoryManagementViewModelTest, DialogsFollowTheStateTableAndCloseKeepsMessages) {
  vm->onIntent(cm::OpenAddDialog{});
  vm->onIntent(cm::AddCategory{QStringLiteral(" "), QStringLiteral("pets")});
  vm->onIntent(cm::CloseAddDialog{});
  EXPECT_FALSE(loaded().showAddDialog);
  EXPECT_EQ(loaded().errorMessage, "Please enter a category name");
  // Closing a dialog left the error standing; opening the next one is what clears it.
  vm->onIntent(cm::OpenEditDialog{category("food")});
  EXPECT_EQ(loaded().editingCategory, category("food"));
  EXPECT_FALSE(loaded().errorMessage);
  vm->onIntent(cm::CloseEditDialog{});
  EXPECT_FALSE(loaded().editingCategory);
}

}  // namespace
}  // namespace brumelo
