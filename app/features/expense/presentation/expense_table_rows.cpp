#include "features/expense/presentation/expense_table_rows.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <numeric>

#include "core/calendar.h"

namespace brumelo {

ExpenseTableRows::ExpenseTableRows(std::vector<Expense> expenses) : expenses_(std::move(expenses)) {
  // A ledger repeats its stores: rank and lower-case each distinct store once.
  QHash<QString, int> distinct;
  for (const Expense& expense : expenses_) distinct.insert(expense.store, 0);
  QStringList stores = distinct.keys();
  std::sort(stores.begin(), stores.end());  // UTF-16 code units
  QList<QString> lowered;
  lowered.reserve(stores.size());
  for (int rank = 0; rank < stores.size(); ++rank) {
    distinct[stores[rank]] = rank;
    lowered.append(stores[rank].toLower());
  }
  storeKeys_.reserve(expenses_.size());
  memoKeys_.reserve(expenses_.size());
  storeRanks_.reserve(expenses_.size());
  for (const Expense& expense : expenses_) {
    const int rank = distinct.value(expense.store);
    storeRanks_.push_back(rank);
    storeKeys_.push_back(lowered[rank]);
    memoKeys_.push_back(expense.memo ? expense.memo->toLower() : QString());
  }
}

std::vector<int> ExpenseTableRows::select(const ExpenseTableQuery& query) const {
  const QString text = query.text.trimmed().toLower();
  const QSet<QString> categories(query.categoryIds.cbegin(), query.categoryIds.cend());
  // Stores repeat: each distinct store is matched against the text once (-1: not asked yet).
  std::vector<signed char> storeMatches;
  if (!text.isEmpty() && !storeRanks_.empty()) {
    storeMatches.assign(static_cast<std::size_t>(*std::max_element(storeRanks_.cbegin(), storeRanks_.cend())) + 1, -1);
  }
  std::vector<int> kept;
  kept.reserve(expenses_.size());
  for (int i = 0; i < size(); ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (!categories.isEmpty() && !categories.contains(query.shown.idOf(expenses_[at].categoryId))) continue;
    // QString::contains takes the text as it is: "%", "_" and "\" are plain characters.
    if (!text.isEmpty()) {
      signed char& store = storeMatches[static_cast<std::size_t>(storeRanks_[at])];
      if (store < 0) store = storeKeys_[at].contains(text) ? 1 : 0;
      if (store == 0 && (memoKeys_[at].isEmpty() || !memoKeys_[at].contains(text))) continue;
    }
    kept.push_back(i);
  }
  // Keys copied beside the indices; equal keys keep the read order, as a stable sort would.
  const auto sortBy = [&](auto key) {
    using Key = std::decay_t<decltype(key(0))>;
    std::vector<std::pair<Key, int>> keyed;
    keyed.reserve(kept.size());
    for (int i : kept) keyed.emplace_back(key(i), i);
    if (query.ascending) {
      std::sort(keyed.begin(), keyed.end());
    } else {
      std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return b.first < a.first || (!(a.first < b.first) && a.second < b.second);
      });
    }
    for (std::size_t i = 0; i < keyed.size(); ++i) kept[i] = keyed[i].second;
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
      sortBy([&](int i) { return storeRanks_[static_cast<std::size_t>(i)]; });
      break;
  }
  return kept;
}

const std::vector<QDate>& ExpenseTableRows::localDays() const {
  std::call_once(localDaysOnce_, [this] {
    localDays_.reserve(expenses_.size());
    // The rows come newest first, so a row inside the day span of the one before needs no
    // conversion to local time, and one just before it most often starts the day before, whose
    // span ends where the known one starts. Only other days ask the time zone in full (turning a
    // local time into milliseconds asks it each time).
    qint64 spanStart = 0;
    qint64 spanEnd = 0;
    QDate day;
    const auto enterDayOf = [&](qint64 millis) {
      if (day.isValid() && millis < spanStart) {
        const QDate before = day.addDays(-1);
        const qint64 beforeStart = calendar::startOfDay(before).toMSecsSinceEpoch();
        if (millis >= beforeStart) {
          spanEnd = spanStart;
          spanStart = beforeStart;
          day = before;
          return;
        }
      }
      day = QDateTime::fromMSecsSinceEpoch(millis).date();
      const calendar::Span span = calendar::daySpan(day);
      spanStart = span.start.toMSecsSinceEpoch();
      spanEnd = span.end.toMSecsSinceEpoch();
    };
    for (const Expense& expense : expenses_) {
      if (!day.isValid() || expense.date < spanStart || expense.date >= spanEnd) enterDayOf(expense.date);
      localDays_.push_back(day);
    }
  });
  return localDays_;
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
