#pragma once
// The state of the category management screen: read with std::visit. While loaded, the add
// dialog is open while showAddDialog is set, the edit dialog while editingCategory is set and the
// delete dialog while deleteInfo is set; isProcessing is set while a count or a change runs.
#include <QString>
#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

#include "models/category.h"

namespace brumelo {

// The category chosen for deletion and its live expenses when the dialog opened.
struct CategoryDeleteInfo {
  Category category;
  int expenseCount = 0;

  bool operator==(const CategoryDeleteInfo&) const = default;
};

namespace category_management {

struct Loading {
  bool operator==(const Loading&) const = default;
};

// Fields left out are kept; for an optional field an inner nullopt clears it.
struct LoadedChanges {
  std::optional<std::vector<Category>> categories{};
  std::optional<bool> showAddDialog{};
  std::optional<std::optional<Category>> editingCategory{};
  std::optional<std::optional<CategoryDeleteInfo>> deleteInfo{};
  std::optional<bool> isProcessing{};
  std::optional<std::optional<QString>> errorMessage{};
  std::optional<std::optional<QString>> successMessage{};
};

struct Loaded {
  std::vector<Category> categories{};  // by sort order
  bool showAddDialog = false;
  std::optional<Category> editingCategory{};
  std::optional<CategoryDeleteInfo> deleteInfo{};
  bool isProcessing = false;
  std::optional<QString> errorMessage{};
  std::optional<QString> successMessage{};

  Loaded copyWith(const LoadedChanges& changes) const;

  // New lists in the order of `categories`.
  std::vector<Category> customCategories() const;
  std::vector<Category> defaultCategories() const;
  std::vector<Category> getMovableCategories(const QString& id) const;

  bool operator==(const Loaded&) const = default;
};

struct Error {
  QString message;
  bool operator==(const Error&) const = default;
};

}  // namespace category_management

using CategoryManagementUiState =
    std::variant<category_management::Loading, category_management::Loaded, category_management::Error>;

// "CategoryManagementUiState.error(message: …)", fields by name, absent values as "null".
QString toString(const CategoryManagementUiState& state);
size_t qHash(const CategoryManagementUiState& state, size_t seed = 0);

}  // namespace brumelo
