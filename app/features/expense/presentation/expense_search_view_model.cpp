#include "features/expense/presentation/expense_search_view_model.h"

#include "core/async.h"
#include "core/error.h"
#include "core/currency/currency_providers.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/presentation/expense_search_period.h"
#include "l10n/failure_text.h"
#include "services/category_service.h"
#include "services/expense_data_version.h"

namespace brumelo {

std::shared_ptr<ExpenseSearchViewModel> makeExpenseSearchViewModel(ProviderContainer& container,
                                                                   std::optional<calendar::ClosedRange> preset) {
  std::shared_ptr<ExpenseRepository> repository = container.read(expenseRepositoryProvider);
  std::shared_ptr<CategoryService> categories = container.read(categoryServiceProvider);
  auto model = std::make_shared<ExpenseSearchViewModel>(
      ExpenseSearchViewModel::Dependencies{
          .read = [repository](QDateTime start, QDateTime end) -> QCoro::Task<Result<std::vector<Expense>>> {
            co_return repository->getByDateRange(start, end);
          },
          .loadCategories = [categories]() -> QCoro::Task<std::vector<Category>> {
            co_return categories->getCategories();
          },
          .clock = container.read(clockProvider),
      },
      preset);
  ExpenseSearchViewModel* raw = model.get();
  raw->setFormatter(container.read(currencyFormatterProvider));
  raw->keep(container.listen(currencyFormatterProvider, [raw](const CurrencyFormatter*, const CurrencyFormatter& next) {
    raw->setFormatter(next);
  }));
  raw->dataVersionChanged(std::nullopt, container.read(expenseDataVersionProvider));
  raw->keep(container.listen(expenseDataVersionProvider, [raw](const int* previous, const int& next) {
    raw->dataVersionChanged(previous ? std::optional<int>(*previous) : std::nullopt, next);
  }));
  return model;
}

ExpenseSearchViewModel::ExpenseSearchViewModel(Dependencies dependencies, std::optional<calendar::ClosedRange> preset)
    : StateHolder<ExpenseSearchState>(ExpenseSearchState{}), deps_(std::move(dependencies)) {
  if (preset) {
    change([&](ExpenseSearchState& s) {
      s.periodFilter = PeriodFilter::custom;
      s.customStartDate = preset->start;
      s.customEndDate = preset->end;
    });
  }
}

// The subscriptions end first: nothing calls into a view model that is going.
ExpenseSearchViewModel::~ExpenseSearchViewModel() { subscriptions_.clear(); }

void ExpenseSearchViewModel::keep(ProviderSubscription subscription) {
  subscriptions_.push_back(std::move(subscription));
}

void ExpenseSearchViewModel::setFormatter(const CurrencyFormatter& formatter) {
  change([&](ExpenseSearchState& s) { s.formatter = formatter; });
}

QDate ExpenseSearchViewModel::today() const { return deps_.clock().toLocalTime().date(); }

QCoro::Task<> ExpenseSearchViewModel::start(std::optional<QString> category) {
  const auto alive = aliveWatch();
  std::vector<Category> categories;
  try {
    categories = co_await deps_.loadCategories();
  } catch (...) {
    logWarning(lcExpenseList(),
               QStringLiteral("Search: categories could not be loaded: %1").arg(errorText(std::current_exception())));
    if (expired(alive)) co_return;
    const QString sentence = errorSentence(std::current_exception());
    change([&](ExpenseSearchState& s) { s.failureText = sentence; });
    co_return;
  }
  if (expired(alive)) co_return;
  change([&](ExpenseSearchState& s) {
    s.categories = std::move(categories);
    if (!category) return;
    for (const Category& c : s.categories) {
      if (c.name == *category) {
        s.selectedCategoryIds = {c.id};
        break;
      }
    }
  });
  co_await performSearch();
}

void ExpenseSearchViewModel::change(const std::function<void(ExpenseSearchState&)>& edit) {
  ExpenseSearchState next = state();
  edit(next);
  setState(std::move(next));
}

void ExpenseSearchViewModel::changeAndSearch(const std::function<void(ExpenseSearchState&)>& edit) {
  change(edit);
  runGuarded(performSearch());
}

void ExpenseSearchViewModel::setSearchText(const QString& text) {
  changeAndSearch([&](ExpenseSearchState& s) { s.searchText = text; });
}

void ExpenseSearchViewModel::toggleCategory(const QString& id) {
  changeAndSearch([&](ExpenseSearchState& s) {
    if (!s.selectedCategoryIds.removeOne(id)) s.selectedCategoryIds.append(id);
  });
}

void ExpenseSearchViewModel::clearCategories() {
  changeAndSearch([](ExpenseSearchState& s) { s.selectedCategoryIds.clear(); });
}

void ExpenseSearchViewModel::choosePeriod(PeriodFilter period) {
  changeAndSearch([&](ExpenseSearchState& s) {
    s.periodFilter = period;
    s.customStartDate.reset();
    s.customEndDate.reset();
  });
}

void ExpenseSearchViewModel::chooseCustomRange(const QDate& first, const QDate& last) {
  changeAndSearch([&](ExpenseSearchState& s) {
    s.periodFilter = PeriodFilter::custom;
    s.customStartDate = calendar::startOfDay(first);
    s.customEndDate = calendar::startOfDay(last);
  });
}

void ExpenseSearchViewModel::chooseSort(SortOption option) {
  changeAndSearch([&](ExpenseSearchState& s) {
    if (s.sortOption == option) {
      s.isAscending = !s.isAscending;
    } else {
      s.sortOption = option;
    }
  });
}

void ExpenseSearchViewModel::resetFilters() {
  changeAndSearch([](ExpenseSearchState& s) {
    s.selectedCategoryIds.clear();
    s.periodFilter = PeriodFilter::thisMonth;
    s.customStartDate.reset();
    s.customEndDate.reset();
  });
}

void ExpenseSearchViewModel::reload() {
  staleRows_ = true;
  runGuarded(performSearch());
}

void ExpenseSearchViewModel::dataVersionChanged(std::optional<int> previous, int next) {
  knownVersion_ = std::max(knownVersion_, next);
  if (previous && *previous < next && state().hasSearched) runGuarded(performSearch());
}

calendar::ClosedRange ExpenseSearchViewModel::currentRange() const {
  return expenseSearchPeriodRange(state().periodFilter, deps_.clock(), state().customStartDate, state().customEndDate);
}

QCoro::Task<> ExpenseSearchViewModel::performSearch() {
  const quint64 generation = ++generation_;
  const auto alive = aliveWatch();
  const auto isCurrent = [&] { return !expired(alive) && generation == generation_; };
  change([](ExpenseSearchState& s) {
    s.isLoading = true;
    s.hasSearched = true;
  });
  const auto fail = [this](const QString& sentence) {
    staleRows_ = true;
    rows_.reset();
    change([&](ExpenseSearchState& s) {
      s.results = {};
      s.isLoading = false;
      s.failureText = sentence;
    });
  };
  try {
    const calendar::ClosedRange range = currentRange();
    if (!rows_ || staleRows_ || range != rowsRange_ || knownVersion_ > rowsVersion_) {
      const int version = knownVersion_;
      staleRows_ = false;
      Result<std::vector<Expense>> read = co_await deps_.read(range.start, range.end);
      if (!isCurrent()) co_return;
      if (!read.isSuccess()) {
        logWarning(lcExpenseList(), QStringLiteral("Search: the expenses could not be read: %1").arg(read.message()));
        fail(failureText(read.failureValue()));
        co_return;
      }
      rows_ = std::make_shared<const ExpenseTableRows>(std::move(read.data()));
      rowsRange_ = range;
      rowsVersion_ = version;
    }
    ExpenseTableResults results(rows_, rows_->select(state().query()));
    change([&](ExpenseSearchState& s) {
      s.results = std::move(results);
      s.isLoading = false;
      s.failureText.clear();
    });
  } catch (...) {
    logWarning(lcExpenseList(), QStringLiteral("Search failed: %1").arg(errorText(std::current_exception())));
    if (isCurrent()) fail(errorSentence(std::current_exception()));
  }
}

}  // namespace brumelo
