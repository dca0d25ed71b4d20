#pragma once
// What the fixed-expense settings screen asks of its view model.
#include <QString>
#include <variant>

namespace brumelo {

namespace fixed_expense_settings {

struct LoadFixedExpenses {};
struct ToggleFixedExpenseActive {
  QString id;
};
struct DeleteFixedExpense {
  QString id;
};
struct ClearInput {};

}  // namespace fixed_expense_settings

using FixedExpenseSettingsIntent =
    std::variant<fixed_expense_settings::LoadFixedExpenses, fixed_expense_settings::ToggleFixedExpenseActive,
                 fixed_expense_settings::DeleteFixedExpense, fixed_expense_settings::ClearInput>;

}  // namespace brumelo
