#pragma once
// The expense table's view model. Filter operations change the state and start a search. A search
// reads the period's expenses only when the period's range changed, the data version grew since
// the last read, or the last read failed; otherwise it filters and sorts the rows it already
// holds. Searches may overlap (a read can suspend); only the newest one writes its results.
// Ranges end with the period's last month.
#include <QCoroTask>
#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/calendar.h"
#include "core/providers/provider_container.h"
#include "core/providers/state_provider.h"
#include "core/result.h"
#include "features/expense/presentation/expense_filter_view_model.h"
#include "features/expense/presentation/expense_table_state.h"

namespace brumelo {

class CategoryService;
class FileDialogService;

struct BulkDeleteOutcome {
  int deleted = 0;
  int failed = 0;
  bool operator==(const BulkDeleteOutcome&) const = default;
};

class ExpenseTableViewModel : public ExpenseFilterViewModel<ExpenseTableState> {
 public:
  using RangeReader = ExpenseRangeReader;
  using CategoryLoader = ExpenseCategoryLoader;
  using Remover = std::function<QCoro::Task<Result<Unit>>(qint64 id)>;

  struct Dependencies {
    RangeReader read;
    CategoryLoader loadCategories;
    Remover remove;
    std::function<void()> notifyDataChanged;
    Clock clock;
  };

  explicit ExpenseTableViewModel(Dependencies dependencies);

  // The categories, then the first search.
  QCoro::Task<> start();

  // Filter operations beside the shared ones; each starts a search without waiting for it.
  void chooseCustomRange(const QDateTime& start, const QDateTime& end);
  // Every filter and the order back to where they start.
  void resetFilters();
  // The data version heard by the screen: a growth from a known value reads the categories again
  // and searches again.
  void dataVersionChanged(std::optional<int> previous, int next);

  // Select mode and selection.
  void toggleSelectMode();
  void toggleSelection(qint64 id);
  void selectAll();

  QCoro::Task<> performSearch() override;
  // After the user confirmed: deletes one expense; answers whether it was deleted.
  QCoro::Task<bool> deleteExpense(qint64 id);
  // After the user confirmed: deletes the selected rows one after another, leaves select mode and
  // searches again.
  QCoro::Task<BulkDeleteOutcome> deleteSelected();

  // The range that a search of the current state reads.
  calendar::ClosedRange currentRange() const;

  void setExporting(bool exporting);
  QDateTime now() const { return deps_.clock(); }

 private:
  Dependencies deps_;
};

// The table's view model over the container's expense repository and category service; it lives
// as long as the table shows it.
extern const StateHolderProvider<ExpenseTableViewModel> expenseTableViewModelProvider;

// What the table's screen reads beside its view model.
struct ExpenseTableServices {
  std::shared_ptr<CategoryService> categories;     // the rows' names and icons, the export's names
  std::shared_ptr<FileDialogService> fileDialogs;  // the export's save dialog; none: the export fails
};

ExpenseTableServices makeExpenseTableServices(ProviderContainer& container);

// A view model over the ledger of `container` that follows its data version and currency, for the
// table tab, which keeps it while the window lives.
std::shared_ptr<ExpenseTableViewModel> makeExpenseTableViewModel(ProviderContainer& container);

}  // namespace brumelo
