/*
 * Drives the add and edit form by turning intents into new states and writing the result through
 * the services. Construction reads the categories and ends in a blank form or an error; editing
 * then replaces that with a stored record. Field intents act only while the state is `Ready`. Both
 * writes check the form, look the category up again and mark the form as saving; success ends in
 * `Saved`, and a failed write returns the form with a message.
 */
#include "features/fixed_expense/presentation/fixed_expense_entry_view_model.h"

#include <algorithm>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/overloaded.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "data/data_providers.h"
#include "data/expense_database.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "features/fixed_expense/domain/linked_expense_operations.h"
#include "l10n/category_gone_texts.h"
#include "l10n/failure_text.h"

namespace brumelo {

namespace fe = fixed_expense_entry;

namespace {

void entryLog(const QString& line) {
  logLine(lcFixedExpenseEntryVM(), QStringLiteral("[FixedExpenseEntryVM] ") + line);
}

void entryWarn(const QString& line) {
  logWarning(lcFixedExpenseEntryVM(), QStringLiteral("[FixedExpenseEntryVM] ") + line);
}

// A category id that names no listed category is shown as no choice, so the form cannot be
// saved with a category that is gone.
std::optional<QString> listedCategory(const std::optional<QString>& id, const std::vector<Category>& categories) {
  if (!id) return std::nullopt;
  const bool listed = std::any_of(categories.begin(), categories.end(), [&](const Category& c) { return c.id == *id; });
  return listed ? id : std::nullopt;
}

}  // namespace

std::shared_ptr<FixedExpenseEntryViewModel> makeFixedExpenseEntryViewModel(ProviderContainer& container) {
  // The category reader below captures this shared pointer, which keeps the database object alive
  // as long as the view model holds the reader.
  std::shared_ptr<ExpenseDatabase> database = container.read(expenseDatabaseProvider);
  return std::make_shared<FixedExpenseEntryViewModel>(
      container.read(fixedExpenseServiceProvider), container.read(linkedExpenseOperationsProvider),
      [database] { return database->getAllCategories(); }, container.read(clockProvider));
}

// "12,000" gives 12000, while an empty text and "12.5" give 0. Commas are dropped wherever they
// stand, so "1,2" is 12. A minus sign is parsed, so the result can be negative; `canSave` refuses
// such an amount just as it refuses 0.
qint64 fixedExpenseAmountFromText(const QString& text) {
  QString digits = text;
  digits.remove(u',');
  bool ok = false;
  const qint64 value = digits.toLongLong(&ok);
  return ok ? value : 0;
}

FixedExpenseEntryViewModel::FixedExpenseEntryViewModel(std::shared_ptr<FixedExpenseService> service,
                                                       std::shared_ptr<LinkedExpenseOperations> linked,
                                                       CategoryLoader loadCategories, Clock clock)
    : StateHolder<FixedExpenseEntryUiState>(fe::Loading{}),
      service_(std::move(service)),
      linked_(std::move(linked)),
      loadCategories_(std::move(loadCategories)),
      clock_(std::move(clock)) {
  // Runs in the body because it needs `loadCategories_` and `clock_` already initialised. The read
  // is synchronous, so the initial `Loading` is replaced before the constructor returns.
  showBlankForm();
}

void FixedExpenseEntryViewModel::showBlankForm() {
  std::optional<std::vector<Category>> categories = readCategories();
  // `readCategories` has already put the error on the screen, so there is nothing left to set.
  if (!categories) return;
  Ready blank;
  // The form proposes today's day of the month: opened on the 17th, it starts with 17.
  blank.paymentDay = clock_().date().day();
  blank.memo = QString();
  blank.categories = std::move(*categories);
  // Differs from the default in `Ready`, which is false: a new fixed expense starts out excluded
  // from the budget.
  blank.isExcludedFromBudget = true;
  setState(std::move(blank));
}

// An empty result means the state is already `Error`, so callers just return. That state replaces
// whatever was there, a filled form included; callers that must keep the form call
// `loadCategories_` themselves.
std::optional<std::vector<Category>> FixedExpenseEntryViewModel::readCategories() {
  try {
    return loadCategories_();
  } catch (...) {
    // The cause goes to the log; the screen says it in the user's language.
    entryWarn(QStringLiteral("Failed to load categories: ") + errorText(std::current_exception()));
    setState(fe::Error{categoriesReadFailureText(std::current_exception())});
    return std::nullopt;
  }
}

void FixedExpenseEntryViewModel::onIntent(const FixedExpenseEntryIntent& intent) {
  // There is no catch-all handler, so a new intent does not compile until it is handled here. The
  // payment day is clamped on the way in: 0 becomes 1 and 45 becomes 31.
  std::visit(overloaded{
                 [&](const fe::UpdateName& i) { change({.name = i.name}); },
                 [&](const fe::UpdateAmount& i) { change({.amount = i.amount}); },
                 [&](const fe::SelectPaymentDay& i) { change({.paymentDay = std::clamp(i.day, 1, 31)}); },
                 [&](const fe::SelectCategory& i) { change({.categoryId = std::optional<QString>(i.categoryId)}); },
                 [&](const fe::UpdateMemo& i) { change({.memo = std::optional<QString>(i.memo)}); },
                 [&](const fe::ToggleBudgetExclusion& i) { change({.isExcludedFromBudget = i.value}); },
                 [&](const fe::LoadFixedExpenseForEdit& i) { loadForEdit(i.id); },
                 [&](const fe::ReloadCategories&) {
                   // After a failed first read the form is not there yet: the retry builds it.
                   if (!std::holds_alternative<Ready>(state())) {
                     showBlankForm();
                   } else {
                     followCategories();
                   }
                 },
                 [&](const fe::SaveFixedExpense&) { save(); },
                 [&](const fe::UpdateFixedExpense&) { update(); },
             },
             intent);
}

// Puts a fresh category list under an open form and keeps the other fields as typed.
void FixedExpenseEntryViewModel::followCategories() {
  const Ready* form = std::get_if<Ready>(&state());
  if (!form) return;
  std::optional<std::vector<Category>> categories = readCategories();
  // After a failed read the state is no longer the form that `form` was taken from, so the pointer
  // must not be used past this point.
  if (!categories) return;
  const std::optional<QString> choice = listedCategory(form->categoryId, *categories);
  // True only when something was chosen and is no longer listed. With no choice made, `choice` is
  // empty too, and the form just gets the new list without a message.
  if (form->categoryId && !choice) {
    // The form no longer chooses a category that is gone, and says why its save waits for one.
    change({.categoryId = choice,
            .categories = std::move(*categories),
            .errorMessage = std::optional<QString>(kChosenCategoryRemoved())});
    return;
  }
  // Here `choice` equals what the form already had, so in effect only the list changes.
  change({.categoryId = choice, .categories = std::move(*categories)});
}

// Returns true when the save must stop; the state then already holds the form with the choice
// cleared, the fresh list and a message. False lets the caller go on and leaves the state
// untouched, so the caller's pointer into it stays usable.
bool FixedExpenseEntryViewModel::refuseGoneCategory(const Ready& form) {
  if (!form.categoryId) return false;
  std::optional<std::vector<Category>> categories;
  // Reads directly instead of through `readCategories`, which would replace the filled form with
  // an error page.
  try {
    categories = loadCategories_();
  } catch (...) {
    // The write itself will meet the same ledger; the form stays as it is.
    entryWarn(QStringLiteral("Failed to read categories before a save: ") + errorText(std::current_exception()));
    return false;
  }
  if (listedCategory(form.categoryId, *categories)) return false;
  entryWarn(QStringLiteral("저장 거부: 삭제된 카테고리 ") + *form.categoryId);
  // `form` refers into the current state, so it is read for the last time here: the copy is
  // complete before `setState` replaces the original.
  setState(form.copyWith({.categoryId = std::optional<QString>(),
                          .categories = std::move(*categories),
                          .isSaving = false,
                          .errorMessage = std::optional<QString>(kChosenCategoryGone())}));
  return true;
}

void FixedExpenseEntryViewModel::change(const Changes& changes) {
  // Outside `Ready` there is no form to change, and the intent is dropped.
  const Ready* form = std::get_if<Ready>(&state());
  if (form) setState(form->copyWith(changes));
}

// Shows `Loading` first, which discards the form that was there; each failure below then ends in
// `Error`, not in a half-filled form.
void FixedExpenseEntryViewModel::loadForEdit(const QString& id) {
  setState(fe::Loading{});
  std::optional<std::vector<Category>> categories = readCategories();
  if (!categories) return;
  const Result<std::optional<FixedExpense>> loaded = service_->getFixedExpense(id);
  if (loaded.isFailure()) {
    setState(fe::Error{failureText(loaded.failureValue())});
    return;
  }
  // A successful read may still find no record, which is a different case from a failed read.
  if (!loaded.data()) {
    setState(fe::Error{QStringLiteral("Fixed expense not found")});
    return;
  }
  const FixedExpense& record = *loaded.data();
  Ready form;
  form.name = record.name;
  form.amount = record.amount;
  form.paymentDay = record.paymentDay;
  // If the record's category is gone, the form opens without a choice, and `canSave` stays false
  // until one is picked.
  form.categoryId = listedCategory(record.categoryId, *categories);
  form.memo = QString();
  form.categories = std::move(*categories);
  // This id is what lets `update` run; a blank form has none and can only be added.
  form.editingFixedExpenseId = id;
  form.originalFixedExpense = record;
  form.isExcludedFromBudget = record.isExcludedFromBudget;
  setState(std::move(form));
}

// Ends the saving mark and keeps everything typed, so the user can correct the form and try again.
void FixedExpenseEntryViewModel::failSave(const Ready& form, const QString& message) {
  setState(form.copyWith({.isSaving = false, .errorMessage = std::optional<QString>(message)}));
}

void FixedExpenseEntryViewModel::save() {
  const Ready* current = std::get_if<Ready>(&state());
  if (!current || !current->canSave()) return;
  if (refuseGoneCategory(*current)) return;
  // A copy, because `current` points into the state that the next line replaces. The rest of the
  // method works on `form` only.
  const Ready form = current->copyWith({.isSaving = true});
  setState(form);
  // The name is trimmed for the record alone; if the write fails, the form still shows it as
  // typed.
  const Result<FixedExpense> added = service_->addFixedExpense({.name = form.name.trimmed(),
                                                                .amount = form.amount,
                                                                .paymentDay = form.paymentDay,
                                                                .categoryId = form.categoryId,
                                                                .isExcludedFromBudget = form.isExcludedFromBudget});
  if (added.isFailure()) {
    entryWarn(QStringLiteral("저장 실패: ") + added.message());
    failSave(form, failureText(added.failureValue()));
    return;
  }
  entryLog(QStringLiteral("저장 성공: ") + added.data().id);
  setState(fe::Saved{added.data().id});
}

void FixedExpenseEntryViewModel::update() {
  const Ready* current = std::get_if<Ready>(&state());
  if (!current || !current->canSave() || !current->editingFixedExpenseId) return;
  if (refuseGoneCategory(*current)) return;
  const Ready form = current->copyWith({.isSaving = true});
  setState(form);
  // Only the presence of the loaded record is checked; the write below builds on the record read
  // again from the service.
  if (!form.originalFixedExpense) {
    failSave(form, QStringLiteral("Original data not found"));
    return;
  }
  // The form's fields go onto the record as it is stored now: a month stamp, a skipped month or a
  // pause written since the form was loaded stays.
  const QString id = *form.editingFixedExpenseId;
  const Result<std::optional<FixedExpense>> stored = service_->getFixedExpense(id);
  // `data()` is looked at only after a successful read, and both cases leave the form open with
  // their own message.
  if (stored.isFailure() || !stored.data()) {
    const QString message =
        stored.isFailure() ? failureText(stored.failureValue()) : QStringLiteral("Fixed expense not found");
    entryWarn(QStringLiteral("수정 실패: ") + message);
    failSave(form, message);
    return;
  }
  const FixedExpense updated = stored.data()->copyWith({.name = form.name.trimmed(),
                                                        .amount = form.amount,
                                                        .paymentDay = form.paymentDay,
                                                        .categoryId = form.categoryId,
                                                        .isExcludedFromBudget = form.isExcludedFromBudget});
  // The exclusion goes to the expenses the fixed expense registered in the same transaction.
  const bool exclusionChanged = updated.isExcludedFromBudget != stored.data()->isExcludedFromBudget;
  // The flag compares with the record just read, not with the one loaded into the form: if the
  // stored value has meanwhile become the form's value, nothing counts as changed. Without
  // `linked_` the result is an ordinary failure and takes the same path as a failed write.
  const Result<FixedExpense> written =
      linked_ ? linked_->updateFixedExpense(updated, exclusionChanged)
              : Result<FixedExpense>::failure(QStringLiteral("Fixed expense service is not available"));
  if (written.isFailure()) {
    entryWarn(QStringLiteral("수정 실패: ") + written.message());
    failSave(form, failureText(written.failureValue()));
    return;
  }
  entryLog(QStringLiteral("수정 성공: ") + id);
  setState(fe::Saved{id});
}

// Leaves the form's state alone: a failure is logged and handed back, and showing it is up to the
// caller.
Result<Unit> FixedExpenseEntryViewModel::deleteFixedExpense(const QString& id) {
  Result<Unit> deleted = service_->deleteFixedExpense(id);
  if (deleted.isFailure()) entryWarn(QStringLiteral("삭제 실패: ") + deleted.message());
  return deleted;
}

}  // namespace brumelo
