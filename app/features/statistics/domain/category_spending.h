#pragma once
// One category's budget-counted spending in a reviewed month.
#include <QHashFunctions>
#include <QString>
#include <optional>

namespace brumelo {

struct CategorySpendingChanges {
  std::optional<QString> categoryId{};
  std::optional<QString> categoryName{};
  std::optional<QString> emoji{};
  std::optional<qint64> amount{};
  std::optional<double> percentage{};
};

struct CategorySpending {
  QString categoryId;
  QString categoryName;
  QString emoji;  // the category's icon name
  qint64 amount = 0;
  double percentage = 0;  // a fraction of the month's total, 0 to 1

  CategorySpending copyWith(const CategorySpendingChanges& changes) const;
  QString toString() const;
  bool operator==(const CategorySpending&) const = default;
};

size_t qHash(const CategorySpending& value, size_t seed = 0);

}  // namespace brumelo
