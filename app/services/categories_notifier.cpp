#include "services/categories_notifier.h"

#include "data/expense_database.h"
#include "services/category_service.h"

namespace brumelo {

CategoriesNotifier::CategoriesNotifier(QObject* parent) : QObject(parent) { load(); }

void CategoriesNotifier::refresh() { load(); }

void CategoriesNotifier::load() {
  try {
    std::vector<Category> categories = ExpenseDatabase::instance().getAllCategories();
    CategoryService::setCache(categories);
    publish({CategoriesState::Kind::data, std::move(categories), {}});
  } catch (...) {
    // The previous list is not kept; the cache stays as it was.
    publish({CategoriesState::Kind::error, {}, std::current_exception()});
  }
}

void CategoriesNotifier::updateCategories(std::vector<Category> categories) {
  CategoryService::setCache(categories);
  publish({CategoriesState::Kind::data, std::move(categories), {}});
}

void CategoriesNotifier::publish(CategoriesState state) {
  state_ = std::move(state);
  emit stateChanged();
}

}  // namespace brumelo
