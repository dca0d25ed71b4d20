#pragma once
// The form of one fixed-expense entry screen: a new fixed expense, or one loaded for editing.
// The service and the category list answer at once (the ledger is read on the UI thread), so
// every intent has finished when onIntent returns.
#include <functional>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/providers/state_provider.h"
#include "features/fixed_expense/presentation/fixed_expense_entry_intent.h"
#include "features/fixed_expense/presentation/fixed_expense_entry_ui_state.h"
#include "models/category.h"

namespace brumelo {

class FixedExpenseService;

class FixedExpenseEntryViewModel : public StateHolder<FixedExpenseEntryUiState> {
 public:
  using CategoryLoader = std::function<std::vector<Category>()>;

  // Publishes a blank form at once: today's day, no category, excluded from the budget.
  FixedExpenseEntryViewModel(std::shared_ptr<FixedExpenseService> service, CategoryLoader loadCategories,
                             Clock clock = systemClock());

  void onIntent(const FixedExpenseEntryIntent& intent);

 private:
  using Ready = fixed_expense_entry::Ready;
  using Changes = fixed_expense_entry::ReadyChanges;

  void change(const Changes& changes);
  void loadForEdit(const QString& id);
  void save();
  void update();
  void failSave(const Ready& form, const QString& message);

  std::shared_ptr<FixedExpenseService> service_;
  CategoryLoader loadCategories_;
  Clock clock_;
};

// One fresh form for each opening of the entry screen.
extern const StateHolderProvider<FixedExpenseEntryViewModel> fixedExpenseEntryViewModelProvider;

}  // namespace brumelo
