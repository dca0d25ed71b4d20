/*
 * Gives the form state its copy, text and hash operations. copyWith makes the next form out of the
 * current one: it copies the whole Ready and overwrites the fields named in the change set,
 * leaving the source untouched. toString and qHash visit whichever alternative the variant holds
 * and go through its fields in turn. These field lists have to stay in step with the struct, so a
 * field added to Ready needs a line in copyWith, toString and qHash.
 */
#include "features/expense_entry/presentation/expense_entry_ui_state.h"

#include <QHashFunctions>

#include "core/overloaded.h"
#include "core/record_value.h"

namespace brumelo {
namespace {

// T is the field's own type, so for an optional field the change is an optional inside an
// optional. With installmentMonths at 3, an empty outer optional keeps the 3, while one that holds
// std::optional<int>() assigns it and clears the field.
template <class T>
void apply(T& field, const std::optional<T>& change) {
  if (change) field = *change;
}

// Each item's hash seeds the next, so the order of the items counts, as it does when two lists are
// compared.
size_t itemsHash(const std::vector<PurchaseItem>& items, size_t seed) {
  QtPrivate::QHashCombine combine;
  // The length is a step of its own, so an empty list still mixes in its 0.
  seed = combine(seed, qsizetype(items.size()));
  for (const PurchaseItem& i : items) seed = qHashMulti(seed, i.name, i.quantity, i.unitPrice, i.totalPrice);
  return seed;
}

QString inputSourceField(const std::optional<ExpenseInputSource>& source) {
  return source ? inputSourceText(*source) : QStringLiteral("null");
}

}  // namespace

// Searches the list on each call. The pointer goes stale once this Ready is destroyed or its list
// changes, so use it before the next state change and do not take it from a temporary copy.
const Category* ExpenseEntryUiState::Ready::selectedCategory() const {
  for (const Category& c : categories) {
    if (c.id == categoryId) return &c;
  }
  // Reached when nothing is chosen yet, or when the chosen id is not in the list.
  return nullptr;
}

// A field without an apply line here would silently keep its old value. Rules between fields are
// left to the caller: setting registerAsFixedExpense does not clear installmentMonths unless the
// change set names both.
ExpenseEntryUiState::Ready ExpenseEntryUiState::Ready::copyWith(const ReadyChanges& c) const {
  Ready copy = *this;
  apply(copy.amount, c.amount);
  apply(copy.store, c.store);
  apply(copy.categoryId, c.categoryId);
  apply(copy.date, c.date);
  apply(copy.memo, c.memo);
  apply(copy.categories, c.categories);
  apply(copy.items, c.items);
  apply(copy.isSaving, c.isSaving);
  apply(copy.errorMessage, c.errorMessage);
  apply(copy.editingExpenseId, c.editingExpenseId);
  apply(copy.originalExpense, c.originalExpense);
  apply(copy.registerAsFixedExpense, c.registerAsFixedExpense);
  apply(copy.savedDateBeforeFixedExpense, c.savedDateBeforeFixedExpense);
  apply(copy.installmentMonths, c.installmentMonths);
  apply(copy.installmentGroupId, c.installmentGroupId);
  apply(copy.installmentCurrent, c.installmentCurrent);
  apply(copy.isEarlyPayoff, c.isEarlyPayoff);
  apply(copy.isFixedExpense, c.isFixedExpense);
  apply(copy.fixedExpenseId, c.fixedExpenseId);
  apply(copy.originalIsFixedExpense, c.originalIsFixedExpense);
  apply(copy.showUnlinkFixedExpenseWarning, c.showUnlinkFixedExpenseWarning);
  apply(copy.showInstallmentScopeDialog, c.showInstallmentScopeDialog);
  apply(copy.inputSource, c.inputSource);
  apply(copy.aiSuggestedCategoryId, c.aiSuggestedCategoryId);
  apply(copy.isExcludedFromBudget, c.isExcludedFromBudget);
  apply(copy.showBudgetExclusionDialog, c.showBudgetExclusionDialog);
  apply(copy.pendingBudgetExclusionValue, c.pendingBudgetExclusionValue);
  return copy;
}

QString ExpenseEntryUiState::toString() const {
  using record::text;
  // std::visit needs a handler for each alternative, so a new kind of state does not compile until
  // it has a text here.
  return std::visit(
      overloaded{
          [](const Loading&) { return QStringLiteral("ExpenseEntryUiState.loading()"); },
          [](const Ready& r) {
            return QStringLiteral("ExpenseEntryUiState.ready(amount: ") + text(r.amount) + QStringLiteral(", store: ") +
                   r.store + QStringLiteral(", categoryId: ") + r.categoryId + QStringLiteral(", date: ") +
                   text(r.date) + QStringLiteral(", memo: ") + r.memo + QStringLiteral(", categories: ") +
                   record::listText(r.categories, [](const Category& c) { return c.toString(); }) +
                   QStringLiteral(", items: ") +
                   record::listText(r.items, [](const PurchaseItem& i) { return i.toString(); }) +
                   QStringLiteral(", isSaving: ") + text(r.isSaving) + QStringLiteral(", errorMessage: ") +
                   text(r.errorMessage) + QStringLiteral(", editingExpenseId: ") + text(r.editingExpenseId) +
                   // The expense record has no text form of its own.
                   QStringLiteral(", originalExpense: ") +
                   (r.originalExpense ? expenseRecordText(*r.originalExpense) : QStringLiteral("null")) +
                   QStringLiteral(", registerAsFixedExpense: ") + text(r.registerAsFixedExpense) +
                   QStringLiteral(", savedDateBeforeFixedExpense: ") + text(r.savedDateBeforeFixedExpense) +
                   QStringLiteral(", installmentMonths: ") + text(r.installmentMonths) +
                   QStringLiteral(", installmentGroupId: ") + text(r.installmentGroupId) +
                   QStringLiteral(", installmentCurrent: ") + text(r.installmentCurrent) +
                   QStringLiteral(", isEarlyPayoff: ") + text(r.isEarlyPayoff) + QStringLiteral(", isFixedExpense: ") +
                   text(r.isFixedExpense) + QStringLiteral(", fixedExpenseId: ") + text(r.fixedExpenseId) +
                   QStringLiteral(", originalIsFixedExpense: ") + text(r.originalIsFixedExpense) +
                   QStringLiteral(", showUnlinkFixedExpenseWarning: ") + text(r.showUnlinkFixedExpenseWarning) +
                   QStringLiteral(", showInstallmentScopeDialog: ") + text(r.showInstallmentScopeDialog) +
                   QStringLiteral(", inputSource: ") + inputSourceField(r.inputSource) +
                   QStringLiteral(", aiSuggestedCategoryId: ") + text(r.aiSuggestedCategoryId) +
                   QStringLiteral(", isExcludedFromBudget: ") + text(r.isExcludedFromBudget) +
                   QStringLiteral(", showBudgetExclusionDialog: ") + text(r.showBudgetExclusionDialog) +
                   QStringLiteral(", pendingBudgetExclusionValue: ") + text(r.pendingBudgetExclusionValue) + u')';
          },
          [](const Saved& s) {
            // An absent failureMessage is left out of the text altogether, while an absent
            // fixedExpenseChange is printed as null.
            return QStringLiteral("ExpenseEntryUiState.saved(savedExpenseId: ") + text(s.savedExpenseId) +
                   QStringLiteral(", savedDate: ") + text(s.savedDate) + QStringLiteral(", fixedExpenseChange: ") +
                   (s.fixedExpenseChange ? s.fixedExpenseChange->toString() : QStringLiteral("null")) +
                   (s.failureMessage ? QStringLiteral(", failureMessage: ") + *s.failureMessage : QString()) + u')';
          },
          [](const Error& e) { return QStringLiteral("ExpenseEntryUiState.error(message: ") + e.message + u')'; },
      },
      value_);
}

// Equal states must hash alike, so the hash may draw only on what operator== compares. Leaving a
// field out would merely cost collisions; mixing in something the comparison ignores would break
// lookups.
size_t qHash(const ExpenseEntryUiState& state, size_t seed) {
  using record::optionalHash;
  QtPrivate::QHashCombine combine;
  // The position in the variant goes in first (Loading 0, Ready 1, Saved 2, Error 3), so the
  // alternatives start from different seeds. For Loading, which has no fields, this is the whole
  // hash.
  seed = combine(seed, state.value().index());
  return std::visit(
      overloaded{
          [seed](const ExpenseEntryUiState::Loading&) { return seed; },
          [&](const ExpenseEntryUiState::Ready& r) {
            size_t h = qHashMulti(seed, r.amount, r.store, r.categoryId, r.date, r.memo);
            h = record::listHash(r.categories, h);
            h = itemsHash(r.items, h);
            h = combine(h, r.isSaving);
            h = optionalHash(r.errorMessage, h);
            h = optionalHash(r.editingExpenseId, h);
            // Presence is hashed as a step of its own, and the content follows only if there is
            // one, since an empty optional must not be dereferenced.
            h = combine(h, r.originalExpense.has_value());
            if (r.originalExpense) h = expenseHash(*r.originalExpense, h);
            h = combine(h, r.registerAsFixedExpense);
            h = optionalHash(r.savedDateBeforeFixedExpense, h);
            h = optionalHash(r.installmentMonths, h);
            h = optionalHash(r.installmentGroupId, h);
            h = optionalHash(r.installmentCurrent, h);
            h = qHashMulti(h, r.isEarlyPayoff, r.isFixedExpense);
            h = optionalHash(r.fixedExpenseId, h);
            h = qHashMulti(h, r.originalIsFixedExpense, r.showUnlinkFixedExpenseWarning, r.showInstallmentScopeDialog);
            // Absence counts as 0 and a source as its value plus one, so a source whose value is 0
            // gives 1 and is not taken for none.
            h = combine(h, r.inputSource ? int(*r.inputSource) + 1 : 0);
            h = optionalHash(r.aiSuggestedCategoryId, h);
            return qHashMulti(h, r.isExcludedFromBudget, r.showBudgetExclusionDialog, r.pendingBudgetExclusionValue);
          },
          [&](const ExpenseEntryUiState::Saved& s) {
            size_t h = qHashMulti(seed, s.savedExpenseId, s.savedDate);
            h = optionalHash(s.failureMessage, h);
            // The same two steps as for originalExpense: presence first, then the content if there
            // is any.
            h = combine(h, s.fixedExpenseChange.has_value());
            return s.fixedExpenseChange ? qHash(*s.fixedExpenseChange, h) : h;
          },
          [&](const ExpenseEntryUiState::Error& e) { return combine(seed, e.message); },
      },
      state.value());
}

}  // namespace brumelo
