/*
 * Turns what the user does on the screen into one state after another. onIntent copies the loaded
 * state and hands that copy to a handler, so a failed change can go back to what the user saw. A
 * successful add, edit or delete starts instead from a bare Loaded with the list the service
 * returned, which closes the open dialog and drops old messages. Reordering shows and publishes
 * the new order first and writes it afterwards.
 */
#include "features/category/presentation/category_management_view_model.h"

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/overloaded.h"
#include "core/providers/provider_container.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "l10n/category_gone_texts.h"
#include "services/categories_notifier.h"
#include "services/category_service.h"

namespace brumelo {

namespace cm = category_management;

namespace {

// An id for the intents that edit, which the add dialog does not have.
const QString kNoId;

void logFailure(const QString& what) {
  logWarning(lcCategoryManagement(), QStringLiteral("[CategoryManagementVM] ") + what);
}

}  // namespace

// The publish function keeps a bare pointer to the notifier, so the notifier must outlive the
// model.
std::shared_ptr<CategoryManagementViewModel> makeCategoryManagementViewModel(ProviderContainer& container) {
  CategoriesNotifier* notifier = &container.read(categoriesProvider.notifier);
  return std::make_shared<CategoryManagementViewModel>(CategoryManagementViewModel::Dependencies{
      .categories = container.read(categoryServiceProvider),
      .expenses = container.read(expenseRepositoryProvider),
      .fixedExpenses = container.read(fixedExpenseRepositoryProvider),
      .publish = [notifier](std::vector<Category> list) { notifier->updateCategories(std::move(list)); },
  });
}

// The base starts in Loading, and load replaces that with Loaded or Error before the constructor
// returns. dependencies_ is set by then, because member initialisers run before the body.
CategoryManagementViewModel::CategoryManagementViewModel(Dependencies dependencies)
    : StateHolder<CategoryManagementUiState>(cm::Loading{}), dependencies_(std::move(dependencies)) {
  load();
}

// Starts over: the new Loaded carries only the list, so dialogs and messages are gone afterwards.
// Whatever is thrown while reading or publishing becomes the Error state, from which another
// LoadCategories can recover.
void CategoryManagementViewModel::load() {
  try {
    std::vector<Category> list = dependencies_.categories->getCategories();
    // Passed as a copy, since the list itself is moved into the state next.
    dependencies_.publish(list);
    setState(Loaded{.categories = std::move(list)});
  } catch (...) {
    const QString text = errorText(std::current_exception());
    logFailure(QStringLiteral("Failed to load categories: ") + text);
    setState(cm::Error{QStringLiteral("Failed to load categories: ") + text});
  }
}

void CategoryManagementViewModel::followCategories() {
  const Loaded* current = std::get_if<Loaded>(&state());
  // While isProcessing is set, a handler is between its first and last state and will set the
  // outcome itself. Loading and Error hold no list to refresh.
  if (!current || current->isProcessing) return;
  try {
    std::vector<Category> list = dependencies_.categories->getCategories();
    // A message said already is not said again.
    setState(current->copyWith({.categories = std::move(list),
                                .errorMessage = std::optional<QString>(),
                                .successMessage = std::optional<QString>()}));
  } catch (...) {
    // When the read fails the old list stays on the screen, without a message.
    logFailure(QStringLiteral("Failed to read categories again: ") + errorText(std::current_exception()));
  }
}

void CategoryManagementViewModel::onIntent(const CategoryManagementIntent& intent) {
  // Handled ahead of the check below because loading has to work from Loading and Error too. The
  // visitor still has an empty branch for it, since std::visit needs a case for each alternative.
  if (std::holds_alternative<cm::LoadCategories>(intent)) {
    load();
    return;
  }
  // This points into the state held by the base, which setState replaces, so the handlers get a
  // copy instead.
  const Loaded* current = std::get_if<Loaded>(&state());
  if (!current) return;
  // The state as the intent found it: a failure returns to it.
  const Loaded arrival = *current;
  std::visit(overloaded{
                 [](const cm::LoadCategories&) {},
                 [&](const cm::OpenAddDialog&) {
                   // Opening a dialog drops the messages of the previous action; closing one
                   // leaves them.
                   setState(arrival.copyWith({.showAddDialog = true,
                                              .errorMessage = std::optional<QString>(),
                                              .successMessage = std::optional<QString>()}));
                 },
                 [&](const cm::CloseAddDialog&) { setState(arrival.copyWith({.showAddDialog = false})); },
                 [&](const cm::AddCategory& add) { save(arrival, kNoId, add.name, add.emoji); },
                 [&](const cm::OpenEditDialog& open) {
                   setState(arrival.copyWith({.editingCategory = std::optional<Category>(open.category),
                                              .errorMessage = std::optional<QString>(),
                                              .successMessage = std::optional<QString>()}));
                 },
                 [&](const cm::CloseEditDialog&) {
                   // The empty std::optional<Category> is spelled out because a bare std::nullopt
                   // would empty the outer optional, which means "keep" and would leave the dialog
                   // open.
                   setState(arrival.copyWith({.editingCategory = std::optional<Category>()}));
                 },
                 [&](const cm::UpdateCategory& update) { save(arrival, update.id, update.name, update.emoji); },
                 [&](const cm::OpenDeleteDialog& open) { openDeleteDialog(arrival, open.category); },
                 [&](const cm::CloseDeleteDialog&) {
                   setState(arrival.copyWith({.deleteInfo = std::optional<CategoryDeleteInfo>()}));
                 },
                 [&](const cm::DeleteCategory& request) { remove(arrival, request); },
                 [&](const cm::ReorderCategories& move) { reorder(arrival, move.oldIndex, move.newIndex); },
             },
             intent);
}

void CategoryManagementViewModel::failWith(const Loaded& arrival, const QString& message) {
  // Only these two fields differ from arrival, so a dialog that was open stays open and the user
  // can try again.
  setState(arrival.copyWith({.isProcessing = false, .errorMessage = message}));
}

// Adds when `id` is empty, else edits that category.
void CategoryManagementViewModel::save(const Loaded& arrival, const QString& id, const QString& name,
                                       const QString& emoji) {
  const bool adding = id.isEmpty();
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) {
    setState(arrival.copyWith({.errorMessage = QStringLiteral("Please enter a category name")}));
    return;
  }
  // The comparison is exact and uses the trimmed name: " Food " clashes with "Food", but "food"
  // does not. When editing, the category's own row is skipped, so changing only the emoji under
  // the same name passes.
  for (const Category& c : arrival.categories) {
    if (c.name == trimmed && (adding || c.id != id)) {
      setState(arrival.copyWith({.errorMessage = QStringLiteral("Category name already exists")}));
      return;
    }
  }
  // arrival itself is not touched, so failWith can still return to it.
  setState(arrival.copyWith({.isProcessing = true, .errorMessage = std::optional<QString>()}));
  try {
    // Read right before the write, nothing running between: a category a pull deleted is not
    // renamed (nothing would change) nor said to be.
    if (!adding && !dependencies_.categories->getCategoryById(id)) {
      logFailure(QStringLiteral("Refused to update a category that is gone: ") + id);
      // Read again because the list in arrival still holds the missing category. The bare Loaded
      // also closes the edit dialog, which has nothing left to edit.
      std::vector<Category> list = dependencies_.categories->getCategories();
      dependencies_.publish(list);
      setState(Loaded{.categories = std::move(list), .errorMessage = kEditedCategoryGone()});
      return;
    }
    std::vector<Category> list = adding ? dependencies_.categories->addCategory(trimmed, emoji)
                                        : dependencies_.categories->updateCategory(id, trimmed, emoji);
    dependencies_.publish(list);
    setState(Loaded{.categories = std::move(list),
                    .successMessage = adding ? QStringLiteral("Category added") : QStringLiteral("Category updated")});
  } catch (...) {
    // The user gets this short text; the cause goes to the log only.
    const QString message =
        adding ? QStringLiteral("Failed to add category") : QStringLiteral("Failed to update category");
    logFailure(message + QStringLiteral(": ") + errorText(std::current_exception()));
    failWith(arrival, message);
  }
}

