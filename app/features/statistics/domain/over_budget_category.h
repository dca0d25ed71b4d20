#pragma once
// A category whose budget-counted spending in a reviewed month went past its own budget.
#include <QHashFunctions>
#include <QString>
#include <optional>

namespace brumelo {

struct OverBudgetCategoryChanges {
  std::optional<QString> categoryId{};
  std::optional<QString> categoryName{};
  std::optional<QString> emoji{};
  std::optional<qint64> spent{};
  std::optional<qint64> budget{};
};

struct OverBudgetCategory {
  QString categoryId;
  QString categoryName;
  QString emoji;  // the category's icon name
  qint64 spent = 0;
  qint64 budget = 0;

  // spent / budget in percent with no decimals, then "%" ("150%"); "0%" for a budget below 1.
  QString overRateText() const;
  OverBudgetCategory copyWith(const OverBudgetCategoryChanges& changes) const;
  QString toString() const;
  bool operator==(const OverBudgetCategory&) const = default;
};

size_t qHash(const OverBudgetCategory& value, size_t seed = 0);

}  // namespace brumelo
