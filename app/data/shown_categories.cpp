/*
 * Keeps the ids of the live categories as a set and maps an id outside it to "other"; without a
 * set, every id maps to itself.
 */
#include "data/shown_categories.h"

#include "data/database.h"

namespace brumelo {

ShownCategories::ShownCategories(const std::vector<Category>& listed) {
  if (listed.empty()) return;
  QSet<QString> ids;
  ids.reserve(static_cast<qsizetype>(listed.size()));
  for (const Category& category : listed) ids.insert(category.id);
  listed_ = std::move(ids);
}

ShownCategories::ShownCategories(QSet<QString> listedIds) {
  if (!listedIds.isEmpty()) listed_ = std::move(listedIds);
}

ShownCategories ShownCategories::read(Database& db) {
  QSet<QString> ids;
  for (const Row& row : db.query(QStringLiteral("SELECT id FROM categories WHERE deleted_at IS NULL"))) {
    // An id that does not read as text adds nothing; if no id is left, the result shows every id
    // as it is.
    if (const std::optional<QString> id = row.value(QStringLiteral("id")).text()) ids.insert(*id);
  }
  return ShownCategories(std::move(ids));
}

QString ShownCategories::idOf(const QString& categoryId) const {
  if (lists(categoryId)) return categoryId;
  return QString::fromLatin1(Category::kOtherId);
}

}  // namespace brumelo
