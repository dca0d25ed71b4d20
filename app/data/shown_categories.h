#pragma once
// Which category an expense is shown under. An expense whose category is gone (deleted here, or by
// a pull that keeps the row with deleted_at, or an id with no row at all) reads as 기타, the
// category Category::kOtherId, on every screen; so every read that groups, counts, filters or
// searches by category puts it with 기타 too.
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "models/category.h"

namespace brumelo {

class Database;

class ShownCategories {
 public:
  // No list known: every id is shown as it is.
  ShownCategories() = default;
  // The ids of the categories that are listed; an empty list is taken as none known.
  explicit ShownCategories(const std::vector<Category>& listed);
  explicit ShownCategories(QSet<QString> listedIds);

  // The ledger's live categories, read now.
  static ShownCategories read(Database& db);

  // `categoryId` when it is listed (or no list is known), else "other".
  QString idOf(const QString& categoryId) const;
  // Whether `categoryId` is shown as 기타 (it is "other", or its category is gone).
  bool isOther(const QString& categoryId) const { return idOf(categoryId) == QLatin1String(Category::kOtherId); }
  // Whether the id names a listed category (always true when no list is known).
  bool lists(const QString& categoryId) const { return !listed_ || listed_->contains(categoryId); }

  bool operator==(const ShownCategories&) const = default;

 private:
  std::optional<QSet<QString>> listed_;
};

}  // namespace brumelo
