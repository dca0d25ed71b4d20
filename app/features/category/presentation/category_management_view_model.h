#pragma once
// The category management screen's model: the list, the state of its add, edit and delete
// dialogs, and the four changes (add, edit, delete with the category's expenses and fixed expenses
// moved to another category, reorder). After each change the new list is published to every
// screen that shows categories. The ledger answers at once, so every intent has finished when
// onIntent returns. Its messages are English in every language, save the refusal of an edit of a
// category that is gone, which is in the interface language.
#include <functional>
#include <memory>
#include <vector>

#include "core/providers/state_holder.h"
#include "features/category/presentation/category_management_intent.h"
#include "features/category/presentation/category_management_ui_state.h"

namespace brumelo {

class CategoryService;
class ExpenseRepository;
class FixedExpenseRepository;
class ProviderContainer;

class CategoryManagementViewModel : public StateHolder<CategoryManagementUiState> {
 public:
  using Publish = std::function<void(std::vector<Category>)>;

  struct Dependencies {
    std::shared_ptr<CategoryService> categories;
    std::shared_ptr<ExpenseRepository> expenses;
    std::shared_ptr<FixedExpenseRepository> fixedExpenses;
    // Hands a new list to the application-wide category list.
    Publish publish;
  };

  // Loads at once.
  explicit CategoryManagementViewModel(Dependencies dependencies);

  // Every intent but LoadCategories is ignored unless the list is loaded.
  void onIntent(const CategoryManagementIntent& intent);
  // Reads the list again (the data changed, a pull may have deleted a category); the open dialogs
  // stay. Only a loaded list that is not being changed follows.
  void followCategories();

 private:
  using Loaded = category_management::Loaded;

  void load();
  void save(const Loaded& arrival, const QString& id, const QString& name, const QString& emoji);
  void openDeleteDialog(const Loaded& arrival, const Category& category);
  void remove(const Loaded& arrival, const category_management::DeleteCategory& intent);
  void reorder(const Loaded& arrival, int oldIndex, int newIndex);
  // The state as the intent found it, with a failure said.
  void failWith(const Loaded& arrival, const QString& message);

  Dependencies dependencies_;
};

// A new model over the container's services, for one visit of the screen.
std::shared_ptr<CategoryManagementViewModel> makeCategoryManagementViewModel(ProviderContainer& container);

}  // namespace brumelo
