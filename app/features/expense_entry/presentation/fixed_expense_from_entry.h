#pragma once
// How an entry form becomes a fixed expense, and what a save did to the fixed expense it is
// linked to: the rules that the save reads off the form, kept free of any store.
#include <QDate>
#include <QString>
#include <optional>

#include "features/expense_entry/presentation/expense_entry_ui_state.h"
#include "features/expense_entry/presentation/fixed_expense_change_info.h"

namespace brumelo {

// The store without surrounding blanks, else the chosen category's name, else "Fixed Expense".
QString fixedExpenseNameOf(const ExpenseEntryUiState::Ready& form);

// Year-month numbers (year × 100 + month) of a fixed expense registered from an entry dated
// `entryDate` on `today`. An entry in an earlier month leaves this month to the monthly
// registration (the month before is the last registered one, across a year end); an entry in this
// month or a later one stands for its own month, and the fixed expense runs from the month after.
struct FixedExpenseEntryMonths {
  int lastRegisteredMonth = 0;
  int startYearMonth = 0;
  bool operator==(const FixedExpenseEntryMonths&) const = default;
};
FixedExpenseEntryMonths fixedExpenseEntryMonths(const QDate& entryDate, const QDate& today);

// The change that registering the form as a new fixed expense on `today` makes.
FixedExpenseChangeInfo createdChangeInfo(const ExpenseEntryUiState::Ready& form, const QDate& today);

// How the form differs from the loaded expense; none without a loaded expense or a difference.
std::optional<FixedExpenseChangeInfo> fieldsChangedInfo(const ExpenseEntryUiState::Ready& form);

}  // namespace brumelo
