// The monthly auto-registration when every fixed expense is already registered for the month (what
// each dashboard build runs), on the shared benchmark ledger, beside the same decision read
// directly through the SQLite C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench_ledger.h"
#include "core/calendar.h"
#include "data/database.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/fixed_expense/data/fixed_expense_repository_impl.h"
#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"

namespace brumelo {
namespace {

// Times the registration service against a hand-written query for a month in which nothing is due.
// The service is built once over the shared ledger and takes its clock from this constant; the
// direct version derives its month key from the same constant and reads the same database. Both
// check their result on every pass and mark the run as failed if anything was due, so the two
// times stand for the idle case alone.
const QDateTime kRegistrationNow = bench::ledgerNow();

// Both benchmarks call instance() before their loops, so wiring up the repositories is never
// timed.
class RegistrationLedger {
 public:
  static RegistrationLedger& instance() {
    static RegistrationLedger ledger;
    return ledger;
  }
  Database& db() { return bench::BenchLedger::instance().db(); }
  FixedExpenseAutoRegistrationService& service() { return service_; }

 private:
  FixedExpenseAutoRegistrationService service_{
      std::make_shared<FixedExpenseRepositoryImpl>(bench::BenchLedger::instance().fixedExpenses()),
      std::make_shared<ExpenseRepositoryImpl>(bench::BenchLedger::instance().expenses()),
      bench::BenchLedger::instance().categories(), [] { return kRegistrationNow; }};
};

void BM_RegistrationNothingToDo_Service(benchmark::State& state) {
  FixedExpenseAutoRegistrationService& service = RegistrationLedger::instance().service();
  for (auto _ : state) {
    const Result<int> registered = service.registerMonthlyFixedExpenses();
    if (registered.isFailure() || registered.data() != 0) state.SkipWithError("registered something");
  }
}

// A NULL column would come out as a null string here, so callers test the type of a nullable
// column first.
QString registrationText(sqlite3_stmt* s, int i) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

// The same work by hand: the active, live fixed expenses by payment day read into the same
// records, each compared with the month.
void BM_RegistrationNothingToDo_Direct(benchmark::State& state) {
  sqlite3* db = RegistrationLedger::instance().db().handle();
  const int key = calendar::yearMonth(kRegistrationNow.date());
  sqlite3_stmt* s = nullptr;
  // Prepared once, ahead of the loop, so the time covers binding, stepping and building records
  // but not compiling the SQL.
  sqlite3_prepare_v2(db,
                     "SELECT id, name, amount, payment_day, category_id, is_active, last_registered_month, "
                     "skipped_months, is_excluded_from_budget, created_at FROM fixed_expenses "
                     "WHERE is_active = ? AND deleted_at IS NULL ORDER BY payment_day ASC",
                     -1, &s, nullptr);
  for (auto _ : state) {
    sqlite3_bind_int(s, 1, 1);
    std::vector<FixedExpense> active;
    while (sqlite3_step(s) == SQLITE_ROW) {
      FixedExpense f;
      f.id = registrationText(s, 0);
      f.name = registrationText(s, 1);
      f.amount = sqlite3_column_int64(s, 2);
      f.paymentDay = sqlite3_column_int(s, 3);
      if (sqlite3_column_type(s, 4) != SQLITE_NULL) f.categoryId = registrationText(s, 4);
      f.isActive = sqlite3_column_int64(s, 5) == 1;
      if (sqlite3_column_type(s, 6) != SQLITE_NULL) f.lastRegisteredMonth = sqlite3_column_int(s, 6);
      f.isExcludedFromBudget = sqlite3_column_int64(s, 8) == 1;
      f.createdAt = sqlite3_column_int64(s, 9);
      active.push_back(std::move(f));
    }
    // The statement must be reset before the next pass can bind to it again.
    sqlite3_reset(s);
    int due = 0;
    for (const FixedExpense& f : active) {
      // An expense that was never registered holds no month, and an empty optional differs from
      // any key, so it counts as due.
      if (f.lastRegisteredMonth != key) ++due;
    }
    // Using the count here also keeps the comparison loop from being dropped as dead work.
    if (due != 0) state.SkipWithError("something is due");
  }
  sqlite3_finalize(s);
}

BENCHMARK(BM_RegistrationNothingToDo_Service)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistrationNothingToDo_Direct)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brumelo
