#pragma once
// The expense entry form of one entry screen: loads the categories and, for an
// edit, the stored expense, applies the screen's edits to the form and stores it.
#include <QCoroTask>
#include <functional>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/providers/state_provider.h"
#include "core/result.h"
#include "features/expense/domain/early_payoff_info.h"
#include "features/expense/domain/installment_series_left.h"
#include "features/expense_entry/presentation/expense_entry_intent.h"
#include "features/expense_entry/presentation/expense_entry_ui_state.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "models/category.h"

namespace brumelo {

class AnalyticsService;
class ExpenseRepository;
class InstallmentService;
class LinkedExpenseOperations;
struct EarlyPayoffResult;

class ExpenseEntryViewModel : public StateHolder<ExpenseEntryUiState> {
 public:
  // Reads the category list; a test holds it back to finish the two loads in
  // either order.
  using CategoryLoader = std::function<QCoro::Task<std::vector<Category>>()>;
  // The category list as `categories` has it: read once by the builder, so a changed list does
  // not replace the form being edited.
  static CategoryLoader categoriesOf(std::shared_ptr<CategoryService> categories);

  // Starts in loading and begins the category load at once. Without `linked`, an update stores
  // the row alone and the deletes of a linked row fail.
  ExpenseEntryViewModel(std::shared_ptr<ExpenseRepository> repository,
                        std::shared_ptr<FixedExpenseService> fixedExpenseService,
                        std::shared_ptr<InstallmentService> installmentService, CategoryLoader loadCategories,
                        Clock clock, std::shared_ptr<AnalyticsService> analytics = nullptr,
                        std::shared_ptr<LinkedExpenseOperations> linked = nullptr);

  // Whether an id names a category stored now (read from the ledger, not a cache).
  using CategoryCheck = std::function<bool(const QString&)>;
  static CategoryCheck storedCategoryOf(std::shared_ptr<CategoryService> categories);
  // Checked right before a save writes: a form whose category is gone writes nothing. Without one
  // a save takes the category as chosen.
  void checkCategoriesWith(CategoryCheck check) { categoryIsStored_ = std::move(check); }

  // Completes when the intent's handler has completed; never throws.
  QCoro::Task<> onIntent(ExpenseEntryIntent intent);
  // Reads the category list again (the data changed): a category that is gone is no longer
  // offered, and the form's choice of it is dropped (save the stored row's own category, which an
  // edit keeps).
  QCoro::Task<> followCategories();

  // The answers to showInstallmentScopeDialog after an update of a series row, which is stored
  // by then: keep the change to this row, or give every live row of the series its category and
  // store, its amount when the user changed it, and its memo when there is one. Both end in saved.
  void confirmInstallmentScopeCurrent();
  void confirmInstallmentScopeAll();

  // The installment operations of a loaded series row; none of them changes the state.
  // The preview, or nothing when the series cannot be read or no later installment is left.
  std::optional<EarlyPayoffInfo> getEarlyPayoffInfo(int currentInstallment, const QString& groupId);
  Result<EarlyPayoffResult> completeEarlyPayoff(int currentInstallment, const QString& groupId);
  // Before a write that starts from the loaded row: the sentence of why it must not happen when
  // the row changed or went since the form read it (the form then shows the row as it is now).
  std::optional<QString> refusalOfStaleForm();
  // Whether the row the form was loaded from is no longer stored (deleted elsewhere meanwhile).
  bool loadedRowIsGone();
  Result<int> deleteInstallmentGroup(const QString& groupId);
  // What deleting the series would remove, as stored now (nothing when it cannot be read).
  std::optional<InstallmentSeriesLeft> installmentSeriesLeft(const QString& groupId, qint64 shownAmount);

  // The deletes of a row linked to a fixed expense, each all or nothing: the row with its fixed
  // expense, or the row with the fixed expense's month (that of `month`) skipped.
  Result<Unit> deleteWithFixedExpense(qint64 expenseId, const QString& fixedExpenseId);
  Result<Unit> skipMonthAndDelete(qint64 expenseId, const QString& fixedExpenseId, const QDate& month);

 private:
  using Ready = ExpenseEntryUiState::Ready;
  using Changes = ExpenseEntryUiState::ReadyChanges;
  using Saved = ExpenseEntryUiState::Saved;

  QCoro::Task<> loadCategories();
  QCoro::Task<> loadExpenseForEdit(qint64 expenseId);
  // The intents that change the form at once, without waiting for anything.
  void applyEdit(const ExpenseEntryIntent& intent);
  // Applies `changes` when the form is shown; any other state ignores the edit.
  void changeReady(const std::function<std::optional<Changes>(const Ready&)>& changes);
  void toggleRegisterAsFixedExpense(bool value);
  void toggleExcludedFromBudget(bool value);
  Ready blankForm(std::vector<Category> categories) const;

  // The form of a stored row, as read.
  static Ready formOf(const Expense& expense, std::vector<Category> categories);

  void saveExpense();
  void updateExpense();
  // A form that read a row writes over it only while the row is stored as it was read. When the
  // row changed since (another screen, a pull, a registration), the form shows it as it is now
  // with a sentence saying nothing was written; when it is gone, the form stays with that
  // sentence. True when the write must not happen.
  bool refuseStaleForm(const Ready& form);
  // Whether the form chose a category that is gone (the stored row's own category aside); such a
  // form then says so, drops the choice and writes nothing.
  bool refuseGoneCategory();
  // The form's category is one it may keep: listed, none, or the stored row's own.
  static bool keepsCategory(const Ready& form, const std::vector<Category>& listed);
  // What registering the form as a new fixed expense creates.
  FixedExpenseService::AddArgs fixedExpenseArgsOf(const Ready& form) const;
  // Registers the form as a new fixed expense: its id, or the failure's message.
  Result<QString> registerFixedExpense(const Ready& form);
  // Stores the edited row as the first of a new fixed expense made from the form, all or nothing.
  Result<Unit> storeAsNewFixedExpense(const Expense& row, const Ready& form);
  // Reads the new row back and stores `change` of it; the failure's message when that fails.
  std::optional<QString> rewriteSavedRow(qint64 id, const std::function<Expense(const Expense&)>& change);
  void logSaved(const Ready& form, bool isUpdate);

  std::shared_ptr<ExpenseRepository> repository_;
  std::shared_ptr<FixedExpenseService> fixedExpenseService_;
  std::shared_ptr<InstallmentService> installmentService_;
  CategoryLoader loadCategories_;
  CategoryCheck categoryIsStored_;
  Clock clock_;
  std::shared_ptr<AnalyticsService> analytics_;
  std::shared_ptr<LinkedExpenseOperations> linked_;
};

// One fresh view model for each opening of the entry screen.
extern const StateHolderProvider<ExpenseEntryViewModel> expenseEntryViewModelProvider;

}  // namespace brumelo
