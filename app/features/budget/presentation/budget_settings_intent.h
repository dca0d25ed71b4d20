#pragma once
// What the budget settings screen asks of its view model.
#include <QtGlobal>
#include <variant>

namespace brumelo::budget_settings {

struct LoadBudget {};
struct LoadCategoryBudgets {};
struct LoadFixedExpenses {};
struct SaveBudget {};
struct UpdateBudget {
  qint64 amount = 0;
};

}  // namespace brumelo::budget_settings

namespace brumelo {

using BudgetSettingsIntent =
    std::variant<budget_settings::LoadBudget, budget_settings::LoadCategoryBudgets, budget_settings::LoadFixedExpenses,
                 budget_settings::SaveBudget, budget_settings::UpdateBudget>;

}  // namespace brumelo
