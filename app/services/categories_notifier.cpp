#include "services/categories_notifier.h"

#include "data/expense_database.h"
#include "services/category_service.h"

namespace brumelo {

CategoriesNotifier::CategoriesNotifier() : StateHolder(AsyncValue<std::vector<Category>>::loading()) { load(); }

void CategoriesNotifier::refresh() { load(); }

void CategoriesNotifier::load() {
  try {
    std::vector<Category> categories = ExpenseDatabase::instance().getAllCategories();
    CategoryService::setCache(categories);
    setState(AsyncValue<std::vector<Category>>::data(std::move(categories)));
  } catch (...) {
    // The previous list is not kept; the cache stays as it was.
    setState(AsyncValue<std::vector<Category>>::error(std::current_exception()));
  }
}

void CategoriesNotifier::updateCategories(std::vector<Category> categories) {
  CategoryService::setCache(categories);
  setState(AsyncValue<std::vector<Category>>::data(std::move(categories)));
}

}  // namespace brumelo
