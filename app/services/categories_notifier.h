#pragma once
// The category list as an observable value for screens: loading, the list, or the load's error.
// It keeps CategoryService's cache in step with what it publishes. categoriesProvider holds the
// one notifier of the application.
#include <vector>

#include "core/providers/async_value.h"
#include "core/providers/state_provider.h"
#include "models/category.h"

namespace brumelo {

class CategoriesNotifier : public StateHolder<AsyncValue<std::vector<Category>>> {
 public:
  // Starts in loading and loads at once (the database answers synchronously).
  CategoriesNotifier();

  // Loads again; the current state stays until the load has finished.
  void refresh();
  // Publishes the given list and makes it the cache, without touching the database.
  void updateCategories(std::vector<Category> categories);

 private:
  void load();
};

inline const StateHolderProvider<CategoriesNotifier> categoriesProvider{
    "categoriesProvider", [](Ref&) { return std::make_shared<CategoriesNotifier>(); }};

}  // namespace brumelo
