#pragma once
// The category list with a process-wide cache that screens and services read synchronously to
// turn a category id into a name or an icon. "other" always exists, sorts last, and is never
// renamed or deleted here.
#include <QString>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "models/category.h"

namespace brumelo {

class CategoryService {
 public:
  // The service, without loading the cache.
  static CategoryService& instance();
  // The service, loading the cache when it is not loaded yet.
  static CategoryService& getInstance();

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
  static QString getNameSync(const QString& id);
  static QString getEmojiSync(const QString& id);
  static QString getEmojiByNameSync(const QString& name);
  static std::optional<QString> getIdByNameSync(const QString& name);

  // The cache as it stands, and its replacement (the categories notifier keeps it in step).
  static const std::vector<Category>& cachedCategories();
  static bool isCacheLoaded();
  static void setCache(std::vector<Category> categories);

  // The clock for new category ids and history times (tests fix it).
  void setClock(Clock clock) { clock_ = std::move(clock); }
  // Forgets the cache. For tests.
  static void resetForTesting();

 private:
  CategoryService() = default;
  Clock clock_ = systemClock();
};

}  // namespace brumelo
