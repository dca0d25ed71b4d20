#pragma once
// The state of the fixed-expense entry form: read with std::visit, one handler per member.
#include <QString>
#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

#include "models/category.h"
#include "models/fixed_expense.h"

namespace brumelo {

namespace fixed_expense_entry {

struct Loading {
  bool operator==(const Loading&) const = default;
};

// Fields left out are kept; for optional fields an inner nullopt clears the field.
struct ReadyChanges {
  std::optional<QString> name{};
  std::optional<qint64> amount{};
  std::optional<int> paymentDay{};
  std::optional<std::optional<QString>> categoryId{};
  std::optional<std::optional<QString>> memo{};
  std::optional<std::vector<Category>> categories{};
  std::optional<bool> isSaving{};
  std::optional<std::optional<QString>> errorMessage{};
  std::optional<std::optional<QString>> editingFixedExpenseId{};
  std::optional<std::optional<FixedExpense>> originalFixedExpense{};
  std::optional<bool> isExcludedFromBudget{};
};

struct Ready {
  QString name;
  qint64 amount = 0;
  int paymentDay = 1;
  std::optional<QString> categoryId;
  // Part of the form only: the fixed-expense record has no memo.
  std::optional<QString> memo;
  std::vector<Category> categories;
  bool isSaving = false;
  std::optional<QString> errorMessage;
  std::optional<QString> editingFixedExpenseId;      // set while editing
  std::optional<FixedExpense> originalFixedExpense;  // the record as loaded for editing
  bool isExcludedFromBudget = false;

  Ready copyWith(const ReadyChanges& changes) const;
  // A name that is not blank, an amount above 0 and a category: what the save button needs.
  bool canSave() const;
  bool operator==(const Ready&) const = default;
};

struct Saved {
  QString savedFixedExpenseId;
  bool operator==(const Saved&) const = default;
};

struct Error {
  QString message;
  bool operator==(const Error&) const = default;
};

}  // namespace fixed_expense_entry

using FixedExpenseEntryUiState = std::variant<fixed_expense_entry::Loading, fixed_expense_entry::Ready,
                                              fixed_expense_entry::Saved, fixed_expense_entry::Error>;

// "FixedExpenseEntryUiState.saved(savedFixedExpenseId: fx-1)", absent values as "null".
QString toString(const FixedExpenseEntryUiState& state);
// The member and all its fields, the categories in order.
size_t qHash(const FixedExpenseEntryUiState& state, size_t seed = 0);

}  // namespace brumelo
