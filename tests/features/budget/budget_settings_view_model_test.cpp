/*
 * Drives the budget settings view model through its intents and checks the resulting state, the
 * stored rows and the number of change announcements. The sections come either from gated fakes,
 * which let a test choose when each one answers, or from real services over the ledger's database.
 * Creating the view model already starts the load, so the tests read its state straight away.
 * Later intents are each run to their end before anything is checked, and after a save the budget
 * is loaded again before the next edit.
 */
#include "features/budget/presentation/budget_settings_view_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "budget_ledger_test.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/expense/domain/installment_service.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "l10n/failure_text.h"
#include "support/event_loop.h"

namespace brumelo {
namespace {

namespace bs = budget_settings;
using BudgetLoaded = BudgetSettingsUiState::Loaded;

// The id doubles as the name, and nothing is used yet, so the remainder equals the whole budget.
CategoryBudgetEntity budgetEntry(const QString& id, qint64 budget) {
  return {id, id, "restaurant", budget, 0, 0, budget};
}

// An expense holds its amount as a double, hence the cast from the whole-number amount.
Expense installmentRow(qint64 amount) {
  Expense row;
  row.store = "TV";
  row.amount = static_cast<double>(amount);
  row.isInstallment = true;
  return row;
}

// Sections that answer only when the test opens their gate.
struct HeldSections {
  // One gate per section, so the sections can be answered in any order.
  test::PushGate categories, fixed, installments;
  // Read when the total is requested, so set it before creating the view model.
  bool failFixedTotal = false;

  // The gates start closed, so a view model created afterwards finds all three sections waiting.
  HeldSections() {
    categories.close();
    fixed.close();
    installments.close();
  }

  // The lambdas keep a pointer to this object, so it must stay where it is and outlive the loads
  // that use it. In the tests it is declared before the view model and is therefore destroyed
  // after it.
  BudgetSettingsSources sources() {
    return {
        .categoryBudgets = [this](int, int) -> QCoro::Task<Result<std::vector<CategoryBudgetEntity>>> {
          co_await categories.pass();
          co_return Result<std::vector<CategoryBudgetEntity>>::success({budgetEntry("food", 300000)});
        },
        .activeFixedExpenses = [this]() -> QCoro::Task<Result<std::vector<FixedExpense>>> {
          co_await fixed.pass();
          FixedExpense rent;
          rent.id = "rent";
          rent.name = "Rent";
          rent.amount = 500000;
          co_return Result<std::vector<FixedExpense>>::success({rent});
        },
        .totalFixedExpense = [this]() -> QCoro::Task<Result<qint64>> {
          // The total has no gate and can fail on its own, which makes a section possible whose
          // list arrives without a total.
          co_return failFixedTotal ? Result<qint64>::failure("total failed") : Result<qint64>::success(500000);
        },
        .currentMonthInstallments = [this]() -> QCoro::Task<Result<MonthlyInstallmentSummary>> {
          co_await installments.pass();
          co_return Result<MonthlyInstallmentSummary>::success({2026, 3, {installmentRow(100000)}, 100000});
        },
    };
  }
};

class BudgetSettingsViewModelTest : public test::BudgetLedgerTest {
 protected:
  // Counts the calls to the callback handed to the view model: one for each successful save, none
  // for a failed one.
  int dataChanges = 0;

