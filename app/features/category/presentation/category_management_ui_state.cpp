/*
 * Copies, filters, prints and hashes the states of the category management screen. The methods of
 * Loaded leave the object as it is and return new values, so a change of state means building
 * another one. toString and qHash visit the variant with one lambda for each alternative, so a new
 * alternative does not compile until both handle it. A new field of Loaded gives no such warning
 * and must be added by hand to copyWith, toString and qHash.
 */
#include "features/category/presentation/category_management_ui_state.h"

#include <QHashFunctions>

#include "core/overloaded.h"
#include "core/record_value.h"

namespace brumelo {

namespace category_management {

// An unset change keeps the old value: with isProcessing alone set, the copy differs in that field
// at most. The tests ask whether a change is present, not whether it is true, so a flag can also
// be set to false.
Loaded Loaded::copyWith(const LoadedChanges& c) const {
  Loaded copy = *this;
  if (c.categories) copy.categories = *c.categories;
  if (c.showAddDialog) copy.showAddDialog = *c.showAddDialog;
  if (c.editingCategory) copy.editingCategory = *c.editingCategory;
  if (c.deleteInfo) copy.deleteInfo = *c.deleteInfo;
  if (c.isProcessing) copy.isProcessing = *c.isProcessing;
  if (c.errorMessage) copy.errorMessage = *c.errorMessage;
  if (c.successMessage) copy.successMessage = *c.successMessage;
  return copy;
}

// Together with defaultCategories this splits the list in two: a category is in exactly one of
// them, in the order it has in `categories`.
std::vector<Category> Loaded::customCategories() const {
  std::vector<Category> out;
  for (const Category& c : categories) {
    if (!c.isDefault) out.push_back(c);
  }
  return out;
}

std::vector<Category> Loaded::defaultCategories() const {
  std::vector<Category> out;
  for (const Category& c : categories) {
    if (c.isDefault) out.push_back(c);
  }
  return out;
}

// Default categories stay in, since expenses may move to them. An id that is not in the list
// returns the whole list.
std::vector<Category> Loaded::getMovableCategories(const QString& id) const {
  std::vector<Category> out;
  for (const Category& c : categories) {
    if (c.id != id) out.push_back(c);
  }
  return out;
}

}  // namespace category_management

namespace {

// Writes "null" for no info, the same word toString uses for a missing editingCategory.
QString deleteInfoText(const std::optional<CategoryDeleteInfo>& info) {
  if (!info) return QStringLiteral("null");
  return QStringLiteral("CategoryDeleteInfo(category: ") + info->category.toString() +
         QStringLiteral(", expenseCount: ") + record::text(info->expenseCount) + u')';
}

}  // namespace

QString toString(const CategoryManagementUiState& state) {
  using namespace category_management;
  using record::text;
  return std::visit(
      overloaded{
          [](const Loading&) { return QStringLiteral("CategoryManagementUiState.loading()"); },
          [](const Loaded& s) {
            return QStringLiteral("CategoryManagementUiState.loaded(categories: ") +
                   record::listText(s.categories, [](const Category& c) { return c.toString(); }) +
                   QStringLiteral(", showAddDialog: ") + text(s.showAddDialog) + QStringLiteral(", editingCategory: ") +
                   (s.editingCategory ? s.editingCategory->toString() : QStringLiteral("null")) +
                   QStringLiteral(", deleteInfo: ") + deleteInfoText(s.deleteInfo) +
                   QStringLiteral(", isProcessing: ") + text(s.isProcessing) + QStringLiteral(", errorMessage: ") +
                   text(s.errorMessage) + QStringLiteral(", successMessage: ") + text(s.successMessage) + u')';
          },
          [](const Error& s) { return QStringLiteral("CategoryManagementUiState.error(message: ") + s.message + u')'; },
      },
      state);
}

size_t qHash(const CategoryManagementUiState& state, size_t seed) {
  using namespace category_management;
  QtPrivate::QHashCombine combine;
  // Mixing in the alternative's index first separates states of different kinds. For Loading it is
  // the whole hash besides the seed.
  seed = combine(seed, state.index());
  return std::visit(overloaded{
                        [seed](const Loading&) { return seed; },
                        [&](const Loaded& s) {
                          // Each step feeds its result into the next, so the fields must keep one
                          // fixed order for equal states to hash alike.
                          size_t h = record::listHash(s.categories, seed);
                          h = combine(h, s.showAddDialog);
                          h = record::optionalHash(s.editingCategory, h);
                          // Whether there is an info is hashed before its content, so a missing
                          // one also leaves its mark on the result.
                          h = combine(h, s.deleteInfo.has_value());
                          if (s.deleteInfo) {
                            h = combine(h, s.deleteInfo->category);
                            h = combine(h, s.deleteInfo->expenseCount);
                          }
                          h = combine(h, s.isProcessing);
                          h = record::optionalHash(s.errorMessage, h);
                          return record::optionalHash(s.successMessage, h);
                        },
                        [&](const Error& s) { return combine(seed, s.message); },
                    },
                    state);
}

}  // namespace brumelo
