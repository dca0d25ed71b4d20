#pragma once
// The category list as an observable value for screens: loading, the list, or the load's error.
// It keeps CategoryService's cache in step with what it publishes.
#include <memory>
#include <vector>

#include "core/providers/async_value.h"
#include "core/providers/state_provider.h"
#include "models/category.h"

namespace brumelo {

class CategoryService;

class CategoriesNotifier : public StateHolder<AsyncValue<std::vector<Category>>> {
 public:
  // Starts in loading and loads at once (the database answers synchronously).
  explicit CategoriesNotifier(std::shared_ptr<CategoryService> service);

  // Loads again; the current state stays until the load has finished.
  void refresh();
  // Publishes the given list and makes it the cache, without touching the database.
  void updateCategories(std::vector<Category> categories);

 private:
  void load();
  std::shared_ptr<CategoryService> service_;
};

extern const StateHolderProvider<CategoriesNotifier> categoriesProvider;

}  // namespace brumelo
