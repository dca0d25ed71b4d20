/*
 * Defines the requests as plain values that can be compared and gathers them in one variant, so a
 * receiver can take any of them through a single type and branch on which it holds. Requests
 * without fields say everything by their type, and two of the same type are equal. A new request
 * has to be added to the variant as well, or it cannot be sent as an ExpenseEntryIntent.
 */
#pragma once
// What the entry screen asks of its view model, one struct per request.
#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "models/expense.h"
#include "models/purchase_item.h"

namespace brumelo {
namespace expense_entry {

// Whole currency units: amountFromText turns "12.50" into 12, and text without digits into 0.
struct UpdateAmount {
  qint64 amount = 0;
  bool operator==(const UpdateAmount&) const = default;
};
struct UpdateStore {
  QString store;
  bool operator==(const UpdateStore&) const = default;
};
struct SelectCategory {
  QString categoryId;
  bool operator==(const SelectCategory&) const = default;
};
struct SelectDate {
  QDateTime date;
  bool operator==(const SelectDate&) const = default;
};
struct UpdateMemo {
  QString memo;
  bool operator==(const UpdateMemo&) const = default;
};
struct SetPurchaseItems {
  std::vector<PurchaseItem> items;
  bool operator==(const SetPurchaseItems&) const = default;
};
// The installment picker offers 0 for a lump sum and 2 to 12 for a series.
struct SelectInstallment {
  int months = 0;
  bool operator==(const SelectInstallment&) const = default;
};
struct ClearInstallment {
  bool operator==(const ClearInstallment&) const = default;
};
// Carries the wanted state, not a flip, so sending the same request twice asks for the same
// result.
struct ToggleRegisterAsFixedExpense {
  bool value = false;
  bool operator==(const ToggleRegisterAsFixedExpense&) const = default;
};
struct ConfirmUnlinkFixedExpense {
  bool operator==(const ConfirmUnlinkFixedExpense&) const = default;
};
struct DismissUnlinkWarning {
  bool operator==(const DismissUnlinkWarning&) const = default;
};
struct ToggleExcludedFromBudget {
  bool value = false;
  bool operator==(const ToggleExcludedFromBudget&) const = default;
};
// Holds no value, so the receiver has to remember which setting is waiting for the answer.
struct ConfirmBudgetExclusionChange {
  bool operator==(const ConfirmBudgetExclusionChange&) const = default;
};
struct DismissBudgetExclusionDialog {
  bool operator==(const DismissBudgetExclusionDialog&) const = default;
};
// No suggestion and an empty suggested id are different values, and the comparison keeps them
// apart.
struct SetInputSource {
  ExpenseInputSource source = ExpenseInputSource::scan;
  std::optional<QString> aiSuggestedCategoryId;
  bool operator==(const SetInputSource&) const = default;
};
struct LoadExpenseForEdit {
  qint64 expenseId = 0;
  bool operator==(const LoadExpenseForEdit&) const = default;
};
struct SaveExpense {
  bool operator==(const SaveExpense&) const = default;
};
// Carries no id, unlike LoadExpenseForEdit, so the receiver must already know which expense is
// meant.
struct UpdateExpense {
  bool operator==(const UpdateExpense&) const = default;
};

}  // namespace expense_entry

using ExpenseEntryIntent =
    std::variant<expense_entry::UpdateAmount, expense_entry::UpdateStore, expense_entry::SelectCategory,
                 expense_entry::SelectDate, expense_entry::UpdateMemo, expense_entry::SetPurchaseItems,
                 expense_entry::SelectInstallment, expense_entry::ClearInstallment,
                 expense_entry::ToggleRegisterAsFixedExpense, expense_entry::ConfirmUnlinkFixedExpense,
                 expense_entry::DismissUnlinkWarning, expense_entry::ToggleExcludedFromBudget,
                 expense_entry::ConfirmBudgetExclusionChange, expense_entry::DismissBudgetExclusionDialog,
                 expense_entry::SetInputSource, expense_entry::LoadExpenseForEdit, expense_entry::SaveExpense,
                 expense_entry::UpdateExpense>;

}  // namespace brumelo
