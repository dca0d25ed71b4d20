#pragma once
// The list of the fixed-expense settings screen: every fixed expense with the monthly total of
// the active ones, pausing or resuming one, and deleting one. The service answers at once (the ledger is read on
// the UI thread), so every intent has finished when onIntent returns.
#include <functional>
#include <memory>
#include <vector>

#include "core/providers/state_holder.h"
#include "core/result.h"
#include "features/fixed_expense/presentation/fixed_expense_settings_intent.h"
#include "features/fixed_expense/presentation/fixed_expense_settings_ui_state.h"
#include "models/category.h"

namespace brumelo {

class FixedExpenseService;
class ProviderContainer;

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
  // The switch of ToggleFixedExpenseActive with its outcome, for a caller that reports a failure
  // itself; a failure leaves the list as stored. Outside the loaded list the answer is a failure.
  Result<FixedExpense> toggleActive(const QString& id);

 private:
  using Loaded = fixed_expense_settings::Loaded;

  void load();
  // Reads the list and the total again into the loaded state with `successMessage`; a failed
  // list read leaves the state as it is.
  void reloadWith(const Loaded& current, const QString& successMessage);

  std::shared_ptr<FixedExpenseService> service_;
  CategoryLoader loadCategories_;
};

// A new list over the container's fixed-expense service and categories, for one visit of the page.
std::shared_ptr<FixedExpenseSettingsViewModel> makeFixedExpenseSettingsViewModel(ProviderContainer& container);

}  // namespace brumelo
