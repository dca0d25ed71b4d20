/*
 * Runs the searches behind the screen: performSearch() marks the state as loading, reads the
 * expenses of the current period and stores either rows or a failure sentence. start() comes
 * first, since it loads the categories in which a route's category name is looked up. Searches can
 * overlap, so each takes a token from beginSearch(), and one overtaken by a newer search leaves
 * the state alone.
 */
#include "features/expense/presentation/expense_search_view_model.h"

#include <algorithm>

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
  // The listeners go to the model through keep() and capture it as a raw pointer; a shared pointer
  // there would make the model keep itself alive.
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
    : ExpenseFilterViewModel<ExpenseSearchState>(ExpenseSearchState{}, dependencies.read),
      deps_(std::move(dependencies)) {
  // The range is only set here, without a search; start() makes the first one with it.
  if (preset) change([&](ExpenseSearchState& s) { s.chooseCustomRange(preset->start, preset->end); });
}

QDate ExpenseSearchViewModel::today() const { return deps_.clock().toLocalTime().date(); }

QCoro::Task<> ExpenseSearchViewModel::start(std::optional<QString> category) {
  const auto alive = aliveWatch();
  QString failure;
  std::optional<std::vector<Category>> categories = co_await readCategories(deps_.loadCategories, &failure);
  // The model can be gone by the time the categories arrive, and nothing of it may be touched
  // then.
  if (expired(alive)) co_return;
  if (!categories) {
    change([&](ExpenseSearchState& s) { s.failureText = failure; });
    co_return;
  }
  change([&](ExpenseSearchState& s) {
    s.categories = std::move(*categories);
    if (!category) return;
    for (const Category& c : s.categories) {
      // The route gives a name while the filter holds ids. The first match is taken; a name no
      // category has leaves the selection as it was.
      if (c.name == *category) {
        s.selectedCategoryIds = {c.id};
        break;
      }
    }
  });
  co_await performSearch();
}

void ExpenseSearchViewModel::chooseCustomRange(const QDate& first, const QDate& last) {
  changeAndSearch(
      [&](ExpenseSearchState& s) { s.chooseCustomRange(calendar::startOfDay(first), calendar::startOfDay(last)); });
}

void ExpenseSearchViewModel::resetFilters() {
  changeAndSearch([](ExpenseSearchState& s) { s.resetCategoriesAndPeriod(); });
}

void ExpenseSearchViewModel::reload() {
  // Forgets the last read, so that the same period is read anew rather than answered from it.
  lastRead_.drop();
  runGuarded(performSearch());
}

void ExpenseSearchViewModel::dataVersionChanged(std::optional<int> previous, int next) {
  lastRead_.heardVersion(next);
  // A step from 4 to 5 reads again; an equal or lower number, or none before, is only noted.
  // Before the first search nothing is reloaded.
  if (previous && *previous < next && state().hasSearched) runGuarded(reloadCategoriesAndSearch(deps_.loadCategories));
}

calendar::ClosedRange ExpenseSearchViewModel::currentRange() const {
  return expenseSearchPeriodRange(state().periodFilter, deps_.clock(), state().customStartDate, state().customEndDate);
}

QCoro::Task<> ExpenseSearchViewModel::performSearch() {
  const Search search = beginSearch();
  change([](ExpenseSearchState& s) {
    s.isLoading = true;
    s.hasSearched = true;
  });
  QString failure;
  try {
    // Range and query are fixed before the wait, so a filter changed meanwhile cannot mix into
    // this search.
    const calendar::ClosedRange range = currentRange();
    const ExpenseTableQuery query = state().query();
    Outcome outcome = co_await resultsFor(search, range, query);
    // The newer search now answers for the loading flag and the results.
    if (outcome.overtaken) co_return;
    if (outcome.failure) {
      logWarning(lcExpenseList(),
                 QStringLiteral("Search: the expenses could not be read: %1").arg(outcome.failure->message));
      failure = failureText(*outcome.failure);
    } else {
      change([&](ExpenseSearchState& s) {
        s.results = std::move(outcome.results);
        s.isLoading = false;
        s.failureText.clear();
      });
    }
  } catch (...) {
    logWarning(lcExpenseList(), QStringLiteral("Search failed: %1").arg(errorText(std::current_exception())));
    if (!isCurrent(search)) co_return;
    lastRead_.drop();
    failure = errorSentence(std::current_exception());
  }
  // Empty means the success branch has already stored the rows. A failure drops the old ones, so
  // they are not taken for an answer to the new filters.
  if (failure.isEmpty()) co_return;
  change([&](ExpenseSearchState& s) {
    s.results = {};
    s.isLoading = false;
    s.failureText = failure;
  });
}

}  // namespace brumelo
