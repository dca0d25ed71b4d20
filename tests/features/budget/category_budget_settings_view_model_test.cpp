/*
 * Drives the category budget settings view model with intents, and partly through a real tile, and
 * checks what reaches the screen state, the ledger and the change callback. A budget edit shows in
 * the state at once but is written only when the pause ends or the view model is destroyed. Icon
 * changes and new categories skip the pause. The tests end a pause with ticks.fire() and count
 * callbacks in dataChanges, while storedBudget() and historyRows() read the tables to prove a
 * write happened.
 */
#include "features/budget/presentation/category_budget_settings_view_model.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "features/budget/presentation/category_budget_tile.h"
#include "services/expense_data_version.h"
#include "support/ledger_fixture.h"
#include "support/manual_ticks.h"

namespace brumelo {
namespace {

namespace cbs = category_budget_settings;
using CategoryLoaded = CategoryBudgetSettingsUiState::Loaded;

class CategoryBudgetSettingsViewModelTest : public test::LedgerTest {
 protected:
  // Ends the write pause on demand, so no test has to wait for real time.
  test::ManualTicks ticks;
  // Counts the announcements of changed data: one for each category written, not one for each
  // pause.
  int dataChanges = 0;

  // The callback holds this fixture's address, so a view model made here must not outlive the
  // test.
  std::shared_ptr<CategoryBudgetSettingsViewModel> makeViewModel() {
    return std::make_shared<CategoryBudgetSettingsViewModel>(
        container().read(categoryServiceProvider), [this] { ++dataChanges; },
        CategoryBudgetSettingsViewModel::kBudgetWritePause, ticks.factory());
  }
  std::optional<qint64> storedBudget(const QString& id) {
    // Read from the table, not the cache: the write must have reached the ledger.
    auto row = db().queryFirst("SELECT budget_amount FROM categories WHERE id = ?", {id});
    // A missing row and an empty budget both give nullopt, so a mistyped id looks like a category
    // without a budget.
    if (!row || row->value("budget_amount").isNull()) return std::nullopt;
    return *row->value("budget_amount").integer();
  }
  qint64 historyRows(const QString& id) {
    // COUNT gives one row even when nothing matches, so the result can be dereferenced without a
    // check.
    return *db().queryFirst("SELECT COUNT(*) AS n FROM category_budget_history WHERE category_id = ?", {id})
                ->value("n")
                .integer();
  }
  // A shown tile of the first category whose amount goes to the view model, as on the screen.
  std::unique_ptr<CategoryBudgetTile> firstTile(CategoryBudgetSettingsViewModel& vm) {
    // Copied, because a later state may replace the list this item comes from.
    const CategoryBudgetItem item = vm.state().as<CategoryLoaded>()->categories.front();
    // The tile's callback refers to the view model, so the tile has to be destroyed first;
    // declaring it after the view model in a test ensures that.
    auto tile = std::make_unique<CategoryBudgetTile>(
        item, "원",
        [&vm, id = item.categoryId](std::optional<qint64> amount) {
          vm.onIntent(cbs::UpdateCategoryBudget{id, amount});
        },
        [](const QString&) {});
    tile->show();
    return tile;
  }
  // Reads the amount in the view model's state, which may be ahead of storedBudget() during a
  // pause. An id that is not listed also gives nullopt.
  std::optional<qint64> shownBudget(const CategoryBudgetSettingsViewModel& vm, const QString& id) {
    for (const CategoryBudgetItem& item : vm.state().as<CategoryLoaded>()->categories) {
      if (item.categoryId == id) return item.budgetAmount;
    }
    return std::nullopt;
  }
};

TEST_F(CategoryBudgetSettingsViewModelTest, LoadsEveryCategoryWithAnEmptyNewCategoryForm) {
  auto vm = makeViewModel();
  const CategoryLoaded* loaded = vm->state().as<CategoryLoaded>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->categories.size(), categoryService().getCategories().size());
  EXPECT_EQ(loaded->categories.back().categoryId, "other");
  EXPECT_EQ(loaded->newCategoryName, "");
  EXPECT_EQ(loaded->newCategoryEmoji, "📁");
}

TEST_F(CategoryBudgetSettingsViewModelTest, EditsOfSeveralCategoriesWithinThePauseAreAllStored) {
  auto vm = makeViewModel();
  vm->onIntent(cbs::UpdateCategoryBudget{"food", 300000});
  vm->onIntent(cbs::UpdateCategoryBudget{"cafe", 50000});
  vm->onIntent(cbs::UpdateCategoryBudget{"transport", 80000});
  vm->onIntent(cbs::UpdateCategoryBudget{"cafe", 60000});  // the later edit of a category wins
  EXPECT_EQ(shownBudget(*vm, "cafe"), 60000);              // shown at once
  EXPECT_EQ(storedBudget("food"), std::nullopt);           // written only when the pause ends
  EXPECT_EQ(dataChanges, 0);

  ticks.fire();
  EXPECT_EQ(storedBudget("food"), 300000);
  EXPECT_EQ(storedBudget("cafe"), 60000);
  EXPECT_EQ(storedBudget("transport"), 80000);
  // The 50,000 replaced within the pause was never written, so the history holds the 60,000 alone.
  EXPECT_EQ(historyRows("cafe"), 1);
  // Four edits touched three categories, which makes three writes and three announcements.
  EXPECT_EQ(dataChanges, 3);

  ticks.fire();  // nothing is pending any more
  EXPECT_EQ(dataChanges, 3);
}

TEST_F(CategoryBudgetSettingsViewModelTest, AnEditFollowedByClosingIsStoredAndAnnounced) {
  categoryService().updateCategoryBudget("food", 100000);
  // The update above may leave rows of its own, so the test counts from here.
  const qint64 rowsBefore = historyRows("food");
  ProviderContainer root;  // outlives the page, as the application's container does
  {
    // With a pause of an hour and no tick fired, destroying the view model is the only way these
    // edits can be stored. root has to be alive at that moment, because the callback uses it.
    auto vm = std::make_shared<CategoryBudgetSettingsViewModel>(
        container().read(categoryServiceProvider), [&root] { notifyExpenseDataChanged(root); }, std::chrono::hours(1),
        ticks.factory());
    vm->onIntent(cbs::UpdateCategoryBudget{"food", std::nullopt});  // cleared
    vm->onIntent(cbs::UpdateCategoryBudget{"cafe", 25000});
  }  // the page closes: its view model goes before any tick
  EXPECT_EQ(storedBudget("food"), std::nullopt);
  EXPECT_EQ(historyRows("food"), rowsBefore + 1);  // the clearing is recorded too
  EXPECT_EQ(storedBudget("cafe"), 25000);
  EXPECT_EQ(root.read(expenseDataVersionProvider), 2);
}

TEST_F(CategoryBudgetSettingsViewModelTest, IconChangesAndNewCategoriesAreWrittenAtOnceAndAnnounced) {
  auto vm = makeViewModel();
  // Added behind the view model's back, so it has to reload to list the category, and dataChanges
  // does not move.
  categoryService().addCategory("Books", "school");
  vm->onIntent(cbs::ReloadCategories{});
  const QString books = *categoryService().getIdByNameSync("Books");
  vm->onIntent(cbs::UpdateCategoryEmoji{books, "palette"});
  // No tick was fired, so the icon did not wait for the pause.
  EXPECT_EQ(categoryService().getCategoryById(books)->emoji, "palette");
  EXPECT_EQ(dataChanges, 1);
  vm->onIntent(cbs::UpdateCategoryEmoji{"gone", "palette"});  // no such category: nothing written
  EXPECT_EQ(dataChanges, 1);

  vm->onIntent(cbs::UpdateNewCategoryInput{.name = "  Pets  "});
  vm->onIntent(cbs::AddCategory{"  Pets  ", "📁"});
  // The name is trimmed before it is stored: "  Pets  " is found as "Pets".
  EXPECT_TRUE(categoryService().getIdByNameSync("Pets").has_value());
  EXPECT_EQ(dataChanges, 2);
  // Fetched anew after the intents, since a pointer into an earlier state may no longer be valid.
  const CategoryLoaded* loaded = vm->state().as<CategoryLoaded>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->newCategoryName, "");
  EXPECT_FALSE(loaded->isSaving);

