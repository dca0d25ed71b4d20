#pragma once
// The category list with a cache that screens and services read synchronously to turn a
// category id into a name or an icon. "other" always exists, sorts last, and is never
// renamed or deleted here.
#include <QString>
#include <optional>
#include <vector>

#include <memory>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "models/category.h"

namespace brumelo {

class DatabaseHelper;
class ExpenseDatabase;

class CategoryService {
 public:
  CategoryService(std::shared_ptr<ExpenseDatabase> database, std::shared_ptr<DatabaseHelper> helper, Clock clock);

  // Loads the cache when it is not loaded yet.
  void ensureLoaded();

  std::vector<Category> getCategories();
  std::optional<Category> getCategoryById(const QString& id);
  // Adds a category unless one has exactly that name; returns the refreshed list.
  std::vector<Category> addCategory(const QString& name, const QString& emoji);
  std::vector<Category> updateCategory(const QString& id, const QString& name, const QString& emoji);
  // Records a history entry when the budget changes (absent counts as a value), then writes it.
  std::vector<Category> updateCategoryBudget(const QString& id, std::optional<qint64> amount);
  // Rewrites the sort orders in the given order; the given list becomes the cache.
  void reorderCategories(const std::vector<Category>& categories);
  std::vector<Category> deleteCategory(const QString& id);

  // Cache lookups; they never touch the database.
  QString getNameSync(const QString& id) const;
  QString getEmojiSync(const QString& id) const;
  QString getEmojiByNameSync(const QString& name) const;
  std::optional<QString> getIdByNameSync(const QString& name) const;

  // The cache as it stands, and its replacement (the categories notifier keeps it in step).
  const std::vector<Category>& cachedCategories() const { return cache_; }
  bool isCacheLoaded() const { return loaded_; }
  void setCache(std::vector<Category> categories);

  // The clock for new category ids and history times.
  void setClock(Clock clock) { clock_ = std::move(clock); }

 private:
  const Category* findById(const QString& id) const;
  const Category* findByName(const QString& name) const;

  std::shared_ptr<ExpenseDatabase> database_;
  std::shared_ptr<DatabaseHelper> helper_;
  Clock clock_;
  std::vector<Category> cache_;
  bool loaded_ = false;
};

// The category service of the ledger; its cache is loaded at start-up.
extern const Provider<std::shared_ptr<CategoryService>> categoryServiceProvider;

}  // namespace brumelo
