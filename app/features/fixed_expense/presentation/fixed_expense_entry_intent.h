#pragma once
// What the fixed-expense entry form asks of its view model.
#include <QString>
#include <variant>

namespace brumelo {

namespace fixed_expense_entry {

struct UpdateName {
  QString name;
};
struct UpdateAmount {
  qint64 amount = 0;
};
// Any day is accepted; the form keeps it within 1…31.
struct SelectPaymentDay {
  int day = 1;
};
struct SelectCategory {
  QString categoryId;
};
struct UpdateMemo {
  QString memo;
};
struct ToggleBudgetExclusion {
  bool value = false;
};
struct LoadFixedExpenseForEdit {
  QString id;
};
struct ReloadCategories {};
struct SaveFixedExpense {};
struct UpdateFixedExpense {};

}  // namespace fixed_expense_entry

using FixedExpenseEntryIntent =
    std::variant<fixed_expense_entry::UpdateName, fixed_expense_entry::UpdateAmount,
                 fixed_expense_entry::SelectPaymentDay, fixed_expense_entry::SelectCategory,
                 fixed_expense_entry::UpdateMemo, fixed_expense_entry::ToggleBudgetExclusion,
                 fixed_expense_entry::LoadFixedExpenseForEdit, fixed_expense_entry::ReloadCategories,
                 fixed_expense_entry::SaveFixedExpense, fixed_expense_entry::UpdateFixedExpense>;

// The amount field's text read as whole units: commas are dropped, and anything else that is not
// a plain integer (letters, a decimal point, digits past 64 bits) gives 0.
qint64 fixedExpenseAmountFromText(const QString& text);

}  // namespace brumelo
