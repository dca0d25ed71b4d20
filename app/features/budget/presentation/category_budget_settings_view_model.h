#pragma once
// The category budget settings screen: every category with its monthly budget, its icon, and the
// form of a new category. Budget edits are written after a pause (per category) and whatever is
// still pending when the view model goes is written then; icons and new categories at once.
#include <chrono>
#include <functional>
#include <memory>

#include "core/providers/state_holder.h"
#include "core/ticker.h"
#include "features/budget/presentation/category_budget_settings_intent.h"
#include "features/budget/presentation/category_budget_settings_ui_state.h"

namespace brumelo {

class CategoryService;
class CategoryBudgetWrites;

class CategoryBudgetSettingsViewModel : public StateHolder<CategoryBudgetSettingsUiState> {
 public:
  static constexpr std::chrono::milliseconds kBudgetWritePause{300};

  // `onDataChanged` runs after every write. Loads the categories at once.
  CategoryBudgetSettingsViewModel(std::shared_ptr<CategoryService> categories, std::function<void()> onDataChanged,
                                  std::chrono::milliseconds budgetWritePause = kBudgetWritePause,
                                  TickerFactory tickers = timerTickers());
  // Writes the budget edits that are still waiting.
  ~CategoryBudgetSettingsViewModel() override;

  void onIntent(const CategoryBudgetSettingsIntent& intent);
  // Writes the budget edits that are still waiting, now.
  void flushPendingWrites();

 private:
  using Loaded = CategoryBudgetSettingsUiState::Loaded;
  using Changes = CategoryBudgetSettingsUiState::LoadedChanges;

  void loadCategories();
  void addCategory(const QString& name, const QString& emoji);
  void updateCategoryEmoji(const QString& categoryId, const QString& emoji);
  void updateCategoryBudget(const QString& categoryId, std::optional<qint64> amount);
  void changeLoaded(const Changes& changes);

  std::shared_ptr<CategoryService> categories_;
  std::function<void()> onDataChanged_;
  // Shared so that the writes never depend on the view model's own lifetime.
  std::shared_ptr<CategoryBudgetWrites> writes_;
};

}  // namespace brumelo