void CategoryManagementViewModel::openDeleteDialog(const Loaded& arrival, const Category& category) {
  if (category.isDefault) {
    setState(arrival.copyWith({.errorMessage = QStringLiteral("Default category cannot be deleted")}));
    return;
  }
  setState(arrival.copyWith({.isProcessing = true}));
  // The count is the number of rows read: three expenses give an expenseCount of 3. A failure
  // arrives as a Result and has to be checked before data() is read; deleteInfo then stays as it
  // was and the repository's message is shown.
  const Result<std::vector<Expense>> expenses = dependencies_.expenses->getByCategoryId(category.id);
  if (expenses.isFailure()) {
    logFailure(QStringLiteral("Failed to count expenses: ") + expenses.failureValue().message);
    failWith(arrival, expenses.failureValue().message);
    return;
  }
  setState(arrival.copyWith({.deleteInfo = CategoryDeleteInfo{category, static_cast<int>(expenses.data().size())},
                             .isProcessing = false,
                             .errorMessage = std::optional<QString>(),
                             .successMessage = std::optional<QString>()}));
}

// The category's expenses, then its fixed expenses (which would otherwise go on registering
// expenses under a category that no longer exists), move to the target before the row goes.
void CategoryManagementViewModel::remove(const Loaded& arrival, const cm::DeleteCategory& intent) {
  setState(arrival.copyWith({.isProcessing = true, .errorMessage = std::optional<QString>()}));
  // Without a chosen target the expenses go to the category with kOtherId.
  const QString target = intent.moveTo.value_or(QString::fromLatin1(Category::kOtherId));
  try {
    // Read right before the writes, nothing running between: expenses never move into a category
    // a pull deleted while the dialog was open.
    if (!dependencies_.categories->getCategoryById(target)) {
      logFailure(QStringLiteral("Refused to move expenses into a category that is gone: ") + target);
      std::vector<Category> list = dependencies_.categories->getCategories();
      dependencies_.publish(list);
      setState(Loaded{.categories = std::move(list), .errorMessage = kMoveTargetGone()});
      return;
    }
    // A failed Result is thrown on, so that the one catch below covers all three steps. A throw in
    // either move skips deleteCategory, so the row is not removed while expenses may still point
    // to it.
    const Result<int> moved = dependencies_.expenses->updateCategoryToEtc(intent.categoryId, target);
    if (moved.isFailure()) throw AppException(moved.failureValue().message);
    const Result<int> movedFixed = dependencies_.fixedExpenses->moveCategory(intent.categoryId, target);
    if (movedFixed.isFailure()) throw AppException(movedFixed.failureValue().message);
    std::vector<Category> list = dependencies_.categories->deleteCategory(intent.categoryId);
    dependencies_.publish(list);
    setState(Loaded{.categories = std::move(list), .successMessage = QStringLiteral("Category deleted")});
  } catch (...) {
    logFailure(QStringLiteral("Failed to delete category: ") + errorText(std::current_exception()));
    failWith(arrival, QStringLiteral("Failed to delete category"));
  }
}

