/*
 * Builds a year's spending by month and by category name from sums the repository has already
 * grouped by month and category. Each sum is added under its resolved name to its month's table
 * and to the year's table. The year's ranking then fixes the legend and the colours, and the
 * months look their colours up by name, so the ranking has to come first.
 */
#include "features/statistics/domain/yearly_category_expense_service.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "core/calendar.h"
#include "core/result_guard.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/statistics/domain/category_palette.h"
#include "core/saturating_add.h"
#include "services/categories_notifier.h"
#include "services/category_service.h"

namespace brumelo {
namespace {

// The sums of each name (categories sharing a name are one) in the order a newest-first read of
// the rows meets the names first: by the newest row of each name's categories.
class NamedSums {
 public:
  // A new name starts at amount 0 with this sum's newest row, so the amount is added once whether
  // the name is new or known. For a known name the newest row is replaced only by a later one, the
  // id deciding between equal dates.
  void add(const QString& name, const ExpenseCategorySpanSum& sum) {
    auto [entry, added] = byName_.try_emplace(name, Entry{sum.newestDate, sum.newestId, 0});
    Entry& named = entry->second;
    named.amount = saturatingAdd(named.amount, sum.amount);
    if (!added && std::pair(sum.newestDate, sum.newestId) > std::pair(named.newestDate, named.newestId)) {
      named.newestDate = sum.newestDate;
      named.newestId = sum.newestId;
    }
  }
  // Largest first; equal sums keep their first-occurrence order.
  std::vector<std::pair<QString, qint64>> ranked() const {
    // The stable sort leaves equal sums as it finds them, so it must start from the read order and
    // not from the map, which is ordered by name.
    auto ranked = inReadOrder();
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return ranked;
  }
  qint64 total() const {
    qint64 sum = 0;
    for (const auto& entry : inReadOrder()) sum = saturatingAdd(sum, entry.second);
    return sum;
  }

 private:
  // Sorts pointers into the map and copies the names only for the result. The pointers stay valid
  // because nothing changes the map in between.
  std::vector<std::pair<QString, qint64>> inReadOrder() const {
    std::vector<std::pair<const QString*, const Entry*>> order;
    for (const auto& [name, entry] : byName_) order.emplace_back(&name, &entry);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
      return std::pair(a.second->newestDate, a.second->newestId) > std::pair(b.second->newestDate, b.second->newestId);
    });
    std::vector<std::pair<QString, qint64>> out;
    for (const auto& [name, entry] : order) out.emplace_back(*name, entry->amount);
    return out;
  }

  struct Entry {
    qint64 newestDate;
    qint64 newestId;
    qint64 amount;
  };
  std::map<QString, Entry> byName_;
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
  // Month bounds as local midnights; the ledger sums the year per month and category.
  std::vector<qint64> bounds(13);
  // Thirteen bounds enclose twelve months. The last one asks for month 13, so calendar::monthSpan
  // must take that as January of the next year.
  for (int m = 0; m < 13; ++m) bounds[static_cast<size_t>(m)] = calendar::monthSpan(year, m + 1).start.toMSecsSinceEpoch();
  const auto sums = expenses_->getBudgetSpendingByCategoryAndSpan(bounds);
  if (sums.isFailure()) return sums.failureValue().withoutError();

  return savingResult(QStringLiteral("연간 지출 데이터 조회 실패: "), [&] {
    QHash<QString, QString> nameOfCategory;
    std::array<NamedSums, 12> monthNames;
    NamedSums yearNames;
    for (const ExpenseCategorySpanSum& sum : sums.data()) {
      auto name = nameOfCategory.constFind(sum.categoryId);
      // Each category id is resolved once per call, however many months it has sums in.
      if (name == nameOfCategory.cend()) {
        name = nameOfCategory.insert(sum.categoryId, categories_->getNameSync(sum.categoryId));
      }
      // The span is the month's position between the bounds and must be 0 to 11. Adding the same
      // sum to both tables means that a name found in a month is also in the year's ranking and so
      // has a colour.
      monthNames[static_cast<size_t>(sum.span)].add(*name, sum);
      yearNames.add(*name, sum);
    }

    YearlyCategoryExpenseEntity entity;
    QHash<QString, QColor> colorOfName;
    const auto ranked = yearNames.ranked();
    for (size_t i = 0; i < ranked.size(); ++i) {
      // When there are more names than palette colours, the colours start again from the first, so
      // two names can share one.
      const QColor color = categoryPalette[i % categoryPalette.size()];
      colorOfName.insert(ranked[i].first, color);
      entity.legend.push_back({ranked[i].first, color});
    }
    // Months without spending are added too, with total 0 and no items. The list therefore has
    // twelve entries, and the chart code can take the index as the month's column.
    for (int m = 0; m < 12; ++m) {
      const NamedSums& monthSums = monthNames[static_cast<size_t>(m)];
      MonthlyExpenseData month{m + 1, monthSums.total(), {}};
      for (const auto& [name, amount] : monthSums.ranked()) {
        // A fraction, not a percentage: 3,000 of 24,000 gives 0.125. A total below 1 gives 0
        // instead of a division by zero.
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
