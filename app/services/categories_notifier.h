#pragma once
// The category list as an observable value for screens: loading, the list, or the load's error.
// It keeps CategoryService's cache in step with what it publishes.
#include <QObject>
#include <exception>
#include <vector>

#include "models/category.h"

namespace brumelo {

struct CategoriesState {
  enum class Kind { loading, data, error };
  Kind kind = Kind::loading;
  std::vector<Category> categories;  // the list while `data`
  std::exception_ptr error;          // the failure while `error`
};

class CategoriesNotifier : public QObject {
  Q_OBJECT

 public:
  // Starts in `loading` and loads at once.
  explicit CategoriesNotifier(QObject* parent = nullptr);

  const CategoriesState& state() const { return state_; }

  // Loads again; the current state stays until the load has finished.
  void refresh();
  // Publishes the given list and makes it the cache, without touching the database.
  void updateCategories(std::vector<Category> categories);

 signals:
  void stateChanged();

 private:
  void load();
  void publish(CategoriesState state);
  CategoriesState state_;
};

}  // namespace brumelo