  // A copy of the whole state, so that a change to any compared part would show, not only one to
  // the form.
  const CategoryBudgetSettingsUiState before = vm->state();
  vm->onIntent(cbs::AddCategory{"   ", "home"});  // blank: nothing at all
  EXPECT_EQ(vm->state(), before);
  EXPECT_EQ(dataChanges, 2);
}

TEST_F(CategoryBudgetSettingsViewModelTest, AnAmountTypedIntoATileIsGroupedAndStored) {
  auto vm = makeViewModel();
  const CategoryBudgetItem food = vm->state().as<CategoryLoaded>()->categories.front();
  auto tile = firstTile(*vm);
  QLineEdit* field = tile->amountField();
  field->setFocus();
  // The typed digits must replace the amount already shown, not extend it.
  field->selectAll();
  QTest::keyClicks(field, "120000");
  EXPECT_EQ(field->text(), "120,000");
  // Return hands the amount to the view model, where it still waits for the tick.
  QTest::keyClick(field, Qt::Key_Return);
  ticks.fire();
  EXPECT_EQ(storedBudget(food.categoryId), 120000);

  // Emptied, or 0: no budget.
  for (const QString& typed : {QString(), QStringLiteral("0")}) {
    // Each round starts from a stored 5,000; otherwise the second would find the budget already
    // empty and prove nothing.
    vm->onIntent(cbs::UpdateCategoryBudget{food.categoryId, 5000});
    ticks.fire();
    ASSERT_EQ(storedBudget(food.categoryId), 5000);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    if (!typed.isEmpty()) QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    ticks.fire();
    EXPECT_EQ(storedBudget(food.categoryId), std::nullopt) << typed.toStdString();
  }
}

