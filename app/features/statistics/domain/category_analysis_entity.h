#pragma once
// What was spent per category over an analysed period, largest category first.
#include <QDateTime>
#include <cstddef>
#include <optional>
#include <vector>

#include "features/statistics/domain/category_analysis_item.h"

namespace brumelo {

struct CategoryAnalysisEntity {
  QDateTime startDate;
  QDateTime endDate;
  qint64 totalAmount = 0;
  std::vector<CategoryAnalysisItem> categories;

  // Fields left out are kept.
  struct Changes {
    std::optional<QDateTime> startDate{};
    std::optional<QDateTime> endDate{};
    std::optional<qint64> totalAmount{};
    std::optional<std::vector<CategoryAnalysisItem>> categories{};
  };
  CategoryAnalysisEntity copyWith(const Changes& changes) const;

  QString toString() const;
  bool operator==(const CategoryAnalysisEntity& other) const;
};

size_t qHash(const CategoryAnalysisEntity& entity, size_t seed = 0);

}  // namespace brumelo
