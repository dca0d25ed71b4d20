#include "features/statistics/domain/yearly_category_expense_service.h"

#include <QHash>
#include <algorithm>
#include <array>

#include "core/calendar.h"
#include "core/result_guard.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/statistics/domain/category_palette.h"
#include "core/saturating_add.h"
#include "services/categories_notifier.h"
#include "services/category_service.h"

namespace brumelo {
namespace {

// Sums per name in the order the names first occur.
class YearlyNameSums {
 public:
  void add(const QString& name, qint64 amount) {
    auto found = index_.constFind(name);
    if (found == index_.cend()) found = index_.insert(name, addEntry(name));
    entries_[*found].second = saturatingAdd(entries_[*found].second, amount);
  }
  // Largest first; equal sums keep their first-occurrence order.
  std::vector<std::pair<QString, qint64>> ranked() const {
    auto ranked = entries_;
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return ranked;
  }
  qint64 total() const {
    qint64 sum = 0;
    for (const auto& entry : entries_) sum = saturatingAdd(sum, entry.second);
    return sum;
  }

 private:
  qsizetype addEntry(const QString& name) {
    entries_.emplace_back(name, 0);
    return qsizetype(entries_.size()) - 1;
  }
  std::vector<std::pair<QString, qint64>> entries_;
  QHash<QString, qsizetype> index_;
};

}  // namespace

const Provider<std::shared_ptr<YearlyCategoryExpenseService>> yearlyCategoryExpenseServiceProvider{
    "yearlyCategoryExpenseServiceProvider", [](Ref& ref) {
      ref.watch(categoriesProvider);
      return std::make_shared<YearlyCategoryExpenseService>(ref.watch(expenseRepositoryProvider),
                                                            ref.watch(categoryServiceProvider));
    }};

YearlyCategoryExpenseService::YearlyCategoryExpenseService(std::shared_ptr<ExpenseRepository> expenses,
                                                           std::shared_ptr<CategoryService> categories)
    : expenses_(std::move(expenses)), categories_(std::move(categories)) {}

Result<YearlyCategoryExpenseEntity> YearlyCategoryExpenseService::getYearlyExpense(int year) const {
  const auto rows =
      expenses_->getSpendingByDateRange(calendar::localDateTime(year, 1, 1), calendar::localDateTime(year, 12, 31, 23, 59, 59));
  if (rows.isFailure()) return Failure{rows.message(), {}};

  return savingResult(QStringLiteral("연간 지출 데이터 조회 실패: "), [&] {
    // Month bounds as local midnights, worked out once for the whole year's rows.
    std::array<qint64, 13> bounds{};
    for (int m = 0; m < 13; ++m) bounds[m] = calendar::monthSpan(year, m + 1).start.toMSecsSinceEpoch();

    std::array<YearlyNameSums, 12> monthSums;
    YearlyNameSums yearSums;
    QHash<QString, QString> nameOfCategory;
    for (const ExpenseSpendingRow& row : rows.data()) {
      if (row.isExcludedFromBudget || row.date < bounds.front() || row.date >= bounds.back()) continue;
      const auto month = std::upper_bound(bounds.begin(), bounds.end(), row.date) - bounds.begin() - 1;
      auto name = nameOfCategory.constFind(row.categoryId);
      if (name == nameOfCategory.cend()) {
        name = nameOfCategory.insert(row.categoryId, categories_->getNameSync(row.categoryId));
      }
      monthSums[month].add(*name, row.amount);
      yearSums.add(*name, row.amount);
    }

    YearlyCategoryExpenseEntity entity;
    QHash<QString, QColor> colorOfName;
    const auto ranked = yearSums.ranked();
    for (size_t i = 0; i < ranked.size(); ++i) {
      const QColor color = categoryPalette[i % categoryPalette.size()];
      colorOfName.insert(ranked[i].first, color);
      entity.legend.push_back({ranked[i].first, color});
    }
    for (int m = 0; m < 12; ++m) {
      MonthlyExpenseData month{m + 1, monthSums[m].total(), {}};
      for (const auto& [name, amount] : monthSums[m].ranked()) {
        const double share = month.total < 1 ? 0 : static_cast<double>(amount) / static_cast<double>(month.total);
        month.items.push_back({name, amount, share, colorOfName.value(name)});
      }
      entity.yearTotal = saturatingAdd(entity.yearTotal, month.total);
      entity.months.push_back(std::move(month));
    }
    return entity;
  });
}

}  // namespace brumelo