// Moving through the fields (Tab, a click elsewhere) hands each one's amount over again: an amount
// that did not change is neither written, recorded in the history, nor announced.
TEST_F(CategoryBudgetSettingsViewModelTest, LeavingAFieldWithItsAmountUnchangedWritesAndAnnouncesNothing) {
  categoryService().updateCategoryBudget("food", 100000);
  // Taken before the view model exists, to be compared with the count after the field is left.
  const qint64 foodHistory = historyRows("food");
  auto vm = makeViewModel();
  int published = 0;
  vm->addListener([&](const CategoryBudgetSettingsUiState&, const CategoryBudgetSettingsUiState&) { ++published; });
  auto tile = firstTile(*vm);
  // The history check below is about food, so the first tile has to be that category.
  ASSERT_EQ(tile->item().categoryId, "food");
  // Focus is given only in an active window. Without it, clearFocus() would have nothing to leave
  // and the test would pass without trying anything.
  QApplication::setActiveWindow(tile.get());
  tile->amountField()->setFocus();
  ASSERT_TRUE(tile->amountField()->hasFocus());
  tile->amountField()->clearFocus();
  vm->onIntent(cbs::UpdateCategoryBudget{"cafe", std::nullopt});  // no budget, and still none
  ticks.fire();
  EXPECT_EQ(published, 0);
  EXPECT_EQ(dataChanges, 0);
  EXPECT_EQ(historyRows("food"), foodHistory);
  EXPECT_EQ(historyRows("cafe"), 0);

  // A real change moves both counters, which shows that the zeros above were not due to a dead
  // listener. It publishes once, for the edit; the later write adds no second state.
  vm->onIntent(cbs::UpdateCategoryBudget{"cafe", 20000});
  ticks.fire();
  EXPECT_EQ(published, 1);
  EXPECT_EQ(dataChanges, 1);
}

}  // namespace
}  // namespace brumelo