  // Without a repository the ledger's own is used; a test passes another to make reads fail. The
  // callback points at the fixture, so the view model must not outlive it.
  std::shared_ptr<BudgetSettingsViewModel> makeViewModel(BudgetSettingsSources sources,
                                                         std::shared_ptr<BudgetRepository> repository = nullptr) {
    if (!repository) repository = budgets;
    return std::make_shared<BudgetSettingsViewModel>(
        repository, std::move(sources), nullptr, [this] { ++dataChanges; }, clock);
  }
  // Uses the real services. The category and instalment services get the same clock as the view
  // model, so they agree on the current date.
  BudgetSettingsSources ledgerSources() {
    auto categories = std::make_shared<CategoryBudgetService>(container().read(categoryServiceProvider),
                                                              container().read(databaseHelperProvider), clock);
    return BudgetSettingsSources::of(categories, container().read(fixedExpenseServiceProvider),
                                     std::make_shared<InstallmentService>(expenses, clock));
  }
  // A table name can't be a bound parameter, so it is joined into the statement; pass literals
  // only. COUNT(*) returns one row even for an empty table, which is why the result is
  // dereferenced without a check.
  qint64 count(const char* table) {
    return *db().queryFirst(QString("SELECT COUNT(*) AS n FROM ") + table)->value("n").integer();
  }
};

// Whichever section finishes first, its result must not overwrite another section or the budget
// itself.
TEST_F(BudgetSettingsViewModelTest, SectionsFillTheirOwnPartInEveryOrderOfCompletion) {
  ASSERT_TRUE(budgets->save({std::nullopt, 1500000, 3000000, 0, std::nullopt, std::nullopt}).isSuccess());
  // Must start sorted: next_permutation stops once it wraps round, so only a sorted start visits
  // all six orders.
  std::array<int, 3> order{0, 1, 2};
  do {
    HeldSections held;
    auto vm = makeViewModel(held.sources());
    // The budget is there while every gate is still closed, so it doesn't wait for the sections.
    // The pointer looks into the current state and is fetched again after each release.
    const BudgetLoaded* first = vm->state().as<BudgetLoaded>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->monthlyBudget, 1500000);
    // 1500000 of an income of 3000000 is 0.5.
    EXPECT_DOUBLE_EQ(first->percentage, 0.5);
    EXPECT_TRUE(first->isCategoryBudgetsLoading && first->isFixedExpensesLoading && first->isInstallmentsLoading);

    std::array<bool, 3> done{};
    for (const int section : order) {
      (section == 0 ? held.categories : section == 1 ? held.fixed : held.installments).release();
      done[section] = true;
      const BudgetLoaded* loaded = vm->state().as<BudgetLoaded>();
      ASSERT_NE(loaded, nullptr);
      // Names the failing step: "order 201 after 0" means section 2 was released first and section
      // 0 has just followed.
      const std::string at = "order " + std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]) +
                             " after " + std::to_string(section);
      // Comparing with done checks both directions: a finished section has stopped loading, and an
      // unfinished one still is.
      EXPECT_EQ(!loaded->isCategoryBudgetsLoading, done[0]) << at;
      EXPECT_EQ(loaded->categoryBudgets.size(), done[0] ? 1u : 0u) << at;
      EXPECT_EQ(!loaded->isFixedExpensesLoading, done[1]) << at;
      EXPECT_EQ(loaded->totalFixedExpense, done[1] ? 500000 : 0) << at;
      EXPECT_EQ(!loaded->isInstallmentsLoading, done[2]) << at;
      EXPECT_EQ(loaded->totalInstallment, done[2] ? 100000 : 0) << at;
      EXPECT_EQ(loaded->monthlyBudget, 1500000) << at;
    }
  } while (std::ranges::next_permutation(order).found);
}

TEST_F(BudgetSettingsViewModelTest, ASectionThatFailsSaysSoAndTheOthersStillLoad) {
  HeldSections held;
  held.failFixedTotal = true;
  BudgetSettingsSources sources = held.sources();
  // Replaces the gated category source with one that fails at once, so only the other two gates
  // need releasing below.
  sources.categoryBudgets = [](int, int) -> QCoro::Task<Result<std::vector<CategoryBudgetEntity>>> {
    // As the ledger fails a month's sum beyond the range of an amount.
    co_return Result<std::vector<CategoryBudgetEntity>>(
        Failure{"Failed to fetch expenses by date range", nullptr, FailureCause::other, {}});
  };
  auto vm = makeViewModel(std::move(sources));
  held.fixed.release();
  held.installments.release();
  const BudgetLoaded* loaded = vm->state().as<BudgetLoaded>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->categoryBudgets.empty());
  // The text comes from the cause of the failure, not from the message it carries.
  EXPECT_EQ(loaded->categoryBudgetsFailure, failureCauseText(FailureCause::other));  // never "none set"
  EXPECT_FALSE(loaded->isCategoryBudgetsLoading);
  EXPECT_EQ(loaded->fixedExpenses.size(), 1u);  // the list came; only its total failed
  EXPECT_FALSE(loaded->fixedExpensesFailure.isEmpty());  // said, never shown as a total of 0
  EXPECT_EQ(loaded->installments.size(), 1u);
}

