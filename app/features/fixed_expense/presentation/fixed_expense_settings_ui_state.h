#pragma once
// The state of the fixed-expense settings screen: read with std::visit, one handler per member
// (a generic handler serves as the fallback for the members without one).
#include <QString>
#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

#include "models/category.h"
#include "models/fixed_expense.h"

namespace brumelo {

namespace fixed_expense_settings {

struct Loading {
  bool operator==(const Loading&) const = default;
};

// Fields left out are kept; for optional fields an inner nullopt clears the field.
struct LoadedChanges {
  std::optional<std::vector<FixedExpense>> fixedExpenses{};
  std::optional<qint64> totalAmount{};
  std::optional<std::vector<Category>> categories{};
  std::optional<QString> newName{};
  std::optional<qint64> newAmount{};
  std::optional<int> newPaymentDay{};
  std::optional<std::optional<QString>> newCategoryId{};
  std::optional<std::optional<QString>> editingExpenseId{};
  std::optional<bool> isSaving{};
  std::optional<std::optional<QString>> successMessage{};
};

struct Loaded {
  std::vector<FixedExpense> fixedExpenses;  // newest created first
  qint64 totalAmount = 0;
  std::vector<Category> categories;
  // The six input fields below keep these values: the screen edits in the entry form instead.
  QString newName;
  qint64 newAmount = 0;
  int newPaymentDay = 1;
  std::optional<QString> newCategoryId;
  std::optional<QString> editingExpenseId;
  bool isSaving = false;
  std::optional<QString> successMessage;

  Loaded copyWith(const LoadedChanges& changes) const;
  bool operator==(const Loaded&) const = default;
};

struct Error {
  QString message;
  bool operator==(const Error&) const = default;
};

}  // namespace fixed_expense_settings

using FixedExpenseSettingsUiState =
    std::variant<fixed_expense_settings::Loading, fixed_expense_settings::Loaded, fixed_expense_settings::Error>;

// "FixedExpenseSettingsUiState.error(message: …)", lists in brackets, absent values as "null".
QString toString(const FixedExpenseSettingsUiState& state);
// The member and all its fields, the lists in order.
size_t qHash(const FixedExpenseSettingsUiState& state, size_t seed = 0);

}  // namespace brumelo
