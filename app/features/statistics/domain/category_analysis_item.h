#pragma once
// One category's spending over an analysed period, with its budget for the month when the period
// lies within one month.
#include <QString>
#include <cstddef>
#include <optional>

namespace brumelo {

struct CategoryAnalysisItem {
  QString categoryId;
  QString categoryName;
  QString emoji;  // the category's icon name
  qint64 amount = 0;
  double percentage = 0;  // a fraction of the period's total
  std::optional<qint64> budgetAmount;
  std::optional<double> budgetUsageRate;  // 1.0 is the whole budget

  // Fields left out are kept.
  struct Changes {
    std::optional<QString> categoryId{};
    std::optional<QString> categoryName{};
    std::optional<QString> emoji{};
    std::optional<qint64> amount{};
    std::optional<double> percentage{};
    std::optional<qint64> budgetAmount{};
    std::optional<double> budgetUsageRate{};
  };
  CategoryAnalysisItem copyWith(const Changes& changes) const;

  bool hasBudget() const { return budgetAmount && *budgetAmount >= 1; }
  QString percentageText() const;
  QString budgetUsageRateText() const;
  bool isOverBudget() const;
  bool isWarning() const;

  QString toString() const;
  bool operator==(const CategoryAnalysisItem&) const = default;
};

size_t qHash(const CategoryAnalysisItem& item, size_t seed = 0);

}  // namespace brumelo
