/*
 * Drives the budget settings screen from intents to states. A budget load reads the ledger first
 * and publishes a loaded state with its three sections still marked as loading; each section's
 * coroutine then fills in its own part through changeLoaded, in whatever order they finish. The
 * record last read is kept in current_, which later decides whether a save updates or inserts and
 * what is shown again when a save fails. Section results, edits and saves act only on a loaded
 * state, so a result that arrives in another state is dropped.
 */
#include "features/budget/presentation/budget_settings_view_model.h"

#include "core/async.h"
#include "core/error.h"
#include "core/overloaded.h"
#include "features/budget/data/budget_repository.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/expense/domain/installment_service.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "l10n/failure_text.h"
#include "services/analytics_service.h"

namespace brumelo {

namespace bs = budget_settings;

// Each function captures its service by shared pointer, so the services live as long as the
// functions do, even if the caller lets go of its own pointers.
BudgetSettingsSources BudgetSettingsSources::of(std::shared_ptr<CategoryBudgetService> categoryBudgets,
                                                std::shared_ptr<FixedExpenseService> fixedExpenses,
                                                std::shared_ptr<InstallmentService> installments) {
  // The ledger answers synchronously; the tasks complete at once.
  return {
      .categoryBudgets = [categoryBudgets](int year,
                                           int month) -> QCoro::Task<Result<std::vector<CategoryBudgetEntity>>> {
        co_return categoryBudgets->getAllCategoryBudgets(year, month);
      },
      .activeFixedExpenses = [fixedExpenses]() -> QCoro::Task<Result<std::vector<FixedExpense>>> {
        co_return fixedExpenses->getActiveFixedExpenses();
      },
      .totalFixedExpense = [fixedExpenses]() -> QCoro::Task<Result<qint64>> {
        co_return fixedExpenses->getTotalActiveAmount();
      },
      .currentMonthInstallments = [installments]() -> QCoro::Task<Result<MonthlyInstallmentSummary>> {
        co_return installments->getCurrentMonthInstallments();
      },
  };
}

// The load is started in the body, after the members are set up, because it runs at once and uses
// the repository, the sources and the clock before it first suspends.
BudgetSettingsViewModel::BudgetSettingsViewModel(std::shared_ptr<BudgetRepository> budgets,
                                                 BudgetSettingsSources sources,
                                                 std::shared_ptr<AnalyticsService> analytics,
                                                 std::function<void()> onDataChanged, Clock clock)
    : StateHolder<BudgetSettingsUiState>(BudgetSettingsUiState::loading()),
      budgets_(std::move(budgets)),
      sources_(std::move(sources)),
      analytics_(std::move(analytics)),
      onDataChanged_(std::move(onDataChanged)),
      clock_(std::move(clock)) {
  runGuarded(loadBudget());
}

// The intent is taken by value, so the coroutine owns it across its suspensions. Loads are
// awaited; saving and updating run to their end without suspending.
QCoro::Task<> BudgetSettingsViewModel::onIntent(BudgetSettingsIntent intent) {
  if (std::holds_alternative<bs::LoadBudget>(intent)) {
    co_await loadBudget();
  } else if (std::holds_alternative<bs::LoadCategoryBudgets>(intent)) {
    co_await loadCategoryBudgets();
  } else if (std::holds_alternative<bs::LoadFixedExpenses>(intent)) {
    co_await loadFixedExpenses();
  } else if (std::holds_alternative<bs::SaveBudget>(intent)) {
    saveBudget();
  } else if (const auto* update = std::get_if<bs::UpdateBudget>(&intent)) {
    updateBudget(update->amount);
  }
}

QCoro::Task<> BudgetSettingsViewModel::loadBudget() {
  setState(BudgetSettingsUiState::loading());
  const Result<std::optional<BudgetEntity>> current = budgets_->getCurrent();
  if (current.isFailure()) {
    // The sections are not started after a failed read. current_ keeps what an earlier load put
    // there, since it is assigned only on success.
    setState(BudgetSettingsUiState::error(failureText(current.failureValue())));
    co_return;
  }
  current_ = current.data();
  Loaded loaded;
  // With no stored budget, both amounts are 0 and current_ is empty, which makes a later save
  // insert a new record.
  loaded.monthlyBudget = current_ ? current_->monthlyBudget : 0;
  loaded.income = current_ ? current_->income : 0;
  // An income below 1 gives 0 without asking the service, as there is no meaningful fraction of
  // it.
  loaded.percentage = loaded.income < 1 ? 0 : recommendation_.calculatePercentage(loaded.income, loaded.monthlyBudget);
  loaded.isCategoryBudgetsLoading = true;
  loaded.isFixedExpensesLoading = true;
  loaded.isInstallmentsLoading = true;
  // The loaded state must be in place before the sections start: each of them returns at once when
  // the state is not Loaded, and its loading flag would then never be cleared.
  setState(std::move(loaded));

  // Tasks start at once, so the three run side by side; awaiting them in turn waits for all.
  QCoro::Task<> categories = loadCategoryBudgets();
  QCoro::Task<> fixed = loadFixedExpenses();
  QCoro::Task<> installments = loadInstallments();
  co_await categories;
  co_await fixed;
  co_await installments;
}

// Works on a copy, because `loaded` points into the state that setState replaces. Reading the
// state at the moment of the change lets sections that finish in any order, or an edit made
// meanwhile, keep each other's fields.
void BudgetSettingsViewModel::changeLoaded(const std::function<void(Loaded&)>& change) {
  const Loaded* loaded = state().as<Loaded>();
  if (!loaded) return;
  Loaded next = *loaded;
  change(next);
  setState(std::move(next));
}

QCoro::Task<> BudgetSettingsViewModel::loadCategoryBudgets() {
  if (!state().as<Loaded>()) co_return;
  // Year and month come from a single reading of the clock, so they belong together even when
  // midnight turns the month between the two uses.
  const QDate today = clock_().date();
  const auto alive = aliveWatch();
  auto loads = sources_.categoryBudgets;  // the view model may be gone when the load returns
  Result<std::vector<CategoryBudgetEntity>> result = co_await loads(today.year(), today.month());
  // Checked before any member is touched: the view model may have been destroyed while the load
  // was suspended.
  if (expired(alive)) co_return;
  // The result can be moved out and captured by reference, as changeLoaded calls the function at
  // most once and before it returns.
  changeLoaded([&](Loaded& loaded) {
    loaded.categoryBudgets = result.isSuccess() ? std::move(result.data()) : std::vector<CategoryBudgetEntity>{};
    // A failed read (a month's sum beyond the range of an amount) is said, never shown as no
    // category budgets set.
    loaded.categoryBudgetsFailure = result.isSuccess() ? QString() : failureText(result.failureValue());
    loaded.isCategoryBudgetsLoading = false;
  });
}

// Reads the list first and the total only when the list succeeded. A failed list leaves an empty
// list, a total of 0 and its sentence; a failed total keeps the list but sets the total to 0 with
// the sentence beside it. Both are published in one change, so the screen never sees the new list
// with an old total.
QCoro::Task<> BudgetSettingsViewModel::loadFixedExpenses() {
  if (!state().as<Loaded>()) co_return;
  const auto alive = aliveWatch();
  // Local copies keep the function objects alive while their coroutines run; a lambda coroutine
  // reads its captures from the function object, not from its own frame.
  auto listLoad = sources_.activeFixedExpenses;
  auto totalLoad = sources_.totalFixedExpense;
  Result<std::vector<FixedExpense>> list = co_await listLoad();
  if (expired(alive)) co_return;
  qint64 total = 0;
  QString failure = list.isSuccess() ? QString() : failureText(list.failureValue());
  if (list.isSuccess()) {
    const Result<qint64> sum = co_await totalLoad();
    if (expired(alive)) co_return;
    if (sum.isSuccess())
      total = sum.data();
    else
      failure = failureText(sum.failureValue());
  }
  changeLoaded([&](Loaded& loaded) {
    loaded.fixedExpenses = list.isSuccess() ? std::move(list.data()) : std::vector<FixedExpense>{};
    loaded.totalFixedExpense = total;
    loaded.fixedExpensesFailure = failure;
    loaded.isFixedExpensesLoading = false;
  });
}

QCoro::Task<> BudgetSettingsViewModel::loadInstallments() {
  if (!state().as<Loaded>()) co_return;
  const auto alive = aliveWatch();
  auto load = sources_.currentMonthInstallments;
  Result<MonthlyInstallmentSummary> summary = co_await load();
  if (expired(alive)) co_return;
  changeLoaded([&](Loaded& loaded) {
    loaded.installments = summary.isSuccess() ? std::move(summary.data().installments) : std::vector<Expense>{};
    // Still readable after the line above, which moves only the installments out of the summary.
    loaded.totalInstallment = summary.isSuccess() ? summary.data().totalAmount : 0;
    loaded.isInstallmentsLoading = false;
  });
}

// Changes the shown state only; nothing is stored until saveBudget. An amount of 1,500,000 with an
// income of 3,000,000 gives a percentage of 0.5, and an income below 1 gives 0 instead of a
// division by zero.
void BudgetSettingsViewModel::updateBudget(qint64 amount) {
  changeLoaded([amount](Loaded& loaded) {
    loaded.monthlyBudget = amount;
    loaded.percentage = loaded.income < 1 ? 0 : static_cast<double>(amount) / static_cast<double>(loaded.income);
  });
}

// Stores the amount on screen and passes through Saving to Saved, or through Error back to Loaded.
// After Saved, a further save does nothing until a budget load brings back a loaded state, which
// also refreshes current_.
void BudgetSettingsViewModel::saveBudget() {
  const Loaded* loaded = state().as<Loaded>();
  if (!loaded) return;
  BudgetEntity budget;
  budget.id = current_ ? current_->id : std::nullopt;
  budget.monthlyBudget = loaded->monthlyBudget;
  budget.income = loaded->income;
  // Not edited on this screen, so the stored value is carried over; otherwise an update would
  // overwrite it with the default.
  budget.fixedExpenses = current_ ? current_->fixedExpenses : 0;
  // Copied before Saving replaces the loaded state, after which `loaded` must not be used. The
  // copy also keeps the section lists for the way back from a failure.
  Loaded kept = *loaded;
  setState(BudgetSettingsUiState::saving());
  // A record read with an id is updated; without an id it is saved as new.
  const Result<Unit> saved = budget.id ? budgets_->update(budget) : budgets_->save(budget);
  if (saved.isFailure()) {
    // The error is told, then the screen goes on with what the ledger still holds: the amount
    // that could not be stored is not shown as if it were.
    setState(BudgetSettingsUiState::error(failureText(saved.failureValue())));
    // If 1,500,000 is stored and 2,000,000 could not be saved, the screen returns to 1,500,000;
    // with nothing stored it returns to 0.
    kept.monthlyBudget = current_ ? current_->monthlyBudget : 0;
    kept.percentage = kept.income < 1 ? 0 : recommendation_.calculatePercentage(kept.income, kept.monthlyBudget);
    setState(std::move(kept));
    return;
  }
  if (analytics_) analytics_->logBudgetSet(budget.monthlyBudget, budget.income);
  if (onDataChanged_) onDataChanged_();
  setState(BudgetSettingsUiState::saved());
}

}  // namespace brumelo
