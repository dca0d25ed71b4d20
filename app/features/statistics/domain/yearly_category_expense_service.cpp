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

// Sums per name (an index into the year's names) in the order the names first occur.
class YearlyNameSums {
 public:
  void add(int name, qint64 amount) {
    if (name >= static_cast<int>(slotOfName_.size())) slotOfName_.resize(static_cast<size_t>(name) + 1, -1);
    int& slot = slotOfName_[static_cast<size_t>(name)];
    if (slot < 0) {
      slot = static_cast<int>(entries_.size());
      entries_.emplace_back(name, 0);
    }
    entries_[static_cast<size_t>(slot)].second = saturatingAdd(entries_[static_cast<size_t>(slot)].second, amount);
  }
  // Largest first; equal sums keep their first-occurrence order.
  std::vector<std::pair<int, qint64>> ranked() const {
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
  std::vector<std::pair<int, qint64>> entries_;
  std::vector<int> slotOfName_;
};

// Category id → index of its name among the year's names. Categories sharing a name share the
// index. The rows hand out one shared text per category id, so the address of its characters
// finds a known id without hashing it again for every row.
class YearlyCategoryNames {
 public:
  explicit YearlyCategoryNames(const CategoryService& categories) : categories_(categories) {}

  int indexOf(const QString& categoryId) {
    for (const auto& [characters, index] : seen_) {
      if (characters == categoryId.constData()) return index;
    }
    auto known = indexOfCategory_.constFind(categoryId);
    if (known == indexOfCategory_.cend()) {
      const QString name = categories_.getNameSync(categoryId);
      auto named = indexOfName_.constFind(name);
      if (named == indexOfName_.cend()) {
        names_.push_back(name);
        named = indexOfName_.insert(name, static_cast<int>(names_.size()) - 1);
      }
      known = indexOfCategory_.insert(categoryId, *named);
    }
    // Rows that do not share their texts must not make every lookup a long scan.
    if (seen_.size() < kSeenLimit) seen_.emplace_back(categoryId.constData(), *known);
    return *known;
  }
  const QString& name(int index) const { return names_[static_cast<size_t>(index)]; }

 private:
  static constexpr size_t kSeenLimit = 64;
  const CategoryService& categories_;
  std::vector<std::pair<const QChar*, int>> seen_;
  QHash<QString, int> indexOfCategory_;
  QHash<QString, int> indexOfName_;
  std::vector<QString> names_;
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
  const auto rows = expenses_->getSpendingByDateRange(calendar::localDateTime(year, 1, 1),
                                                      calendar::localDateTime(year, 12, 31, 23, 59, 59));
  if (rows.isFailure()) return rows.failureValue().withoutError();

  return savingResult(QStringLiteral("연간 지출 데이터 조회 실패: "), [&] {
    // Month bounds as local midnights, worked out once for the whole year's rows.
    std::array<qint64, 13> bounds{};
    for (int m = 0; m < 13; ++m) bounds[m] = calendar::monthSpan(year, m + 1).start.toMSecsSinceEpoch();

    std::array<YearlyNameSums, 12> monthSums;
    YearlyNameSums yearSums;
    YearlyCategoryNames names(*categories_);
    for (const ExpenseSpendingRow& row : rows.data()) {
      if (row.isExcludedFromBudget || row.date < bounds.front() || row.date >= bounds.back()) continue;
      const auto month = std::upper_bound(bounds.begin(), bounds.end(), row.date) - bounds.begin() - 1;
      const int name = names.indexOf(row.categoryId);
      monthSums[static_cast<size_t>(month)].add(name, row.amount);
      yearSums.add(name, row.amount);
    }

    YearlyCategoryExpenseEntity entity;
    QHash<QString, QColor> colorOfName;
    const auto ranked = yearSums.ranked();
    for (size_t i = 0; i < ranked.size(); ++i) {
      const QColor color = categoryPalette[i % categoryPalette.size()];
      colorOfName.insert(names.name(ranked[i].first), color);
      entity.legend.push_back({names.name(ranked[i].first), color});
    }
    for (int m = 0; m < 12; ++m) {
      MonthlyExpenseData month{m + 1, monthSums[m].total(), {}};
      for (const auto& [name, amount] : monthSums[m].ranked()) {
        const double share = month.total < 1 ? 0 : static_cast<double>(amount) / static_cast<double>(month.total);
        month.items.push_back({names.name(name), amount, share, colorOfName.value(names.name(name))});
      }
      entity.yearTotal = saturatingAdd(entity.yearTotal, month.total);
      entity.months.push_back(std::move(month));
    }
    return entity;
  });
}

}  // namespace brumelo
