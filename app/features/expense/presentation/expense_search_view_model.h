#pragma once
// The search screen's view model. A change of the text, the categories or the order filters and
// sorts the rows of the last read again; a period change, a reload after an edit, a newer data
// version, or a failed or missing last read reads the period again. Ranges end with today.
// Searches may overlap (a read can suspend): only the newest sets what is shown and clears the
// loading flag.
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

#include "core/calendar.h"
#include "core/clock.h"
#include "core/providers/provider_container.h"
#include "core/result.h"
#include "features/expense/presentation/expense_filter_view_model.h"
#include "features/expense/presentation/expense_search_state.h"

namespace brumelo {

class CategoryService;

class ExpenseSearchViewModel : public ExpenseFilterViewModel<ExpenseSearchState> {
 public:
  using RangeReader = ExpenseRangeReader;
  using CategoryLoader = ExpenseCategoryLoader;

  struct Dependencies {
    RangeReader read;
    CategoryLoader loadCategories;
    Clock clock;
  };

  // `preset` is a custom range named by the route (see expenseSearchPreset).
  ExpenseSearchViewModel(Dependencies dependencies, std::optional<calendar::ClosedRange> preset = std::nullopt);

  // Loads the categories, selects the first one named `category` and runs the first search. When
  // the categories cannot be loaded no search runs until the user changes something.
  QCoro::Task<> start(std::optional<QString> category = std::nullopt);

  // Beside the shared filter operations; each starts a search without waiting for it.
  // The custom period from the first to the last chosen day.
  void chooseCustomRange(const QDate& first, const QDate& last);
  // Categories and period back to this month; the text and the order stay.
  void resetFilters();
  // Reads again, after the entry screen answered that an expense changed.
  void reload();
  // The data version heard by the screen: a growth from a known value reads the categories and
  // the period again.
  void dataVersionChanged(std::optional<int> previous, int next);

  QCoro::Task<> performSearch() override;

  calendar::ClosedRange currentRange() const;
  QDate today() const;

 private:
  Dependencies deps_;
};

// A view model over the ledger of `container` that follows its data version and currency; the
// screen that shows it keeps it.
std::shared_ptr<ExpenseSearchViewModel> makeExpenseSearchViewModel(ProviderContainer& container,
                                                                   std::optional<calendar::ClosedRange> preset);

}  // namespace brumelo