void CategoryManagementViewModel::reorder(const Loaded& arrival, int oldIndex, int newIndex) {
  std::vector<Category> custom = arrival.customCategories();
  const int count = static_cast<int>(custom.size());
  // newIndex counts positions with the row still in place, so a move down loses one when the row
  // is erased. With A, B, C, moving 0 to 3 becomes 2 and gives B, C, A; moving 2 to 0 stays 0 and
  // gives C, A, B.
  if (newIndex > oldIndex) --newIndex;
  // Indices outside the custom categories are ignored without a message. Checking after the
  // adjustment is what lets a drop at the end, where newIndex equals count, through.
  if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex >= count) return;
  Category moved = custom[static_cast<size_t>(oldIndex)];
  custom.erase(custom.begin() + oldIndex);
  custom.insert(custom.begin() + newIndex, std::move(moved));
  // The default categories follow in their old order, so the list that is written is complete and
  // the defaults come last.
  for (Category& c : arrival.defaultCategories()) custom.push_back(std::move(c));
  // Shown and published before the write, so the rows take their new places at once. custom is
  // copied both times because the service still needs it.
  setState(arrival.copyWith({.categories = custom}));
  dependencies_.publish(custom);
  try {
    dependencies_.categories->reorderCategories(custom);
  } catch (...) {
    logFailure(QStringLiteral("Failed to reorder categories: ") + errorText(std::current_exception()));
    // The state and the published list were both changed ahead of the write, so both are put back.
    setState(arrival);
    dependencies_.publish(arrival.categories);
  }
}

}  // namespace brumelo
