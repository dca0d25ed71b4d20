#include "features/fixed_expense/domain/known_category.h"

#include <exception>

#include "services/category_service.h"

namespace brumelo {

std::optional<QString> knownCategoryId(CategoryService* categories, const std::optional<QString>& categoryId) {
  if (!categories || !categoryId) return categoryId;
  try {
    return categories->getCategoryById(*categoryId) ? categoryId : std::nullopt;
  } catch (const std::exception&) {
    return categoryId;
  }
}

}  // namespace brumelo
