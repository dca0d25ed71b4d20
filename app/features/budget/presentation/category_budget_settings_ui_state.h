#pragma once
// The state of the category budget settings screen: loading, the categories with the new-category
// form, or an error.
#include <QString>
#include <cstddef>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "features/budget/presentation/category_budget_item.h"

namespace brumelo {

class CategoryBudgetSettingsUiState {
 public:
  struct Loading {
    bool operator==(const Loading&) const = default;
  };
  // Fields left out are kept.
  struct LoadedChanges {
    std::optional<std::vector<CategoryBudgetItem>> categories{};
    std::optional<QString> newCategoryName{};
    std::optional<QString> newCategoryEmoji{};
    std::optional<bool> isSaving{};
  };
  struct Loaded {
    std::vector<CategoryBudgetItem> categories;
    QString newCategoryName;
    QString newCategoryEmoji;
    bool isSaving = false;

    Loaded copyWith(const LoadedChanges& changes) const;
    bool operator==(const Loaded&) const = default;
  };
  struct Error {
    QString message;
    bool operator==(const Error&) const = default;
  };

  CategoryBudgetSettingsUiState(Loading value) : value_(value) {}            // NOLINT: implicit by design
  CategoryBudgetSettingsUiState(Loaded value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  CategoryBudgetSettingsUiState(Error value) : value_(std::move(value)) {}   // NOLINT: implicit by design

  static CategoryBudgetSettingsUiState loading() { return Loading{}; }
  static CategoryBudgetSettingsUiState loaded(Loaded fields) { return fields; }
  static CategoryBudgetSettingsUiState error(QString message) { return Error{std::move(message)}; }

  template <class T>
  const T* as() const {
    return std::get_if<T>(&value_);
  }
  const std::variant<Loading, Loaded, Error>& value() const { return value_; }

  // Calls the callback of the member at hand with that member's fields in their order.
  template <class OnLoading, class OnLoaded, class OnError>
  decltype(auto) when(OnLoading&& onLoading, OnLoaded&& onLoaded, OnError&& onError) const {
    if (const Loaded* l = as<Loaded>()) {
      return std::forward<OnLoaded>(onLoaded)(l->categories, l->newCategoryName, l->newCategoryEmoji, l->isSaving);
    }
    if (const Error* e = as<Error>()) return std::forward<OnError>(onError)(e->message);
    return std::forward<OnLoading>(onLoading)();
  }

  // "CategoryBudgetSettingsUiState.loaded(categories: [CategoryBudgetItem(…)], newCategoryName: …)", …
  QString toString() const;
  bool operator==(const CategoryBudgetSettingsUiState&) const = default;

 private:
  std::variant<Loading, Loaded, Error> value_;
};

// The member and all its fields, the categories in order.
size_t qHash(const CategoryBudgetSettingsUiState& state, size_t seed = 0);

}  // namespace brumelo
