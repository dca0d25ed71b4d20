#include "services/category_service.h"

#include "data/database_helper.h"
#include "data/expense_database.h"
#include "data/category_budget_history_data_source.h"

namespace brumelo {
namespace {

struct Cache {
  std::vector<Category> categories;
  bool loaded = false;
};

Cache& cache() {
  static Cache c;
  return c;
}

const QString kFallbackIcon = QStringLiteral("📋");

const Category* findById(const QString& id) {
  for (const Category& c : cache().categories) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

const Category* findByName(const QString& name) {
  for (const Category& c : cache().categories) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

bool isOther(const QString& id) { return id == QLatin1String(Category::kOtherId); }

}  // namespace

CategoryService& CategoryService::instance() {
  static CategoryService service;
  return service;
}

CategoryService& CategoryService::getInstance() {
  CategoryService& service = instance();
  if (!cache().loaded) setCache(ExpenseDatabase::instance().getAllCategories());
  return service;
}

const std::vector<Category>& CategoryService::cachedCategories() { return cache().categories; }

bool CategoryService::isCacheLoaded() { return cache().loaded; }

void CategoryService::setCache(std::vector<Category> categories) {
  cache().categories = std::move(categories);
  cache().loaded = true;
}

void CategoryService::resetForTesting() { cache() = Cache{}; }

std::vector<Category> CategoryService::getCategories() {
  std::vector<Category> categories = ExpenseDatabase::instance().getAllCategories();
  setCache(categories);
  return categories;
}

std::optional<Category> CategoryService::getCategoryById(const QString& id) {
  return ExpenseDatabase::instance().getCategoryById(id);
}

std::vector<Category> CategoryService::addCategory(const QString& name, const QString& emoji) {
  const std::vector<Category> current = getCategories();
  for (const Category& c : current) {
    if (c.name == name) return current;
  }
  Category category;
  category.id = QString::number(clock_().toMSecsSinceEpoch());
  category.name = name;
  category.emoji = emoji;
  ExpenseDatabase::instance().insertCategory(category);
  return getCategories();
}

std::vector<Category> CategoryService::updateCategory(const QString& id, const QString& name, const QString& emoji) {
  if (!isOther(id)) {
    if (const auto existing = ExpenseDatabase::instance().getCategoryById(id)) {
      ExpenseDatabase::instance().updateCategory(existing->copyWith({.name = name, .emoji = emoji}));
    }
  }
  return getCategories();
}

std::vector<Category> CategoryService::updateCategoryBudget(const QString& id, std::optional<qint64> amount) {
  if (const auto existing = ExpenseDatabase::instance().getCategoryById(id)) {
    if (existing->budgetAmount != amount) {
      CategoryBudgetHistoryDataSource history(DatabaseHelper::instance());
      history.save(CategoryBudgetHistoryEntity{std::nullopt, id, amount, clock_()});
    }
    const Category updated = amount ? existing->copyWith({.budgetAmount = amount})
                                    : existing->copyWith({.clearBudgetAmount = true});
    ExpenseDatabase::instance().updateCategory(updated);
  }
  return getCategories();
}

void CategoryService::reorderCategories(const std::vector<Category>& categories) {
  ExpenseDatabase::instance().reorderCategories(categories);
  setCache(categories);
}

std::vector<Category> CategoryService::deleteCategory(const QString& id) {
  if (!isOther(id)) ExpenseDatabase::instance().deleteCategory(id);
  return getCategories();
}

QString CategoryService::getNameSync(const QString& id) {
  if (!cache().loaded) return id;
  if (const Category* c = findById(id)) return c->name;
  if (const Category* other = findById(QString::fromLatin1(Category::kOtherId))) return other->name;
  return QStringLiteral("기타");
}

QString CategoryService::getEmojiSync(const QString& id) {
  if (!cache().loaded) return kFallbackIcon;
  if (const Category* c = findById(id)) return c->emoji;
  if (const Category* other = findById(QString::fromLatin1(Category::kOtherId))) return other->emoji;
  return kFallbackIcon;
}

QString CategoryService::getEmojiByNameSync(const QString& name) {
  if (!cache().loaded) return kFallbackIcon;
  if (const Category* c = findByName(name)) return c->emoji;
  return kFallbackIcon;
}

std::optional<QString> CategoryService::getIdByNameSync(const QString& name) {
  if (!cache().loaded) return std::nullopt;
  const Category* c = findByName(name);
  if (!c || c->id.isEmpty()) return std::nullopt;
  return c->id;
}

}  // namespace brumelo
