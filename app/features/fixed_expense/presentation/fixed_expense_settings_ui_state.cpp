/*
 * Copies, prints and hashes the settings screen's state by hand, one field after another. Printing
 * and hashing go through std::visit with a handler for each alternative, so a new alternative does
 * not compile until both handle it. Equality is defaulted in the header and takes in a new field
 * of Loaded by itself, while the copy, the text and the hash here have to be extended along with
 * it.
 */
#include "features/fixed_expense/presentation/fixed_expense_settings_ui_state.h"

#include <QHashFunctions>

#include "core/overloaded.h"
#include "core/record_value.h"

namespace brumelo {

namespace fixed_expense_settings {

// Starts from a full copy and overwrites the fields whose outer optional holds something. With
// successMessage "deleted", passing std::optional<QString>() fills the outer optional with an
// empty inner one, so the message is cleared; passing std::nullopt leaves the outer one empty, and
// "deleted" stays.
Loaded Loaded::copyWith(const LoadedChanges& c) const {
  Loaded copy = *this;
  if (c.fixedExpenses) copy.fixedExpenses = *c.fixedExpenses;
  if (c.totalAmount) copy.totalAmount = *c.totalAmount;
  if (c.categories) copy.categories = *c.categories;
  if (c.newName) copy.newName = *c.newName;
  if (c.newAmount) copy.newAmount = *c.newAmount;
  if (c.newPaymentDay) copy.newPaymentDay = *c.newPaymentDay;
  if (c.newCategoryId) copy.newCategoryId = *c.newCategoryId;
  if (c.editingExpenseId) copy.editingExpenseId = *c.editingExpenseId;
  if (c.isSaving) copy.isSaving = *c.isSaving;
  if (c.successMessage) copy.successMessage = *c.successMessage;
  return copy;
}

}  // namespace fixed_expense_settings

QString toString(const FixedExpenseSettingsUiState& state) {
  using namespace fixed_expense_settings;
  using record::text;
  return std::visit(
      overloaded{
          [](const Loading&) { return QStringLiteral("FixedExpenseSettingsUiState.loading()"); },
          [](const Loaded& s) {
            return QStringLiteral("FixedExpenseSettingsUiState.loaded(fixedExpenses: ") +
                   record::listText(s.fixedExpenses, [](const FixedExpense& f) { return f.toString(); }) +
                   QStringLiteral(", totalAmount: ") + text(s.totalAmount) + QStringLiteral(", categories: ") +
                   record::listText(s.categories, [](const Category& c) { return c.toString(); }) +
                   QStringLiteral(", newName: ") + s.newName + QStringLiteral(", newAmount: ") + text(s.newAmount) +
                   QStringLiteral(", newPaymentDay: ") + text(s.newPaymentDay) + QStringLiteral(", newCategoryId: ") +
                   text(s.newCategoryId) + QStringLiteral(", editingExpenseId: ") + text(s.editingExpenseId) +
                   QStringLiteral(", isSaving: ") + text(s.isSaving) + QStringLiteral(", successMessage: ") +
                   text(s.successMessage) + u')';
          },
          [](const Error& s) {
            return QStringLiteral("FixedExpenseSettingsUiState.error(message: ") + s.message + u')';
          },
      },
      state);
}

size_t qHash(const FixedExpenseSettingsUiState& state, size_t seed) {
  using namespace fixed_expense_settings;
  QtPrivate::QHashCombine combine;
  // The alternative's index goes in first: 0 for Loading, 1 for Loaded, 2 for Error. Loading has
  // no fields, so this is its whole hash.
  seed = combine(seed, state.index());
  return std::visit(overloaded{
                        [seed](const Loading&) { return seed; },
                        [&](const Loaded& s) {
                          // Each result seeds the next step, so the order of the fields is part of
                          // the hash.
                          size_t h = record::listHash(s.fixedExpenses, seed);
                          h = combine(h, s.totalAmount);
                          h = record::listHash(s.categories, h);
                          h = combine(h, s.newName);
                          h = combine(h, s.newAmount);
                          h = combine(h, s.newPaymentDay);
                          h = record::optionalHash(s.newCategoryId, h);
                          h = record::optionalHash(s.editingExpenseId, h);
                          h = combine(h, s.isSaving);
                          return record::optionalHash(s.successMessage, h);
                        },
                        [&](const Error& s) { return combine(seed, s.message); },
                    },
                    state);
}

}  // namespace brumelo