TEST_F(BudgetSettingsViewModelTest, NoBudgetLoadsAsZeroThenSaveInsertsAndTheNextSaveUpdates) {
  auto vm = makeViewModel(ledgerSources());
  const BudgetLoaded* loaded = vm->state().as<BudgetLoaded>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->monthlyBudget, 0);
  EXPECT_EQ(loaded->income, 0);
  // With no income the share must be 0, not the NaN that dividing 0 by 0 would give.
  EXPECT_DOUBLE_EQ(loaded->percentage, 0);
  // These sources have no gates, so the sections are done without running the event loop.
  EXPECT_FALSE(loaded->isCategoryBudgetsLoading || loaded->isFixedExpensesLoading || loaded->isInstallmentsLoading);

  test::runUntilFinished([&] { return vm->onIntent(bs::UpdateBudget{800000}); });
  test::runUntilFinished([&] { return vm->onIntent(bs::SaveBudget{}); });
  EXPECT_EQ(vm->state(), BudgetSettingsUiState::saved());
  EXPECT_EQ(count("budgets"), 1);
  EXPECT_EQ(count("budget_history"), 1);
  EXPECT_EQ(dataChanges, 1);

  test::runUntilFinished([&] { return vm->onIntent(bs::LoadBudget{}); });  // what the screen does after a save
  test::runUntilFinished([&] { return vm->onIntent(bs::UpdateBudget{900000}); });
  test::runUntilFinished([&] { return vm->onIntent(bs::SaveBudget{}); });
  EXPECT_EQ(vm->state(), BudgetSettingsUiState::saved());
  // Still one row: the second save changed the stored budget instead of adding another.
  EXPECT_EQ(count("budgets"), 1);
  EXPECT_EQ(budgets->getCurrent().data()->monthlyBudget, 900000);
  EXPECT_EQ(dataChanges, 2);

  // The same amount again: an update without a history row, and still announced.
  test::runUntilFinished([&] { return vm->onIntent(bs::LoadBudget{}); });
  test::runUntilFinished([&] { return vm->onIntent(bs::SaveBudget{}); });
  // Two rows after three saves: 800000 and 900000 each left one, the repeated 900000 none.
  EXPECT_EQ(count("budget_history"), 2);
  EXPECT_EQ(dataChanges, 3);
}

TEST_F(BudgetSettingsViewModelTest, AFailedSaveIsToldThenTheScreenGoesOnWithTheStoredBudget) {
  ASSERT_TRUE(budgets->save({std::nullopt, 1500000, 3000000, 0, std::nullopt, std::nullopt}).isSuccess());
  auto vm = makeViewModel(ledgerSources());
  db().execute("PRAGMA query_only = 1");  // the ledger refuses every write from here on
  test::runUntilFinished([&] { return vm->onIntent(bs::UpdateBudget{900000}); });
  std::vector<BudgetSettingsUiState> states;
  // Added after the edit, so only the states of the save are recorded. The error is replaced at
  // once by the loaded state, so looking at vm->state() afterwards would miss it.
  vm->addListener([&](const BudgetSettingsUiState&, const BudgetSettingsUiState& next) { states.push_back(next); });
  test::runUntilFinished([&] { return vm->onIntent(bs::SaveBudget{}); });

  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0], BudgetSettingsUiState::saving());
  EXPECT_EQ(states[1], BudgetSettingsUiState::error(failureCauseText(FailureCause::readOnly)));
  const BudgetLoaded* kept = states[2].as<BudgetLoaded>();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->monthlyBudget, 1500000);  // what is stored, not the amount that failed
  EXPECT_DOUBLE_EQ(kept->percentage, 0.5);
  EXPECT_EQ(dataChanges, 0);
  db().execute("PRAGMA query_only = 0");
}

// Reading the budget fails; writing would succeed.
class UnreadableBudgets : public BudgetRepository {
 public:
  Result<std::optional<BudgetEntity>> getCurrent() override {
    return Result<std::optional<BudgetEntity>>::failure("Failed to fetch budget");
  }
  // Writes succeed here, so a save that got through in the error state would show up in
  // dataChanges.
  Result<Unit> save(const BudgetEntity&) override { return Result<Unit>::success({}); }
  Result<Unit> update(const BudgetEntity&) override { return Result<Unit>::success({}); }
  Result<qint64> getBudgetForMonth(int, int) override { return Result<qint64>::success(0); }
};

TEST_F(BudgetSettingsViewModelTest, AFailedReadIsAnErrorThatNoOtherIntentLeaves) {
  auto vm = makeViewModel(ledgerSources(), std::make_shared<UnreadableBudgets>());
  EXPECT_EQ(vm->state(), BudgetSettingsUiState::error("Failed to fetch budget"));
  // A copy, so the comparison below isn't made against the live state itself.
  const BudgetSettingsUiState failed = vm->state();
  // Editing, saving and loading one section must all leave the error as it is, since there is no
  // loaded budget for them to work on.
  test::runUntilFinished([&] { return vm->onIntent(bs::UpdateBudget{5}); });
  test::runUntilFinished([&] { return vm->onIntent(bs::SaveBudget{}); });
  test::runUntilFinished([&] { return vm->onIntent(bs::LoadCategoryBudgets{}); });
  EXPECT_EQ(vm->state(), failed);
  EXPECT_EQ(dataChanges, 0);
}

}  // namespace
}  // namespace brumelo
