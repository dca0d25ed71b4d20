#pragma once
// One spending category: one row of the table `categories`.
#include <QString>
#include <cstddef>
#include <optional>

#include "core/row.h"

namespace brumelo {

struct CategoryChanges {
  std::optional<QString> name{};
  std::optional<QString> emoji{};
  std::optional<qint64> budgetAmount{};
  bool clearBudgetAmount = false;
};

struct Category {
  QString id;
  QString name;
  QString emoji;  // the icon name
  int sortOrder = 0;
  bool isDefault = false;
  std::optional<qint64> budgetAmount;

  static constexpr const char* kOtherId = "other";

  // "id", "name", "emoji", "sortOrder", "isDefault" (1 or 0), "budget_amount".
  Row toMap() const;
  // Throws AppException when id, name or emoji is not text.
  static Category fromMap(const Row& row);
  Category copyWith(const CategoryChanges& changes) const;

  // A category names none of its fields in the text form of the values that hold it.
  QString toString() const { return QStringLiteral("Instance of 'Category'"); }

  // Categories are the same category when their ids are equal.
  bool operator==(const Category& other) const { return id == other.id; }
};

// Follows the id, as equality does.
size_t qHash(const Category& value, size_t seed = 0);

}  // namespace brumelo
