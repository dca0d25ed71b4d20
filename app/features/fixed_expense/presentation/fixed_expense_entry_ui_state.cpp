/*
 * Gives the entry form's state its copying, its save rule, its debug text and its hash. A `Ready`
 * is never edited in place here: `copyWith` lays a set of changes over a copy. The text and the
 * hash both visit the variant with one handler per alternative, so a new alternative does not
 * compile until both handle it.
 */
#include "features/fixed_expense/presentation/fixed_expense_entry_ui_state.h"

#include <QHashFunctions>

#include "core/overloaded.h"
#include "core/record_value.h"

namespace brumelo {

namespace fixed_expense_entry {

// Each outer optional says whether a field changes at all, and the inner value is what it becomes.
// For `categoryId`, `std::optional<QString>()` is an engaged outer holding an empty inner and
// clears the choice, while a plain `std::nullopt` empties the outer and keeps the old choice. A
// field added to `ReadyChanges` needs its line here, or changes to it are dropped silently.
Ready Ready::copyWith(const ReadyChanges& c) const {
  Ready copy = *this;
  if (c.name) copy.name = *c.name;
  if (c.amount) copy.amount = *c.amount;
  if (c.paymentDay) copy.paymentDay = *c.paymentDay;
  if (c.categoryId) copy.categoryId = *c.categoryId;
  if (c.memo) copy.memo = *c.memo;
  if (c.categories) copy.categories = *c.categories;
  if (c.isSaving) copy.isSaving = *c.isSaving;
  if (c.errorMessage) copy.errorMessage = *c.errorMessage;
  if (c.editingFixedExpenseId) copy.editingFixedExpenseId = *c.editingFixedExpenseId;
  if (c.originalFixedExpense) copy.originalFixedExpense = *c.originalFixedExpense;
  if (c.isExcludedFromBudget) copy.isExcludedFromBudget = *c.isExcludedFromBudget;
  return copy;
}

// The name is trimmed only for the test: three spaces count as blank, and " Rent " passes and
// stays as typed. Whether the category still exists is not known here; the view model checks that
// before it writes.
bool Ready::canSave() const { return !name.trimmed().isEmpty() && amount > 0 && categoryId.has_value(); }

}  // namespace fixed_expense_entry

QString toString(const FixedExpenseEntryUiState& state) {
  using namespace fixed_expense_entry;
  using record::text;
  return std::visit(
      overloaded{
          [](const Loading&) { return QStringLiteral("FixedExpenseEntryUiState.loading()"); },
          [](const Ready& s) {
            return QStringLiteral("FixedExpenseEntryUiState.ready(name: ") + s.name + QStringLiteral(", amount: ") +
                   text(s.amount) + QStringLiteral(", paymentDay: ") + text(s.paymentDay) +
                   QStringLiteral(", categoryId: ") + text(s.categoryId) + QStringLiteral(", memo: ") + text(s.memo) +
                   QStringLiteral(", categories: ") +
                   record::listText(s.categories, [](const Category& c) { return c.toString(); }) +
                   QStringLiteral(", isSaving: ") + text(s.isSaving) + QStringLiteral(", errorMessage: ") +
                   text(s.errorMessage) + QStringLiteral(", editingFixedExpenseId: ") + text(s.editingFixedExpenseId) +
                   QStringLiteral(", originalFixedExpense: ") +
                   (s.originalFixedExpense ? s.originalFixedExpense->toString() : QStringLiteral("null")) +
                   QStringLiteral(", isExcludedFromBudget: ") + text(s.isExcludedFromBudget) + u')';
          },
          [](const Saved& s) {
            return QStringLiteral("FixedExpenseEntryUiState.saved(savedFixedExpenseId: ") + s.savedFixedExpenseId +
                   u')';
          },
          [](const Error& s) { return QStringLiteral("FixedExpenseEntryUiState.error(message: ") + s.message + u')'; },
      },
      state);
}

size_t qHash(const FixedExpenseEntryUiState& state, size_t seed) {
  using namespace fixed_expense_entry;
  QtPrivate::QHashCombine combine;
  // The alternative's index goes in first, so `Saved` and `Error` holding the same string start
  // from different seeds (index 2 and 3).
  seed = combine(seed, state.index());
  return std::visit(overloaded{
                        [seed](const Loading&) { return seed; },
                        [&](const Ready& s) {
                          // Each step feeds the previous hash into the next, so the order of the
                          // fields matters. Only fields that `operator==` compares may go in,
                          // otherwise equal states could hash differently; leaving one out would
                          // merely cause more collisions.
                          size_t h = combine(seed, s.name);
                          h = combine(h, s.amount);
                          h = combine(h, s.paymentDay);
                          h = record::optionalHash(s.categoryId, h);
                          h = record::optionalHash(s.memo, h);
                          h = record::listHash(s.categories, h);
                          h = combine(h, s.isSaving);
                          h = record::optionalHash(s.errorMessage, h);
                          h = record::optionalHash(s.editingFixedExpenseId, h);
                          h = record::optionalHash(s.originalFixedExpense, h);
                          return combine(h, s.isExcludedFromBudget);
                        },
                        [&](const Saved& s) { return combine(seed, s.savedFixedExpenseId); },
                        [&](const Error& s) { return combine(seed, s.message); },
                    },
                    state);
}

}  // namespace brumelo
