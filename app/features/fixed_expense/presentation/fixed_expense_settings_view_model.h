#pragma once
// The list of the fixed-expense settings screen: every fixed expense with the monthly total of
// the active ones, pausing or resuming one, and deleting one. The entry screen, opened above the
// list, reaches the same view model to delete. The service answers at once (the ledger is read on
// the UI thread), so every intent has finished when onIntent returns.
#include <functional>
#include <memory>
#include <vector>

#include "core/providers/state_provider.h"
#include "core/result.h"
#include "features/fixed_expense/presentation/fixed_expense_settings_intent.h"
#include "features/fixed_expense/presentation/fixed_expense_settings_ui_state.h"
#include "models/category.h"

namespace brumelo {

class FixedExpenseService;

class FixedExpenseSettingsViewModel : public StateHolder<FixedExpenseSettingsUiState> {
 public:
  using CategoryLoader = std::function<std::vector<Category>()>;

  // The success message of a deletion; the screen shows it in the interface language.
  static constexpr auto kDeletedMessage = "deleted";

  // Loads at once.
  FixedExpenseSettingsViewModel(std::shared_ptr<FixedExpenseService> service, CategoryLoader loadCategories);

  void onIntent(const FixedExpenseSettingsIntent& intent);

  // The deletion of DeleteFixedExpense with its outcome, for a caller that reports it itself.
  // Outside the loaded list nothing is deleted and the answer is a failure.
  Result<Unit> deleteFixedExpense(const QString& id);

 private:
  using Loaded = fixed_expense_settings::Loaded;

  void load();
  void toggleActive(const QString& id);
  // Reads the list and the total again into the loaded state with `successMessage`; a failed
  // list read leaves the state as it is.
  void reloadWith(const Loaded& current, const QString& successMessage);

  std::shared_ptr<FixedExpenseService> service_;
  CategoryLoader loadCategories_;
};

// Lives while the settings screen is shown; the entry screen above it gets the same one.
extern const StateHolderProvider<FixedExpenseSettingsViewModel> fixedExpenseSettingsViewModelProvider;

}  // namespace brumelo
