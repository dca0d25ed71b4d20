#pragma once
// The form of one fixed-expense entry screen: a new fixed expense, or one loaded for editing.
// The service and the category list answer at once (the ledger is read on the UI thread), so
// every intent has finished when onIntent returns.
#include <functional>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/providers/state_holder.h"
#include "core/result.h"
#include "features/fixed_expense/presentation/fixed_expense_entry_intent.h"
#include "features/fixed_expense/presentation/fixed_expense_entry_ui_state.h"
#include "models/category.h"

namespace brumelo {

class FixedExpenseService;
class ProviderContainer;
class LinkedExpenseOperations;

class FixedExpenseEntryViewModel : public StateHolder<FixedExpenseEntryUiState> {
 public:
  using CategoryLoader = std::function<std::vector<Category>()>;

  // Publishes a blank form at once: today's day, no category, excluded from the budget; or the
  // error state when the categories cannot be read (ReloadCategories tries again). `clock` tells
  // today's day.
  FixedExpenseEntryViewModel(std::shared_ptr<FixedExpenseService> service,
                             std::shared_ptr<LinkedExpenseOperations> linked, CategoryLoader loadCategories,
                             Clock clock);

  void onIntent(const FixedExpenseEntryIntent& intent);
  // Reads the category list again (the data changed): a category that is gone is no longer
  // offered and the form's choice of it is dropped. Only a shown form follows.
  void followCategories();
  // Deletes the fixed expense `id` (its registered expenses stay); a failure is logged and answered.
  Result<Unit> deleteFixedExpense(const QString& id);

 private:
  using Ready = fixed_expense_entry::Ready;
  using Changes = fixed_expense_entry::ReadyChanges;

  void showBlankForm();
  // The category list, or nothing after publishing the error state.
  std::optional<std::vector<Category>> readCategories();
  void change(const Changes& changes);
  void loadForEdit(const QString& id);
  void save();
  void update();
  void failSave(const Ready& form, const QString& message);
  // Right before a write: the list read again; when the form's category is gone it says so, drops
  // the choice and the write must not happen (true).
  bool refuseGoneCategory(const Ready& form);

  std::shared_ptr<FixedExpenseService> service_;
  std::shared_ptr<LinkedExpenseOperations> linked_;
  CategoryLoader loadCategories_;
  Clock clock_;
};

// The form of one entry screen over the container's services and clock. Each screen gets a new
// one, so a screen opened while the last one is still leaving has a form of its own rather than
// the last one's (saved, or showing another record).
std::shared_ptr<FixedExpenseEntryViewModel> makeFixedExpenseEntryViewModel(ProviderContainer& container);

}  // namespace brumelo
