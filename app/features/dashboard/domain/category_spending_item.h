#pragma once
// Today's living spending of one category, as the dashboard's chips show it, and the colour a
// category name is drawn in there.
#include <QColor>
#include <QString>
#include <functional>
#include <vector>

#include "models/expense.h"

namespace brumelo {

struct CategorySpendingItem {
  QString categoryName;
  qint64 amount = 0;
  QColor color;

  bool operator==(const CategorySpendingItem&) const = default;
};

// A fixed colour for a few well-known Korean category names, grey for any other.
QColor getCategorySpendingColor(const QString& categoryName);

// The living spending of `expenses` per category name (`nameOf` a category id), each amount rounded
// before it is added, largest first. Categories that share a name share one item.
std::vector<CategorySpendingItem> spendingByCategoryName(const std::vector<Expense>& expenses,
                                                         const std::function<QString(const QString&)>& nameOf);

}  // namespace brumelo
