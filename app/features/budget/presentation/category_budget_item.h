#pragma once
// One row of the category budget settings screen.
#include <QString>
#include <cstddef>
#include <optional>

namespace brumelo {

struct CategoryBudgetItem {
  QString categoryId;
  QString name;
  QString emoji;                       // the category's icon name
  std::optional<qint64> budgetAmount;  // absent: no budget set
  bool isDefault = false;

  // "CategoryBudgetItem(categoryId: food, name: 식비, emoji: restaurant, budgetAmount: null, isDefault: true)"
  QString toString() const;
  bool operator==(const CategoryBudgetItem&) const = default;
};

size_t qHash(const CategoryBudgetItem& item, size_t seed = 0);

}  // namespace brumelo
