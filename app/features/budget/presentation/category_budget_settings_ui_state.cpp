/*
 * Copies, prints and hashes the screen's state. The printing and the hashing go through std::visit
 * with one lambda per member of the variant, so a new member does not compile until both handle
 * it. None of the functions changes the state it is called on.
 */
#include "features/budget/presentation/category_budget_settings_ui_state.h"

#include <QHashFunctions>

#include "core/overloaded.h"
#include "core/record_value.h"

namespace brumelo {

// Only the optionals that are set replace a field: `{.isSaving = true}` keeps the categories and
// the form as they are. A set optional holding an empty text still overwrites, which is how the
// form is cleared.
CategoryBudgetSettingsUiState::Loaded CategoryBudgetSettingsUiState::Loaded::copyWith(const LoadedChanges& c) const {
  Loaded copy = *this;
  if (c.categories) copy.categories = *c.categories;
  if (c.newCategoryName) copy.newCategoryName = *c.newCategoryName;
  if (c.newCategoryEmoji) copy.newCategoryEmoji = *c.newCategoryEmoji;
  if (c.isSaving) copy.isSaving = *c.isSaving;
  return copy;
}

QString CategoryBudgetSettingsUiState::toString() const {
  return std::visit(
      overloaded{
          [](const Loading&) { return QStringLiteral("CategoryBudgetSettingsUiState.loading()"); },
          [](const Loaded& l) {
            return QStringLiteral("CategoryBudgetSettingsUiState.loaded(categories: ") +
                   record::listText(l.categories, [](const CategoryBudgetItem& i) { return i.toString(); }) +
                   QStringLiteral(", newCategoryName: ") + l.newCategoryName + QStringLiteral(", newCategoryEmoji: ") +
                   l.newCategoryEmoji + QStringLiteral(", isSaving: ") + record::text(l.isSaving) + u')';
          },
          [](const Error& e) {
            return QStringLiteral("CategoryBudgetSettingsUiState.error(message: ") + e.message + u')';
          },
      },
      value_);
}

size_t qHash(const CategoryBudgetSettingsUiState& state, size_t seed) {
  using S = CategoryBudgetSettingsUiState;
  QtPrivate::QHashCombine combine;
  // The member's index goes in first (Loading 0, Loaded 1, Error 2), so Loading, which has no
  // fields, still gets a hash of its own kind.
  seed = combine(seed, state.value().index());
  return std::visit(overloaded{
                        [seed](const S::Loading&) { return seed; },
                        [&](const S::Loaded& l) {
                          // The running hash seeds the list's hash, and the fields follow in the
                          // order operator== compares them; equal states must end in equal hashes.
                          size_t h = record::listHash(l.categories, seed);
                          h = combine(h, l.newCategoryName);
                          h = combine(h, l.newCategoryEmoji);
                          return combine(h, l.isSaving);
                        },
                        [&](const S::Error& e) { return combine(seed, e.message); },
                    },
                    state.value());
}

}  // namespace brumelo
