/*
 * Reads and writes categories through the database and keeps a copy in memory for the lookups
 * ending in Sync. Adding, updating and deleting end in getCategories, so the cache and the
 * returned list show what the database then holds. The Sync lookups load nothing themselves: until
 * something has filled the cache they answer with a fallback.
 */
#include "services/category_service.h"

#include "data/category_budget_history_data_source.h"
#include "core/providers/clock_provider.h"
#include "data/data_providers.h"

namespace brumelo {
namespace {

const QString kFallbackIcon = QStringLiteral("📋");

bool isOther(const QString& id) { return id == QLatin1String(Category::kOtherId); }

}  // namespace

const Provider<std::shared_ptr<CategoryService>> categoryServiceProvider{
    "categoryServiceProvider", [](Ref& ref) {
      return std::make_shared<CategoryService>(ref.watch(expenseDatabaseProvider), ref.watch(databaseHelperProvider),
                                               ref.read(clockProvider));
    }};

CategoryService::CategoryService(std::shared_ptr<ExpenseDatabase> database, std::shared_ptr<DatabaseHelper> helper,
                                 Clock clock)
    : database_(std::move(database)), helper_(std::move(helper)), clock_(std::move(clock)) {}

void CategoryService::ensureLoaded() {
  if (!loaded_) setCache(database_->getAllCategories());
}

void CategoryService::setCache(std::vector<Category> categories) {
  cache_ = std::move(categories);
  loaded_ = true;
}

// The pointer aims into cache_, so it is valid only until the next setCache.
const Category* CategoryService::findById(const QString& id) const {
  for (const Category& c : cache_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

const Category* CategoryService::findByName(const QString& name) const {
  for (const Category& c : cache_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

std::vector<Category> CategoryService::getCategories() {
  std::vector<Category> categories = database_->getAllCategories();
  setCache(categories);
  return categories;
}

std::optional<Category> CategoryService::getCategoryById(const QString& id) { return database_->getCategoryById(id); }

std::vector<Category> CategoryService::addCategory(const QString& name, const QString& emoji) {
  const std::vector<Category> current = getCategories();
  // The match is exact, case included; on a duplicate nothing is written and the list just loaded
  // is returned.
  for (const Category& c : current) {
    if (c.name == name) return current;
  }
  Category category;
  // The id is the clock's milliseconds as decimal text, so a clock given through setClock decides
  // it.
  category.id = QString::number(clock_().toMSecsSinceEpoch());
  category.name = name;
  category.emoji = emoji;
  database_->insertCategory(category);
  return getCategories();
}

std::vector<Category> CategoryService::updateCategory(const QString& id, const QString& name, const QString& emoji) {
  // For "other" or an unknown id nothing is written, yet the caller still gets a fresh list.
  if (!isOther(id)) {
    if (const auto existing = database_->getCategoryById(id)) {
      database_->updateCategory(existing->copyWith({.name = name, .emoji = emoji}));
    }
  }
  return getCategories();
}

std::vector<Category> CategoryService::updateCategoryBudget(const QString& id, std::optional<qint64> amount) {
  if (const auto existing = database_->getCategoryById(id)) {
    // Going from no budget to 0 adds an entry, while 0 to 0 or none to none adds nothing. The
    // entry is saved before the category, so if that throws the budget stays as it was.
    if (existing->budgetAmount != amount) {
      CategoryBudgetHistoryDataSource history(*helper_);
      history.save(CategoryBudgetHistoryEntity{std::nullopt, id, amount, clock_()});
    }
    const Category updated =
        amount ? existing->copyWith({.budgetAmount = amount}) : existing->copyWith({.clearBudgetAmount = true});
    database_->updateCategory(updated);
  }
  return getCategories();
}

void CategoryService::reorderCategories(const std::vector<Category>& categories) {
  database_->reorderCategories(categories);
  // Cached as given, without a reload, so callers must pass the whole list; a partial one would
  // hide the remaining categories from the lookups.
  setCache(categories);
}

std::vector<Category> CategoryService::deleteCategory(const QString& id) {
  if (!isOther(id)) database_->deleteCategory(id);
  return getCategories();
}

// Before loading, the raw id comes back. Afterwards an id that isn't in the cache, such as that of
// a deleted category, takes the name of "other", and the literal only if that is missing as well.
QString CategoryService::getNameSync(const QString& id) const {
  if (!loaded_) return id;
  if (const Category* c = findById(id)) return c->name;
  if (const Category* other = findById(QString::fromLatin1(Category::kOtherId))) return other->name;
  return QStringLiteral("기타");
}

QString CategoryService::getEmojiSync(const QString& id) const {
  if (!loaded_) return kFallbackIcon;
  if (const Category* c = findById(id)) return c->emoji;
  if (const Category* other = findById(QString::fromLatin1(Category::kOtherId))) return other->emoji;
  return kFallbackIcon;
}

// Unlike the lookup by id, an unknown name isn't given the icon of "other".
QString CategoryService::getEmojiByNameSync(const QString& name) const {
  if (!loaded_) return kFallbackIcon;
  if (const Category* c = findByName(name)) return c->emoji;
  return kFallbackIcon;
}

std::optional<QString> CategoryService::getIdByNameSync(const QString& name) const {
  if (!loaded_) return std::nullopt;
  const Category* c = findByName(name);
  if (!c || c->id.isEmpty()) return std::nullopt;
  return c->id;
}

}  // namespace brumelo
