/*
 * Joins the budget table and its history into single operations and turns their errors into
 * Results. Saving, or changing the amount, writes to both tables inside one outer transaction. A
 * month's amount comes from the history first and from the current budget second. readTogether()
 * hands out a transaction that callers hold around several reads.
 */
#include "features/budget/data/budget_repository_impl.h"

#include "core/log.h"
#include "core/log_categories.h"
#include "core/result_guard.h"
#include "core/providers/clock_provider.h"
#include "data/data_providers.h"
#include "data/database.h"
#include "data/database_helper.h"

namespace brumelo {

const Provider<std::shared_ptr<BudgetRepository>> budgetRepositoryProvider{
    "budgetRepositoryProvider", [](Ref& ref) -> std::shared_ptr<BudgetRepository> {
      return std::make_shared<BudgetRepositoryImpl>(ref.watch(databaseHelperProvider), ref.read(clockProvider));
    }};

namespace {

// A read transaction that commits when it is dropped: nothing was written, so the commit only
// hands the lock back (a failed one rolls back, which does the same).
class ReadTransaction {
 public:
  explicit ReadTransaction(Database& db) : transaction_(db, Transaction::Mode::Deferred) {}
  ~ReadTransaction() {
    // An exception leaving a destructor would end the program, so a failed commit is only logged.
    try {
      transaction_.commit();
    } catch (...) {
      logWarning(lcDailyBudget(),
                 QStringLiteral("Ending the budget's read transaction failed: ") + errorText(std::current_exception()));
    }
  }
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  Transaction transaction_;
};

}  // namespace

BudgetRepositoryImpl::BudgetRepositoryImpl(std::shared_ptr<DatabaseHelper> helper, Clock clock)
    : helper_(std::move(helper)), clock_(std::move(clock)), budgets_(*helper_, clock_), history_(*helper_) {}

std::shared_ptr<void> BudgetRepositoryImpl::readTogether() {
  try {
    // The shared pointer to void still remembers the real type, so dropping the last copy runs
    // ~ReadTransaction and ends the transaction.
    return std::make_shared<ReadTransaction>(helper_->database());
  } catch (...) {
    // The reads that follow meet the same fault and report it as they would alone.
    logWarning(lcDailyBudget(), QStringLiteral("Beginning the budget's read transaction failed: ") +
                                    errorText(std::current_exception()));
    return nullptr;
  }
}

Result<std::optional<BudgetEntity>> BudgetRepositoryImpl::getCurrent() {
  return guardedResult("Failed to fetch budget", [&] { return budgets_.getCurrent(); });
}

Result<Unit> BudgetRepositoryImpl::save(const BudgetEntity& budget) {
  return savingResult("Failed to save budget: ", [&] {
    // The budget and its history entry stand or fall together; the pushes wait for the commit.
    Database& db = helper_->database();
    Transaction transaction(db);
    // insert() opens a transaction of its own inside this one; its row lasts only if the commit
    // below is reached.
    budgets_.insert(budget);
    history_.save(BudgetHistoryEntity{std::nullopt, budget.monthlyBudget, clock_()});
    transaction.commit();
    return Unit{};
  });
}

Result<Unit> BudgetRepositoryImpl::update(const BudgetEntity& budget) {
  if (!budget.id) return Result<Unit>::failure(QStringLiteral("Budget ID is required"));
  const Result<bool> updated = guardedResult("Failed to update budget", [&] {
    Database& db = helper_->database();
    Transaction transaction(db);
    // Read before the update, while the old amount is still there to compare. Going from 500000 to
    // 600000 adds a history entry; changing only the income adds none.
    const std::optional<BudgetEntity> current = budgets_.getCurrent();
    // Leaves without a commit, as no row was changed; the caller gets a failure further down.
    if (budgets_.update(budget) == 0) return false;
    if (!current || current->monthlyBudget != budget.monthlyBudget) {
      history_.save(BudgetHistoryEntity{std::nullopt, budget.monthlyBudget, clock_()});
    }
    transaction.commit();
    return true;
  });
  if (updated.isFailure()) return updated.failureValue();
  if (!updated.data()) return Result<Unit>::failure(QStringLiteral("Budget not found for update"));
  return Result<Unit>::success(Unit{});
}

Result<qint64> BudgetRepositoryImpl::getBudgetForMonth(int year, int month) {
  const Result<std::optional<qint64>> fromHistory = guardedResult("Failed to fetch monthly budget", [&] {
    const auto entry = history_.getBudgetForMonth(year, month);
    return entry ? std::optional<qint64>(entry->budget) : std::nullopt;
  });
  // A failed history read is passed on and does not fall back to the current budget, which could
  // show a wrong amount for the month. Only a successful read without an entry goes on to the
  // fallback.
  if (fromHistory.isFailure()) return fromHistory.failureValue();
  if (fromHistory.data()) return Result<qint64>::success(*fromHistory.data());
  const Result<std::optional<BudgetEntity>> current = getCurrent();
  if (current.isFailure()) return current.failureValue();
  return Result<qint64>::success(current.data() ? current.data()->monthlyBudget : 0);
}

}  // namespace brumelo
