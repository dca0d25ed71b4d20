#pragma once
// What the expense table's and the search screen's view models share: the filter operations, each
// of which changes the state and starts a search, and the search's reading of the period, which
// reuses the rows of the last read while they hold. Searches may overlap (a read can suspend); a
// search that a newer one overtook during its read ends without a result.
//
// `State` derives from ExpenseFilterState and has a `formatter`.
#include <QCoroTask>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/async.h"
#include "core/calendar.h"
#include "core/currency/currency_formatter.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/provider_container.h"
#include "core/providers/state_holder.h"
#include "core/result.h"
#include "features/expense/presentation/expense_filter_state.h"
#include "features/expense/presentation/expense_last_read.h"
#include "l10n/failure_text.h"

namespace brumelo {

using ExpenseRangeReader = std::function<QCoro::Task<Result<std::vector<Expense>>>(QDateTime start, QDateTime end)>;
using ExpenseCategoryLoader = std::function<QCoro::Task<std::vector<Category>>()>;

template <class State>
class ExpenseFilterViewModel : public StateHolder<State> {
 public:
  // The subscriptions end first: nothing calls into a view model that is going.
  ~ExpenseFilterViewModel() override { subscriptions_.clear(); }

  // Each starts a search without waiting for it.
  void setSearchText(const QString& text) {
    changeAndSearch([&](State& s) { s.searchText = text; });
  }
  void toggleCategory(const QString& id) {
    changeAndSearch([&](State& s) { s.toggleCategory(id); });
  }
  void clearCategories() {
    changeAndSearch([](State& s) { s.selectedCategoryIds.clear(); });
  }
  // A period other than custom drops the custom dates.
  void choosePeriod(PeriodFilter period) {
    changeAndSearch([&](State& s) { s.choosePeriod(period); });
  }
  // The current option reverses the direction; another keeps it.
  void chooseSort(SortOption option) {
    changeAndSearch([&](State& s) { s.chooseSort(option); });
  }

  // The currency the amounts are shown in.
  void setFormatter(const CurrencyFormatter& formatter) {
    change([&](State& s) { s.formatter = formatter; });
  }
  // Keeps a subscription as long as the view model lives (what it follows in its container).
  void keep(ProviderSubscription subscription) { subscriptions_.push_back(std::move(subscription)); }

  virtual QCoro::Task<> performSearch() = 0;

 protected:
  ExpenseFilterViewModel(State initial, ExpenseRangeReader read)
      : StateHolder<State>(std::move(initial)), read_(std::move(read)) {}

  void change(const std::function<void(State&)>& edit) {
    State next = this->state();
    edit(next);
    this->setState(std::move(next));
  }
  void changeAndSearch(const std::function<void(State&)>& edit) {
    change(edit);
    runGuarded(performSearch());
  }

  // One search: it counts while no newer one has started and the view model lives.
  struct Search {
    quint64 generation = 0;
    std::weak_ptr<bool> alive;
  };
  Search beginSearch() { return {++generation_, this->aliveWatch()}; }
  bool isCurrent(const Search& search) const { return !expired(search.alive) && search.generation == generation_; }

  struct Outcome {
    bool overtaken = false;          // a newer search started during the read: show nothing
    std::optional<Failure> failure;  // the read failed; the rows are dropped
    ExpenseTableResults results;
  };
  // The results of `query` over `range`, read again only when the last read does not hold.
  QCoro::Task<Outcome> resultsFor(Search search, calendar::ClosedRange range, ExpenseTableQuery query) {
    Outcome outcome;
    if (!lastRead_.holds(range)) {
      const int version = lastRead_.knownVersion();
      Result<std::vector<Expense>> read = co_await read_(range.start, range.end);
      if (!isCurrent(search)) {
        outcome.overtaken = true;
        co_return outcome;
      }
      if (!read.isSuccess()) {
        lastRead_.drop();
        outcome.failure = read.failureValue();
        co_return outcome;
      }
      lastRead_.store(std::move(read.data()), range, version);
    }
    const std::shared_ptr<const ExpenseTableRows>& rows = lastRead_.rows();
    outcome.results = ExpenseTableResults(rows, rows->select(query));
    co_return outcome;
  }

  // The categories `load` reads, or none when they cannot be read: that is logged, and `failure`
  // (when given) gets the sentence for the user.
  static QCoro::Task<std::optional<std::vector<Category>>> readCategories(ExpenseCategoryLoader load,
                                                                          QString* failure = nullptr) {
    try {
      co_return co_await load();
    } catch (...) {
      logWarning(lcExpenseList(),
                 QStringLiteral("The categories could not be read: %1").arg(errorText(std::current_exception())));
      if (failure) *failure = errorSentence(std::current_exception());
    }
    co_return std::nullopt;
  }

  // Reads the categories again, then searches: a category deleted since (here or on another
  // device) leaves the list, and its tick with it, and its expenses are filtered as 기타's. A list
  // that cannot be read is logged and leaves the categories as they were.
  QCoro::Task<> reloadCategoriesAndSearch(ExpenseCategoryLoader load) {
    const auto alive = this->aliveWatch();
    std::optional<std::vector<Category>> categories = co_await readCategories(std::move(load));
    if (expired(alive)) co_return;
    if (categories) {
      change([&](State& s) {
        s.categories = std::move(*categories);
        s.selectedCategoryIds.removeIf([&s](const QString& id) {
          return std::none_of(s.categories.begin(), s.categories.end(), [&id](const Category& c) { return c.id == id; });
        });
      });
    }
    co_await performSearch();
  }

  ExpenseLastRead lastRead_;

 private:
  ExpenseRangeReader read_;
  quint64 generation_ = 0;
  std::vector<ProviderSubscription> subscriptions_;
};

}  // namespace brumelo
