#pragma once
// A fixed expense keeps its category id when the category is deleted (nothing enforces the
// reference), so its users ask here whether the id still names a category.
#include <QString>
#include <optional>

namespace brumelo {

class CategoryService;

// The id when it names an existing category, else none. Without a category service, or when the
// categories cannot be read, the id is taken as it is.
std::optional<QString> knownCategoryId(CategoryService* categories, const std::optional<QString>& categoryId);

}  // namespace brumelo
