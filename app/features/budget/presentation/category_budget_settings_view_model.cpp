/*
 * Turns the intents of the budget settings screen into changes of one UI state and into writes to
 * the category service. Loading builds the list and a fresh form; the other intents change the
 * state only while it is Loaded, by setting an edited copy. A budget edit shows at once but
 * reaches the service through the delayed writer, while icons and new categories go there
 * directly. A write that succeeds is followed by the change callback, if one was given.
 */
#include "features/budget/presentation/category_budget_settings_view_model.h"

#include <exception>

#include "core/error.h"
#include "core/overloaded.h"
#include "features/budget/presentation/category_budget_writes.h"
#include "services/category_service.h"
#include "l10n/failure_text.h"

namespace brumelo {

namespace cbs = category_budget_settings;

namespace {

// The form's icon until one is picked, set by each load and by ClearNewCategoryInput.
const QString kNoIconPicked = QStringLiteral("📁");

// A budget below 1 is shown, and typed, as no budget.
std::optional<qint64> shownBudget(std::optional<qint64> amount) {
  // 0 and -5 become none, 1 stays 1, so "no budget" and 0 compare as equal in
  // updateCategoryBudget().
  return amount && *amount >= 1 ? amount : std::nullopt;
}

}  // namespace

CategoryBudgetSettingsViewModel::CategoryBudgetSettingsViewModel(std::shared_ptr<CategoryService> categories,
                                                                 std::function<void()> onDataChanged,
                                                                 std::chrono::milliseconds budgetWritePause,
                                                                 TickerFactory tickers)
    : StateHolder<CategoryBudgetSettingsUiState>(CategoryBudgetSettingsUiState::loading()),
      categories_(std::move(categories)),
      onDataChanged_(std::move(onDataChanged)) {
  // The callback holds its own copies of the service and the notifier instead of `this`. They are
  // taken from the members because the constructor's parameters have already been moved from. If
  // the update throws, the notifier is skipped.
  writes_ = std::make_shared<CategoryBudgetWrites>(
      [categories = categories_, notify = onDataChanged_](const QString& id, std::optional<qint64> amount) {
        categories->updateCategoryBudget(id, amount);
        if (notify) notify();
      },
      budgetWritePause, std::move(tickers));
  loadCategories();
}

// Without this, an edit made within the last pause before closing would be lost. The change
// callback can therefore still run during destruction.
CategoryBudgetSettingsViewModel::~CategoryBudgetSettingsViewModel() { writes_->flush(); }

void CategoryBudgetSettingsViewModel::flushPendingWrites() { writes_->flush(); }

void CategoryBudgetSettingsViewModel::onIntent(const CategoryBudgetSettingsIntent& intent) {
  std::visit(overloaded{
                 [&](const cbs::UpdateNewCategoryInput& i) {
                   // A field the intent leaves out stays nullopt and so keeps its value in the
                   // form.
                   changeLoaded({.newCategoryName = i.name, .newCategoryEmoji = i.emoji});
                 },
                 [&](const cbs::UpdateCategoryEmoji& i) { updateCategoryEmoji(i.categoryId, i.emoji); },
                 [&](const cbs::AddCategory& i) { addCategory(i.name, i.emoji); },
                 [&](const cbs::UpdateCategoryBudget& i) { updateCategoryBudget(i.categoryId, i.amount); },
                 [&](const cbs::ClearNewCategoryInput&) {
                   // These optionals are set, so they replace the fields; nullopt would leave the
                   // old input standing.
                   changeLoaded({.newCategoryName = QString(), .newCategoryEmoji = kNoIconPicked});
                 },
                 [&](const cbs::ReloadCategories&) { loadCategories(); },
             },
             intent);
}

// Does nothing while the state is Loading or Error, so form input arriving then is dropped.
void CategoryBudgetSettingsViewModel::changeLoaded(const Changes& changes) {
  if (const Loaded* loaded = state().as<Loaded>()) setState(loaded->copyWith(changes));
}

void CategoryBudgetSettingsViewModel::loadCategories() {
  setState(CategoryBudgetSettingsUiState::loading());
  try {
    // Filled locally and shown only when complete: an exception halfway leads to the error state,
    // not to a partial list.
    std::vector<CategoryBudgetItem> items;
    for (const Category& category : categories_->getCategories()) {
      items.push_back({category.id, category.name, category.emoji, category.budgetAmount, category.isDefault});
    }
    setState(Loaded{std::move(items), QString(), kNoIconPicked, false});
  } catch (...) {
    setState(CategoryBudgetSettingsUiState::error(QStringLiteral("Failed to load categories: ") +
                                                  errorSentence(std::current_exception())));
  }
}

void CategoryBudgetSettingsViewModel::addCategory(const QString& name, const QString& emoji) {
  // "  Food " is stored as "Food"; a name of blanks only is ignored without an error.
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || !state().as<Loaded>()) return;
  changeLoaded({.isSaving = true});
  try {
    categories_->addCategory(trimmed, emoji);
  } catch (...) {
    // The error takes the place of the whole Loaded state, list and form included, until a reload.
    setState(CategoryBudgetSettingsUiState::error(QStringLiteral("Failed to add category: ") +
                                                  errorSentence(std::current_exception())));
    return;
  }
  if (onDataChanged_) onDataChanged_();
  // The reload also empties the form and resets isSaving, so neither needs a step of its own here.
  loadCategories();
}

void CategoryBudgetSettingsViewModel::updateCategoryEmoji(const QString& categoryId, const QString& emoji) {
  const Loaded* loaded = state().as<Loaded>();
  if (!loaded) return;
  // Edited in a copy, because `loaded` points into the state that changeLoaded() replaces; do not
  // use it after that call.
  std::vector<CategoryBudgetItem> items = loaded->categories;
  for (CategoryBudgetItem& item : items) {
    if (item.categoryId == categoryId) item.emoji = emoji;
  }
  changeLoaded({.categories = std::move(items)});
  // updateCategory() takes the name along with the icon, so the stored name is read and passed
  // back unchanged.
  const std::optional<Category> stored = categories_->getCategoryById(categoryId);
  if (!stored) return;
  categories_->updateCategory(categoryId, stored->name, emoji);
  if (onDataChanged_) onDataChanged_();
}

void CategoryBudgetSettingsViewModel::updateCategoryBudget(const QString& categoryId, std::optional<qint64> amount) {
  if (const Loaded* loaded = state().as<Loaded>()) {
    std::vector<CategoryBudgetItem> items = loaded->categories;
    bool changed = false;
    for (CategoryBudgetItem& item : items) {
      // The comparison is with the amount on screen, not the stored one. Going from 5000 to 6000
      // and back within the pause thus schedules twice, and the second call puts 5000 in place of
      // the waiting 6000.
      if (item.categoryId != categoryId || shownBudget(item.budgetAmount) == shownBudget(amount)) continue;
      item.budgetAmount = amount;
      changed = true;
    }
    // Leaving a field without changing its amount (a Tab through the list) writes nothing and
    // tells nobody of a change.
    if (!changed) return;
    changeLoaded({.categories = std::move(items)});
  }
  // Outside the Loaded state there is no list to compare with, so the edit is scheduled as it is.
  writes_->schedule(categoryId, amount);
}

}  // namespace brumelo
