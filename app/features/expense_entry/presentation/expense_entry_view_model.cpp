/*
 * Drives the expense form: intents come in through onIntent, and each accepted one replaces the
 * current state with a new one. Field edits apply at once through changeReady, which ignores them
 * unless a form is shown. Saves first wait for their write turn and then have their category
 * checked. The loads are coroutines that check after a wait whether the view model still exists
 * before they touch a member. The installment and fixed-expense calls leave the state alone and
 * hand their result straight to the caller.
 */
#include "features/expense_entry/presentation/expense_entry_view_model.h"

#include <algorithm>

#include "core/async.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/overloaded.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/domain/installment_service.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "features/fixed_expense/domain/known_category.h"
#include "features/fixed_expense/domain/linked_expense_operations.h"
#include "l10n/category_gone_texts.h"
#include "models/purchase_item.h"
#include "services/analytics_service.h"
#include "services/category_service.h"
#include "core/saturating_add.h"
#include "l10n/failure_text.h"

namespace brumelo {

namespace ee = expense_entry;

namespace {

// The service is a parameter, kept in the coroutine's frame for as long as the read runs.
QCoro::Task<std::vector<Category>> readCategories(std::shared_ptr<CategoryService> categories) {
  // An exception thrown here is kept by the task and thrown again where the loader is awaited,
  // which is where loadCategories and the other readers catch it.
  co_return categories->getCategories();
}

}  // namespace

const StateHolderProvider<ExpenseEntryViewModel> expenseEntryViewModelProvider{
    "expenseEntryViewModelProvider",
    [](Ref& ref) {
      // Read, not watched: a changed category list must not replace the form being edited.
      auto model = std::make_shared<ExpenseEntryViewModel>(
          ref.watch(expenseRepositoryProvider), ref.watch(fixedExpenseServiceProvider),
          ref.watch(installmentServiceProvider), ExpenseEntryViewModel::categoriesOf(ref.read(categoryServiceProvider)),
          ref.read(clockProvider), ref.read(analyticsServiceProvider), ref.watch(linkedExpenseOperationsProvider));
      model->checkCategoriesWith(ExpenseEntryViewModel::storedCategoryOf(ref.read(categoryServiceProvider)));
      return model;
    },
    Lifetime::autoDispose};

ExpenseEntryViewModel::CategoryLoader ExpenseEntryViewModel::categoriesOf(std::shared_ptr<CategoryService> categories) {
  // This lambda is not itself a coroutine. It copies the pointer into the frame of readCategories,
  // so the read goes on even if the lambda is destroyed meanwhile.
  return [categories = std::move(categories)] { return readCategories(categories); };
}

ExpenseEntryViewModel::CategoryCheck ExpenseEntryViewModel::storedCategoryOf(
    std::shared_ptr<CategoryService> categories) {
  // The answer is looked up at each call and does not depend on the list the form loaded earlier.
  return [categories = std::move(categories)](const QString& id) {
    return knownCategoryId(categories.get(), id).has_value();
  };
}

ExpenseEntryViewModel::ExpenseEntryViewModel(std::shared_ptr<ExpenseRepository> repository,
                                             std::shared_ptr<FixedExpenseService> fixedExpenseService,
                                             std::shared_ptr<InstallmentService> installmentService,
                                             CategoryLoader loadCategories, Clock clock,
                                             std::shared_ptr<AnalyticsService> analytics,
                                             std::shared_ptr<LinkedExpenseOperations> linked)
    : StateHolder<ExpenseEntryUiState>(ExpenseEntryUiState::loading()),
      repository_(std::move(repository)),
      fixedExpenseService_(std::move(fixedExpenseService)),
      installmentService_(std::move(installmentService)),
      loadCategories_(std::move(loadCategories)),
      clock_(std::move(clock)),
      analytics_(std::move(analytics)),
      linked_(std::move(linked)) {
  // The parameter loadCategories hides the method of that name and has been moved from by now,
  // hence this->. QCoro tasks start at once, so the read begins inside the constructor and the
  // state may already be a blank form when it returns.
  runGuarded(this->loadCategories());
}

// Takes the intent by value: it then lives in the coroutine's frame and stays valid across the
// waits.
QCoro::Task<> ExpenseEntryViewModel::onIntent(ExpenseEntryIntent intent) {
  if (const auto* load = std::get_if<ee::LoadExpenseForEdit>(&intent)) {
    co_await loadExpenseForEdit(load->expenseId);
    co_return;
  }
  const bool save = std::holds_alternative<ee::SaveExpense>(intent);
  if (save || std::holds_alternative<ee::UpdateExpense>(intent)) {
    // A long job (an import, a bulk save, a reset) may be writing: the store waits for its end
    // rather than fail or join its transaction.
    const auto alive = aliveWatch();
    // A local copy keeps the repository alive during the wait even if the view model is destroyed.
    const std::shared_ptr<ExpenseRepository> repository = repository_;
    co_await repository->writeTurn();
    if (expired(alive)) co_return;
    // Nothing runs between this check and the write: a pull's delete comes before it or after.
    if (refuseGoneCategory()) co_return;
    if (save) {
      saveExpense();
    } else {
      updateExpense();
    }
    co_return;
  }
  // No wait comes before an edit, so edits take effect in the order they are sent.
  applyEdit(intent);
}

void ExpenseEntryViewModel::applyEdit(const ExpenseEntryIntent& intent) {
  // A field edit also clears the last save message.
  const auto editField = [this](Changes changes) {
    // The outer optional is filled and the inner one empty, which means clear the message.
    // Assigning std::nullopt here would mean leave it as it is.
    changes.errorMessage = std::optional<QString>();
    changeReady([&](const Ready&) -> std::optional<Changes> { return changes; });
  };
  // Every intent needs a handler for this to compile, which is why the ones onIntent has already
  // dealt with appear below with empty bodies.
  std::visit(overloaded{
                 [&](const ee::UpdateAmount& i) { editField({.amount = i.amount}); },
                 [&](const ee::UpdateStore& i) { editField({.store = i.store}); },
                 [&](const ee::SelectCategory& i) { editField({.categoryId = i.categoryId}); },
                 [&](const ee::SelectDate& i) { editField({.date = i.date}); },
                 [&](const ee::UpdateMemo& i) { editField({.memo = i.memo}); },
                 [&](const ee::SetPurchaseItems& i) { editField({.items = i.items}); },
                 [&](const ee::SelectInstallment& i) {
                   changeReady([&](const Ready& form) -> std::optional<Changes> {
                     // A stored single payment stays one: months without a series
                     // would leave one row claiming to be part of an installment
                     // purchase that does not exist.
                     if (form.editingExpenseId && !form.installmentGroupId) return std::nullopt;
                     // Reached for a new entry or for a row that has a series. The initialisers
                     // must follow the order in which ReadyChanges declares its fields.
                     return Changes{.errorMessage = std::optional<QString>(),
                                    .installmentMonths = std::optional<int>(i.months)};
                   });
                 },
                 [&](const ee::ClearInstallment&) { editField({.installmentMonths = std::optional<int>()}); },
                 [&](const ee::ToggleRegisterAsFixedExpense& i) { toggleRegisterAsFixedExpense(i.value); },
                 [&](const ee::ConfirmUnlinkFixedExpense&) {
                   changeReady([&](const Ready& form) -> std::optional<Changes> {
                     // The saved date exists only if the switch was turned on in this form; a row
                     // loaded as a fixed expense has none and keeps its date. fixedExpenseId and
                     // originalIsFixedExpense are not changed here.
                     return Changes{.date = form.savedDateBeforeFixedExpense.value_or(form.date),
                                    .errorMessage = std::optional<QString>(),
                                    .registerAsFixedExpense = false,
                                    .savedDateBeforeFixedExpense = std::optional<QDateTime>(),
                                    .showUnlinkFixedExpenseWarning = false};
                   });
                 },
                 [&](const ee::DismissUnlinkWarning&) {
                   changeReady([&](const Ready&) -> std::optional<Changes> {
                     // Hiding the warning is enough: toggleRegisterAsFixedExpense raised it
                     // without turning registerAsFixedExpense off.
                     return Changes{.showUnlinkFixedExpenseWarning = false};
                   });
                 },
                 [&](const ee::ToggleExcludedFromBudget& i) { toggleExcludedFromBudget(i.value); },
                 [&](const ee::ConfirmBudgetExclusionChange&) {
                   changeReady([&](const Ready& form) -> std::optional<Changes> {
                     // Only now does the switch move. If it was off and the user turned it on, the
                     // pending value was true and isExcludedFromBudget stayed false until this
                     // point.
                     return Changes{.isExcludedFromBudget = form.pendingBudgetExclusionValue,
                                    .showBudgetExclusionDialog = false};
                   });
                 },
                 [&](const ee::DismissBudgetExclusionDialog&) {
                   changeReady([&](const Ready&) -> std::optional<Changes> {
                     // The pending value may stay behind, because the next toggle of a linked row
                     // overwrites it before the dialog shows again.
                     return Changes{.showBudgetExclusionDialog = false};
                   });
                 },
                 [&](const ee::SetInputSource& i) {
                   changeReady([&](const Ready&) -> std::optional<Changes> {
                     // Unlike editField, this leaves the error message in place.
                     return Changes{.inputSource = std::optional<ExpenseInputSource>(i.source),
                                    .aiSuggestedCategoryId = i.aiSuggestedCategoryId};
                   });
                 },
                 // Handled by onIntent.
                 [&](const ee::LoadExpenseForEdit&) {},
                 [&](const ee::SaveExpense&) {},
                 [&](const ee::UpdateExpense&) {},
             },
             intent);
}

std::optional<EarlyPayoffInfo> ExpenseEntryViewModel::getEarlyPayoffInfo(int currentInstallment,
                                                                         const QString& groupId) {
  const Result<std::vector<Expense>> series = repository_->getByInstallmentGroupId(groupId);
  // A failed read becomes nullopt, so its message does not reach the caller.
  if (series.isFailure()) return std::nullopt;
  return earlyPayoffInfoOf(series.data(), currentInstallment);
}

Result<EarlyPayoffResult> ExpenseEntryViewModel::completeEarlyPayoff(int currentInstallment, const QString& groupId) {
  return repository_->completeEarlyPayoff(currentInstallment, groupId);
}

Result<int> ExpenseEntryViewModel::deleteInstallmentGroup(const QString& groupId) {
  return repository_->deleteInstallmentGroup(groupId);
}

std::optional<InstallmentSeriesLeft> ExpenseEntryViewModel::installmentSeriesLeft(const QString& groupId,
                                                                                  qint64 shownAmount) {
  // Reads the rows of the series afresh instead of relying on the form, which holds a single row.
  const Result<std::vector<Expense>> series = repository_->getByInstallmentGroupId(groupId);
  if (series.isFailure()) return std::nullopt;
  return installmentSeriesLeftOf(series.data(), shownAmount);
}

namespace {
const QString kNoLinkedOperations = QStringLiteral("Fixed expense service is not available");
}  // namespace

Result<Unit> ExpenseEntryViewModel::deleteWithFixedExpense(qint64 expenseId, const QString& fixedExpenseId) {
  // The linked operations may be null; the caller then gets an ordinary failure and nothing is
  // deleted.
  if (!linked_) return Result<Unit>::failure(kNoLinkedOperations);
  return linked_->deleteWithFixedExpense(expenseId, fixedExpenseId);
}

Result<Unit> ExpenseEntryViewModel::skipMonthAndDelete(qint64 expenseId, const QString& fixedExpenseId,
                                                       const QDate& month) {
  if (!linked_) return Result<Unit>::failure(kNoLinkedOperations);
  // Only year and month are passed on, so any day of a month names the same month.
  return linked_->skipMonthAndDelete(expenseId, fixedExpenseId, month.year(), month.month());
}

// The gate for form edits: outside Ready nothing happens, and a callback that returns nullopt
// refuses the edit without publishing a state. The form reference points into the current state,
// so a callback must not set the state itself.
void ExpenseEntryViewModel::changeReady(const std::function<std::optional<Changes>(const Ready&)>& changes) {
  const Ready* form = state().as<Ready>();
  if (!form) return;
  const std::optional<Changes> change = changes(*form);
  if (change) setState(form->copyWith(*change));
}

// Turning the switch on remembers the date and drops the installment months, since an entry is not
// both. Turning it off either undoes this or, for a row loaded as a fixed expense, asks first.
void ExpenseEntryViewModel::toggleRegisterAsFixedExpense(bool value) {
  changeReady([&](const Ready& form) -> std::optional<Changes> {
    if (value) {
      // A row of an installment series repeats by its series, never as a fixed
      // expense.
      if (form.installmentGroupId) return std::nullopt;
      return Changes{.errorMessage = std::optional<QString>(),
                     .registerAsFixedExpense = true,
                     .savedDateBeforeFixedExpense = std::optional<QDateTime>(form.date),
                     .installmentMonths = std::optional<int>()};
    }
    if (form.originalIsFixedExpense) {
      // registerAsFixedExpense stays as it is until ConfirmUnlinkFixedExpense arrives.
      return Changes{.errorMessage = std::optional<QString>(), .showUnlinkFixedExpenseWarning = true};
    }
    // If the date was the 10th when the switch went on and the user then picked the 25th, turning
    // it off brings back the 10th.
    return Changes{.date = form.savedDateBeforeFixedExpense.value_or(form.date),
                   .errorMessage = std::optional<QString>(),
                   .registerAsFixedExpense = false,
                   .savedDateBeforeFixedExpense = std::optional<QDateTime>()};
  });
}

void ExpenseEntryViewModel::toggleExcludedFromBudget(bool value) {
  changeReady([&](const Ready& form) -> std::optional<Changes> {
    // The fixed expense and its other rows follow this switch, so the user
    // confirms it first.
    if (form.fixedExpenseId && !form.fixedExpenseId->isEmpty()) {
      // isExcludedFromBudget keeps its old value while the dialog is open; the wanted one waits in
      // pendingBudgetExclusionValue.
      return Changes{.showBudgetExclusionDialog = true, .pendingBudgetExclusionValue = value};
    }
    return Changes{.errorMessage = std::optional<QString>(), .isExcludedFromBudget = value};
  });
}

// The other fields keep their defaults, so canSave is false until an amount above 0 and a category
// are entered.
ExpenseEntryUiState::Ready ExpenseEntryViewModel::blankForm(std::vector<Category> categories) const {
  Ready form;
  form.date = clock_();
  form.categories = std::move(categories);
  return form;
}

QCoro::Task<> ExpenseEntryViewModel::loadCategories() {
  const auto alive = aliveWatch();
  std::vector<Category> categories;
  std::exception_ptr failure;
  try {
    categories = co_await loadCategories_();
  } catch (...) {
    // Kept for later instead of being handled here, so that success and failure both pass the
    // check for a destroyed view model first.
    failure = std::current_exception();
  }
  if (expired(alive)) co_return;
  if (failure) {
    setState(ExpenseEntryUiState::error(QStringLiteral("Failed to load categories: ") + errorSentence(failure)));
    co_return;
  }
  // An expense load may have finished during the wait: its form stays, with the
  // fresh list.
  if (const Ready* form = state().as<Ready>()) {
    setState(form->copyWith({.categories = std::move(categories)}));
  } else {
    setState(blankForm(std::move(categories)));
  }
}

// Reads the list again under a form that is already open. Everything else the user has entered is
// kept, and in any other state the new list is dropped.
QCoro::Task<> ExpenseEntryViewModel::followCategories() {
  const auto alive = aliveWatch();
  std::vector<Category> categories;
  try {
    categories = co_await loadCategories_();
  } catch (...) {
    // The form keeps the list it has; a save still checks its category.
    logWarning(lcExpenseEntry(), QStringLiteral("[ExpenseEntry] 카테고리 다시 읽기 실패: ") +
                                     errorText(std::current_exception()));
    co_return;
  }
  if (expired(alive)) co_return;
  const Ready* form = state().as<Ready>();
  if (!form) co_return;
  // Copied, not moved: keepsCategory still needs the list below.
  Changes changes{.categories = categories};
  // The form no longer chooses a category that is gone, and says why its save waits for one.
  if (!keepsCategory(*form, categories)) {
    // An empty id makes canSave false until another category is picked.
    changes.categoryId = QString();
    changes.errorMessage = std::optional<QString>(kChosenCategoryRemoved());
  }
  setState(form->copyWith(changes));
}

// An empty choice has nothing to lose. An edited row may keep the category it was stored with even
// if that is no longer listed; any other choice must be in the new list.
bool ExpenseEntryViewModel::keepsCategory(const Ready& form, const std::vector<Category>& listed) {
  if (form.categoryId.isEmpty()) return true;
  if (form.originalExpense && form.originalExpense->categoryId == form.categoryId) return true;
  return std::any_of(listed.begin(), listed.end(), [&](const Category& c) { return c.id == form.categoryId; });
}

// Returns true when the save must stop, having already put the reason into the form. It runs after
// the write turn, because the category may have been deleted during that wait.
bool ExpenseEntryViewModel::refuseGoneCategory() {
  const Ready* form = state().as<Ready>();
  if (!form || !categoryIsStored_ || form->categoryId.isEmpty()) return false;
  // The same exception as in keepsCategory: a stored row can be saved again under its own
  // category.
  if (form->originalExpense && form->originalExpense->categoryId == form->categoryId) return false;
  if (categoryIsStored_(form->categoryId)) return false;
  logWarning(lcExpenseEntry(), QStringLiteral("[ExpenseEntry] 저장 거부: 삭제된 카테고리 ") + form->categoryId);
  std::vector<Category> listed = form->categories;
  // Taken out of the form's copy of the list too, so that the same category cannot be picked
  // again.
  std::erase_if(listed, [&](const Category& c) { return c.id == form->categoryId; });
  setState(form->copyWith({.categoryId = QString(),
                           .categories = std::move(listed),
                           .isSaving = false,
                           .errorMessage = std::optional<QString>(kChosenCategoryGone())}));
  return true;
}

QCoro::Task<> ExpenseEntryViewModel::loadExpenseForEdit(qint64 expenseId) {
  const auto alive = aliveWatch();
  // The current form is dropped before the read starts; every failure below ends in an error state
  // instead of bringing it back.
  setState(ExpenseEntryUiState::loading());
  std::vector<Category> categories;
  std::optional<Result<std::optional<Expense>>> loaded;
  std::exception_ptr failure;
  try {
    categories = co_await loadCategories_();
    // Checked inside the try as well, because repository_ on the next line is a member.
    if (expired(alive)) co_return;
    loaded = repository_->getById(expenseId);
  } catch (...) {
    failure = std::current_exception();
  }
  // Needed for the exception path, where the await may have thrown after the view model was gone.
  if (expired(alive)) co_return;
  if (failure) {
    setState(ExpenseEntryUiState::error(QStringLiteral("Failed to load expense: ") + errorSentence(failure)));
    co_return;
  }
  // loaded has a value here, since the paths that leave it empty have returned. A failed read and
  // a missing row are separate cases: the first carries its own message, the second is a success
  // with no row.
  if (loaded->isFailure()) {
    setState(ExpenseEntryUiState::error(loaded->message()));
    co_return;
  }
  const std::optional<Expense>& stored = loaded->data();
  if (!stored) {
    setState(ExpenseEntryUiState::error(QStringLiteral("Expense not found")));
    co_return;
  }
  const Expense& expense = *stored;
  logLine(lcExpenseEntry(), QStringLiteral("[ExpenseEntry] _loadExpenseForEdit - data.store=\"") + expense.store +
                                QStringLiteral("\", data.amount=") + jsonRealText(expense.amount));
  // expense refers into loaded, which lives in this coroutine's frame, so it is still valid here.
  setState(formOf(expense, std::move(categories)));
}

ExpenseEntryUiState::Ready ExpenseEntryViewModel::formOf(const Expense& expense, std::vector<Category> categories) {
  Ready form;
  form.amount = truncatedAmount(expense.amount);  // the fraction dropped toward zero
  form.store = expense.store;
  form.categoryId = expense.categoryId;
  // The stored date is in milliseconds since the epoch and is shown in local time.
  form.date = QDateTime::fromMSecsSinceEpoch(expense.date);
  form.memo = expense.memo.value_or(QString());
  form.items = expense.items.value_or(std::vector<PurchaseItem>{});
  form.categories = std::move(categories);
  form.editingExpenseId = expense.id;
  // The untouched row stays beside the editable fields; keepsCategory and refuseGoneCategory
  // compare the chosen category with it.
  form.originalExpense = expense;
  // The link, not the flag, tells whether the row belongs to a fixed expense.
  form.registerAsFixedExpense = expense.fixedExpenseId.has_value();
  // registerAsFixedExpense follows the switch from here on, while this one keeps the loaded value
  // and decides whether turning the switch off needs a warning.
  form.originalIsFixedExpense = form.registerAsFixedExpense;
  // The months are taken over only for a row flagged as an installment. The group id below is
  // copied either way, and it is what SelectInstallment and the fixed-expense switch test.
  if (expense.isInstallment) form.installmentMonths = expense.installmentMonths;
  form.installmentGroupId = expense.installmentGroupId;
  form.installmentCurrent = expense.installmentCurrent;
  form.isEarlyPayoff = expense.isEarlyPayoff;
  form.isFixedExpense = expense.isFixedExpense;
  form.fixedExpenseId = expense.fixedExpenseId;
  form.isExcludedFromBudget = expense.isExcludedFromBudget;
  return form;
}

}  // namespace brumelo
