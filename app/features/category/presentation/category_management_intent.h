#pragma once
// What the category management screen asks of its view model.
#include <QString>
#include <optional>
#include <variant>

#include "models/category.h"

namespace brumelo {

namespace category_management {

struct LoadCategories {};
struct OpenAddDialog {};
struct CloseAddDialog {};
struct AddCategory {
  QString name;  // as typed
  QString emoji;
};
struct OpenEditDialog {
  Category category;
};
struct CloseEditDialog {};
struct UpdateCategory {
  QString id;
  QString name;  // as typed
  QString emoji;
};
struct OpenDeleteDialog {
  Category category;
};
struct CloseDeleteDialog {};
struct DeleteCategory {
  QString categoryId;
  std::optional<QString> moveTo{};  // none: "other"
};
// Positions in the custom list as a drag-to-reorder list reports them: the drop position is
// counted before the row is taken out.
struct ReorderCategories {
  int oldIndex = 0;
  int newIndex = 0;
};

}  // namespace category_management

using CategoryManagementIntent = std::variant<
    category_management::LoadCategories, category_management::OpenAddDialog, category_management::CloseAddDialog,
    category_management::AddCategory, category_management::OpenEditDialog, category_management::CloseEditDialog,
    category_management::UpdateCategory, category_management::OpenDeleteDialog, category_management::CloseDeleteDialog,
    category_management::DeleteCategory, category_management::ReorderCategories>;

}  // namespace brumelo
