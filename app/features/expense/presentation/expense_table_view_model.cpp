/*
 * Runs the searches and deletions behind the expense table and writes their outcome into one
 * shared state. A filter change edits the state and starts performSearch, which may wait for a
 * read and gives up if a newer search has begun. A deletion removes rows, announces the change of
 * data and then searches again. start and the deletions test aliveWatch after waiting, since the
 * view model may be gone by then.
 */
#include "features/expense/presentation/expense_table_view_model.h"

#include <QSet>

#include "core/async.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/currency/currency_providers.h"
#include "core/providers/clock_provider.h"
#include "core/platform/platform_services.h"
#include "features/expense/presentation/expense_table_period.h"
#include "features/expense/data/expense_repository_provider.h"
#include "l10n/failure_text.h"
#include "services/category_service.h"
#include "services/expense_data_version.h"

namespace brumelo {

namespace {

ExpenseTableViewModel::Dependencies ledgerDependencies(std::shared_ptr<ExpenseRepository> repository,
                                                       std::shared_ptr<CategoryService> categories,
                                                       ProviderContainer* container, Clock clock) {
  return {
      // The table lists the rows that cannot be read too, so that they can be deleted.
      .read = [repository](QDateTime start, QDateTime end) -> QCoro::Task<Result<std::vector<Expense>>> {
        // These lambdas have no co_await, so they finish within the call. A wait added here would
        // resume with captures that live in the function object, not in the coroutine's frame.
        co_return repository->getByDateRangeListingUnreadable(start, end);
      },
      .loadCategories = [categories]() -> QCoro::Task<std::vector<Category>> { co_return categories->getCategories(); },
      .remove = [repository](qint64 id) -> QCoro::Task<Result<Unit>> { co_return repository->remove(id); },
      .notifyDataChanged = [container] { notifyExpenseDataChanged(*container); },
      .clock = std::move(clock),
  };
}

}  // namespace

const StateHolderProvider<ExpenseTableViewModel> expenseTableViewModelProvider{
    "expenseTableViewModelProvider",
    [](Ref& ref) {
      // The container outlives the values it holds.
      return std::make_shared<ExpenseTableViewModel>(ledgerDependencies(ref.watch(expenseRepositoryProvider),
                                                                        ref.read(categoryServiceProvider),
                                                                        &ref.container(), ref.read(clockProvider)));
    },
    Lifetime::autoDispose};

ExpenseTableServices makeExpenseTableServices(ProviderContainer& container) {
  return {container.read(categoryServiceProvider), container.read(fileDialogServiceProvider)};
}

std::shared_ptr<ExpenseTableViewModel> makeExpenseTableViewModel(ProviderContainer& container) {
  auto model = std::make_shared<ExpenseTableViewModel>(ledgerDependencies(container.read(expenseRepositoryProvider),
                                                                          container.read(categoryServiceProvider),
                                                                          &container, container.read(clockProvider)));
  // The listeners are handed to the model to keep, so they capture a plain pointer; a shared one
  // would make the model hold itself alive.
  ExpenseTableViewModel* raw = model.get();
  raw->setFormatter(container.read(currencyFormatterProvider));
  raw->keep(container.listen(currencyFormatterProvider, [raw](const CurrencyFormatter*, const CurrencyFormatter& next) {
    raw->setFormatter(next);
  }));
  // Without a previous version this only records the current one and starts no search; the first
  // search comes from start.
  raw->dataVersionChanged(std::nullopt, container.read(expenseDataVersionProvider));
  raw->keep(container.listen(expenseDataVersionProvider, [raw](const int* previous, const int& next) {
    raw->dataVersionChanged(previous ? std::optional<int>(*previous) : std::nullopt, next);
  }));
  return model;
}

// The base is initialised before deps_, so it takes the reader while dependencies is still whole,
// ahead of the move.
ExpenseTableViewModel::ExpenseTableViewModel(Dependencies dependencies)
    : ExpenseFilterViewModel<ExpenseTableState>(ExpenseTableState{}, dependencies.read),
      deps_(std::move(dependencies)) {}

QCoro::Task<> ExpenseTableViewModel::start() {
  const auto alive = aliveWatch();
  try {
    std::vector<Category> categories = co_await deps_.loadCategories();
    if (expired(alive)) co_return;
    change([&](ExpenseTableState& s) { s.categories = std::move(categories); });
  } catch (...) {
    // The checklist stays empty; the table still opens on this month's expenses.
    if (expired(alive)) co_return;
  }
  co_await performSearch();
}

void ExpenseTableViewModel::chooseCustomRange(const QDateTime& start, const QDateTime& end) {
  changeAndSearch([&](ExpenseTableState& s) { s.chooseCustomRange(start, end); });
}

// All edits go through one changeAndSearch call, so they share a single search. Dates run newest
// first afterwards.
void ExpenseTableViewModel::resetFilters() {
  changeAndSearch([](ExpenseTableState& s) {
    s.searchText.clear();
    s.resetCategoriesAndPeriod();
    s.sortOption = SortOption::date;
    s.isAscending = false;
  });
}

void ExpenseTableViewModel::dataVersionChanged(std::optional<int> previous, int next) {
  // Recorded before the search, which compares versions to decide whether to read again. A step
  // from 3 to 4 reloads; 4 to 4, or a first version, does not.
  lastRead_.heardVersion(next);
  if (previous && *previous < next) runGuarded(reloadCategoriesAndSearch(deps_.loadCategories));
}

void ExpenseTableViewModel::toggleSelectMode() {
  change([](ExpenseTableState& s) {
    s.isSelectMode = !s.isSelectMode;
    if (!s.isSelectMode) s.selectedIds.clear();
  });
}

void ExpenseTableViewModel::toggleSelection(qint64 id) {
  change([&](ExpenseTableState& s) {
    // removeOne answers false when the id was absent, and only then is it appended, which keeps
    // ids unique and in order of selection.
    if (!s.selectedIds.removeOne(id)) s.selectedIds.append(id);
  });
}

void ExpenseTableViewModel::selectAll() {
  // A second call with everything selected clears the selection. Otherwise the list is replaced,
  // not extended, so it takes display order.
  change([](ExpenseTableState& s) { s.selectedIds = s.allResultsSelected() ? QList<qint64>() : s.resultIds(); });
}

void ExpenseTableViewModel::setExporting(bool exporting) {
  change([&](ExpenseTableState& s) { s.isExporting = exporting; });
}

calendar::ClosedRange ExpenseTableViewModel::currentRange() const {
  // The clock is asked on each call, so a period relative to today can yield another range later.
  return expenseTablePeriodRange(state().periodFilter, deps_.clock(), state().customStartDate, state().customEndDate);
}

QCoro::Task<> ExpenseTableViewModel::performSearch() {
  const Search search = beginSearch();
  change([](ExpenseTableState& s) { s.isLoading = true; });
  QString failure;
  try {
    const calendar::ClosedRange range = currentRange();
    // Range and query are copied before the wait, so the rows match the filters this search began
    // with.
    const ExpenseTableQuery query = state().query();
    Outcome outcome = co_await resultsFor(search, range, query);
    // Leaves isLoading on, because the newer search is still running and will clear it.
    if (outcome.overtaken) co_return;
    if (outcome.failure) {
      logWarning(lcExpenseList(),
                 QStringLiteral("Expense table: the expenses could not be read: %1").arg(outcome.failure->message));
      failure = failureText(*outcome.failure);
    } else {
      change([&](ExpenseTableState& s) {
        s.searchResults = std::move(outcome.results);
        s.isLoading = false;
        s.failureText.clear();
        // Only rows on the screen stay selected, so the delete button's number, the header
        // checkbox and the deletion all speak of what the user sees.
        const QList<qint64> shown = s.resultIds();
        const QSet<qint64> shownSet(shown.cbegin(), shown.cend());
        // With 5, 7 and 9 selected and results 7 and 8, only 7 stays. Results and selection change
        // in the same step.
        s.selectedIds.removeIf([&](qint64 id) { return !shownSet.contains(id); });
      });
    }
  } catch (...) {
    logWarning(lcExpenseList(),
               QStringLiteral("Expense table search failed: %1").arg(errorText(std::current_exception())));
    // An older search that throws must not wipe the rows or the message of a newer one.
    if (!isCurrent(search)) co_return;
    // Forgetting the last read makes the next search read again instead of filtering rows already
    // held.
    lastRead_.drop();
    failure = errorSentence(std::current_exception());
  }
  if (failure.isEmpty()) co_return;
  // A failed read is said as such, never shown as a period without expenses.
  change([&](ExpenseTableState& s) {
    s.searchResults = {};
    s.selectedIds.clear();
    s.isLoading = false;
    s.failureText = failure;
  });
}

QCoro::Task<bool> ExpenseTableViewModel::deleteExpense(qint64 id) {
  const auto alive = aliveWatch();
  Result<Unit> result = co_await deps_.remove(id);
  if (expired(alive) || !result.isSuccess()) co_return false;
  // Comes before the search: the data version has to grow for the search to read again, or the
  // deleted row would reappear from the rows held.
  if (deps_.notifyDataChanged) deps_.notifyDataChanged();
  co_await performSearch();
  co_return true;
}

QCoro::Task<BulkDeleteOutcome> ExpenseTableViewModel::deleteSelected() {
  BulkDeleteOutcome outcome;
  // A copy, because the selection in the state can change while a removal is awaited.
  const QList<qint64> ids = state().selectedIds;
  if (ids.isEmpty()) co_return outcome;
  const auto alive = aliveWatch();
  for (qint64 id : ids) {
    Result<Unit> result = co_await deps_.remove(id);
    if (expired(alive)) co_return outcome;
    // One failure does not stop the rest: three ids with the second failing give 2 deleted and 1
    // failed.
    ++(result.isSuccess() ? outcome.deleted : outcome.failed);
  }
  change([](ExpenseTableState& s) {
    s.selectedIds.clear();
    s.isSelectMode = false;
  });
  // Announced once for the whole batch, and not at all when nothing was deleted.
  if (outcome.deleted > 0 && deps_.notifyDataChanged) deps_.notifyDataChanged();
  co_await performSearch();
  co_return outcome;
}

}  // namespace brumelo
