/*
 * Publishes the service's list as state; a load goes through getCategories, which also refills the
 * cache, so list and cache change together.
 */
#include "services/categories_notifier.h"

#include "services/category_service.h"

namespace brumelo {

const StateHolderProvider<CategoriesNotifier> categoriesProvider{
    "categoriesProvider",
    [](Ref& ref) { return std::make_shared<CategoriesNotifier>(ref.watch(categoryServiceProvider)); }};

CategoriesNotifier::CategoriesNotifier(std::shared_ptr<CategoryService> service)
    : StateHolder(AsyncValue<std::vector<Category>>::loading()), service_(std::move(service)) {
  load();
}

void CategoriesNotifier::refresh() { load(); }

void CategoriesNotifier::load() {
  try {
    std::vector<Category> categories = service_->getCategories();
    setState(AsyncValue<std::vector<Category>>::data(std::move(categories)));
  } catch (...) {
    // The previous list is not kept; the cache stays as it was.
    setState(AsyncValue<std::vector<Category>>::error(std::current_exception()));
  }
}

void CategoriesNotifier::updateCategories(std::vector<Category> categories) {
  // The cache goes first, so a listener that looks up a name while handling the new state already
  // finds the new list. The list is copied here and moved below.
  service_->setCache(categories);
  setState(AsyncValue<std::vector<Category>>::data(std::move(categories)));
}

}  // namespace brumelo
