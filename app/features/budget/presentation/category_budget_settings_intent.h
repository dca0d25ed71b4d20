#pragma once
// What the category budget settings screen asks of its view model.
#include <QString>
#include <optional>
#include <variant>

namespace brumelo::category_budget_settings {

struct UpdateNewCategoryInput {
  std::optional<QString> name{};
  std::optional<QString> emoji{};  // an icon name
};
struct UpdateCategoryEmoji {
  QString categoryId;
  QString emoji;
};
struct AddCategory {
  QString name;
  QString emoji;
};
struct UpdateCategoryBudget {
  QString categoryId;
  std::optional<qint64> amount{};  // none clears the budget
};
struct ClearNewCategoryInput {};
struct ReloadCategories {};

}  // namespace brumelo::category_budget_settings

namespace brumelo {

using CategoryBudgetSettingsIntent =
    std::variant<category_budget_settings::UpdateNewCategoryInput, category_budget_settings::UpdateCategoryEmoji,
                 category_budget_settings::AddCategory, category_budget_settings::UpdateCategoryBudget,
                 category_budget_settings::ClearNewCategoryInput, category_budget_settings::ReloadCategories>;

}  // namespace brumelo
