#pragma once
// One of a week's largest categories.
#include <QString>
#include <optional>

namespace brumelo {

struct CategorySummaryChanges {
  std::optional<QString> categoryId{};
  std::optional<QString> categoryName{};
  std::optional<QString> emoji{};
  std::optional<qint64> amount{};
  std::optional<double> percentage{};
};

struct CategorySummary {
  QString categoryId;
  QString categoryName;
  QString emoji;  // the category's icon name
  qint64 amount = 0;
  double percentage = 0;  // share of the week's total, 0 to 100

  CategorySummary copyWith(const CategorySummaryChanges& changes) const;
  QString toString() const;
  bool operator==(const CategorySummary&) const = default;
};

size_t qHash(const CategorySummary& summary, size_t seed = 0);

}  // namespace brumelo
