#include "features/expense/presentation/expense_table_rows.h"

#include <QSet>
#include <algorithm>
#include <numeric>

namespace brumelo {

ExpenseTableRows::ExpenseTableRows(std::vector<Expense> expenses) : expenses_(std::move(expenses)) {
  storeKeys_.reserve(expenses_.size());
  memoKeys_.reserve(expenses_.size());
  for (const Expense& expense : expenses_) {
    storeKeys_.push_back(expense.store.toLower());
    memoKeys_.push_back(expense.memo ? expense.memo->toLower() : QString());
  }
}

std::vector<int> ExpenseTableRows::select(const ExpenseTableQuery& query) const {
  const QString text = query.text.trimmed().toLower();
  const QSet<QString> categories(query.categoryIds.cbegin(), query.categoryIds.cend());
  std::vector<int> kept;
  kept.reserve(expenses_.size());
  for (int i = 0; i < size(); ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (!categories.isEmpty() && !categories.contains(expenses_[at].categoryId)) continue;
    // QString::contains takes the text as it is: "%", "_" and "\" are plain characters.
    if (!text.isEmpty() && !storeKeys_[at].contains(text) && !memoKeys_[at].contains(text)) continue;
    kept.push_back(i);
  }
  const auto sortBy = [&](auto key) {
    if (query.ascending) {
      std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) { return key(a) < key(b); });
    } else {
      std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) { return key(b) < key(a); });
    }
  };
  const auto row = [this](int i) -> const Expense& { return expenses_[static_cast<std::size_t>(i)]; };
  switch (query.sort) {
    case SortOption::date:
      sortBy([&](int i) { return row(i).date; });
      break;
    case SortOption::amount:
      sortBy([&](int i) { return row(i).amount; });
      break;
    case SortOption::store:
      // UTF-16 code units, no collation and no case folding.
      sortBy([&](int i) -> const QString& { return row(i).store; });
      break;
  }
  return kept;
}

ExpenseTableResults::ExpenseTableResults(std::shared_ptr<const ExpenseTableRows> rows, std::vector<int> order)
    : rows_(std::move(rows)), order_(std::make_shared<const std::vector<int>>(std::move(order))) {}

std::vector<Expense> ExpenseTableResults::toList() const {
  std::vector<Expense> list;
  list.reserve(static_cast<std::size_t>(size()));
  for (int i = 0; i < size(); ++i) list.push_back(at(i));
  return list;
}

}  // namespace brumelo
