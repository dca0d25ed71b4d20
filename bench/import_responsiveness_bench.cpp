// What the user feels of long work: the longest stretch without the event loop running while a
// 20,000-row workbook is imported, while the whole ledger is exported and while the expense data
// of the 100,000-expense ledger is reset, and the peak memory of importing a 1,000,000-row sheet.
// Reported as counters, never checked against a time.
#include <benchmark/benchmark.h>

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "bench_ledger.h"
#include "event_loop_stalls.h"
#include "peak_memory.h"
#include "core/workbook/workbook_writer.h"
#include "features/data_transfer/domain/data_export_service.h"
#include "features/data_transfer/domain/universal_import_service.h"
#include "features/data_transfer/presentation/data_management_view_model.h"
#include "features/expense/data/expense_repository_impl.h"
#include "services/long_operation_guard.h"

namespace brumelo {
namespace {

// Runs imports, an export and resets as coroutine tasks on the shared ledger and reports how long
// the event loop stood still, or how far memory rose. The stall benchmarks pass their task to
// awaitMeasuringStalls and keep the worst value over their iterations. The 20,000-row import and
// the resets change the ledger that the other benchmarks read, so each of them puts the rows back
// with the timing paused. One repository, built on first use, serves them all and lives until the
// program ends.
ExpenseRepositoryImpl& repository() {
  static ExpenseRepositoryImpl repository(bench::BenchLedger::instance().expenses());
  return repository;
}

using bench::resetPeak;
using bench::statusKb;

// The path is valid only while the caller's temporary directory lives, since its destructor
// deletes the files. The QFile closes on return, so the bytes are flushed before anyone opens the
// path.
QString writeWorkbook(const QTemporaryDir& dir, const QString& name,
                      const std::function<void(workbook::WorkbookWriter&)>& fill) {
  workbook::WorkbookWriter writer(QStringLiteral("Expenses"));
  fill(writer);
  const QString path = QDir(dir.path()).filePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(*writer.encode());
  return path;
}

void BM_Import20k_LongestStall(benchmark::State& state) {
  bench::BenchLedger& ledger = bench::BenchLedger::instance();
  QTemporaryDir dir;
  const QString path = writeWorkbook(dir, QStringLiteral("i.xlsx"), [](workbook::WorkbookWriter& w) {
    // Row 0 stays empty and the data starts at row 1. Dates repeat after 300 days and stores after
    // 500, but the amount is different in every row, so no two rows are equal: r = 1 gives
    // 2024-01-02, 1001, Store 1, and r = 300 gives 2024-01-01, 1300, Store 300.
    for (int r = 1; r <= 20000; ++r) {
      w.setText(0, r, 0, QDate(2024, 1, 1).addDays(r % 300).toString(QStringLiteral("yyyy-MM-dd")));
      w.setInteger(0, r, 1, 1000 + r);
      w.setText(0, r, 2, QStringLiteral("Food"));
      w.setText(0, r, 3, QStringLiteral("Store %1").arg(r % 500));
    }
  });
  UniversalImportService service(repository(), *ledger.categories(), ledger.db());
  const ImportLocalizedStrings texts = ImportLocalizedStrings::of(AppLanguage::en, {});
  double worst = 0;
  for (auto _ : state) {
    // Remembers the highest id so that the cleanup can tell imported rows from the ledger's own.
    // MAX over an empty table yields one row holding NULL, which becomes 0.
    const qint64 before = ledger.db()
                              .queryFirst(QStringLiteral("SELECT MAX(id) AS m FROM expenses"))
                              ->value(QStringLiteral("m"))
                              .integer()
                              .value_or(0);
    double stall = 0;
    const ImportResult result = bench::awaitMeasuringStalls(service.importFromXls(path, texts), stall);
    // Each call overwrites stall with the longest gap of that run alone, so the maximum over the
    // runs is kept here.
    worst = std::max(worst, stall);
    if (result.importedCount != 20000) state.SkipWithError(result.summary().toStdString().c_str());
    state.PauseTiming();
    // Without this the ledger would grow by 20,000 rows per iteration and later benchmarks would
    // read a larger table.
    ledger.db().execute(QStringLiteral("DELETE FROM expenses WHERE id > ?"), {before});
    state.ResumeTiming();
  }
  state.counters["longest_stall_ms"] = worst;
}

void BM_ExportLedger_LongestStall(benchmark::State& state) {
  bench::BenchLedger& ledger = bench::BenchLedger::instance();
  DataExportService service(repository(), *ledger.categories());
  double worst = 0;
  for (auto _ : state) {
    double stall = 0;
    benchmark::DoNotOptimize(
        bench::awaitMeasuringStalls(service.exportInBackground(ExportLocalizedStrings::of(AppLanguage::en)), stall));
    worst = std::max(worst, stall);
  }
  state.counters["longest_stall_ms"] = worst;
}

// The five tables the reset empties, copied aside before each run and put back after it.
constexpr const char* kResetTables[] = {"expenses", "no_spend_days", "monthly_budget_history", "streak_history",
                                        "user_stats"};

void saveResetTables(Database& db) {
  // Table names cannot be bound as parameters, so they are put into the text; arg() replaces both
  // %1 marks, giving saved_expenses from expenses. A second save without a restore in between
  // fails, because the temporary table already exists.
  for (const char* table : kResetTables) {
    db.execute(QStringLiteral("CREATE TEMP TABLE saved_%1 AS SELECT * FROM %1").arg(QLatin1String(table)));
  }
}

void restoreResetTables(Database& db) {
  for (const char* table : kResetTables) {
    // Expects the table to be empty. SELECT * brings back the ids too, and the column order
    // matches because the copy was made with SELECT *.
    db.execute(QStringLiteral("INSERT INTO %1 SELECT * FROM saved_%1").arg(QLatin1String(table)));
    db.execute(QStringLiteral("DROP TABLE saved_%1").arg(QLatin1String(table)));
  }
}

// The reset as the data screen runs it, from the click to its message.
void BM_Reset100kLedger_LongestStall(benchmark::State& state) {
  bench::BenchLedger& ledger = bench::BenchLedger::instance();
  // The repository is a function-local static, so the shared pointer gets a deleter that does
  // nothing; the default one would delete an object that was not allocated with new.
  auto model = std::make_shared<DataManagementViewModel>(DataManagementDependencies{
      .expenses = std::shared_ptr<ExpenseRepository>(&repository(), [](ExpenseRepository*) {}),
      .categories = ledger.categories(),
      .database = ledger.database(),
      .fileDialogs = nullptr,
      .analytics = nullptr,
      .longOperations = std::make_shared<LongOperationGuard>(),
      .currency = CurrencyKind::krw,
      .onDataChanged = [] {},
      .syncsWithPhone = {},
  });
  double worst = 0;
  double whole = 0;
  for (auto _ : state) {
    state.PauseTiming();
    saveResetTables(ledger.db());
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    double stall = 0;
    bench::awaitMeasuringStalls(model->resetData(AppLanguage::en), stall);
    whole = std::max(whole, timer.nsecsElapsed() / 1e6);
    worst = std::max(worst, stall);
    // The outcome is read from the model's state, and a missing message counts as a failure just
    // like one of another kind.
    const std::optional<DataManagementMessage> message = model->state().message;
    if (!message || message->kind != DataMessageKind::success) state.SkipWithError("the reset failed");
    state.PauseTiming();
    restoreResetTables(ledger.db());
    state.ResumeTiming();
  }
  state.counters["longest_stall_ms"] = worst;
  state.counters["whole_ms"] = whole;
}

// The baseline: the five tables emptied by one statement each in one transaction, with no turn of
// the event loop, which is the stall a reset in one go would make.
void BM_Reset100kLedger_InOneGo(benchmark::State& state) {
  bench::BenchLedger& ledger = bench::BenchLedger::instance();
  Database& db = ledger.db();
  for (auto _ : state) {
    state.PauseTiming();
    saveResetTables(db);
    state.ResumeTiming();
    {
      // The inner block ends the transaction before the timing pauses, so the commit is part of
      // the measured time.
      Transaction transaction(db);
      for (const char* table : kResetTables) db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
      transaction.commit();
    }
    state.PauseTiming();
    restoreResetTables(db);
    state.ResumeTiming();
  }
}

void BM_Import1MRows_PeakMemory(benchmark::State& state) {
  bench::BenchLedger& ledger = bench::BenchLedger::instance();
  QTemporaryDir dir;
  const QString path = writeWorkbook(dir, QStringLiteral("x.xlsx"), [](workbook::WorkbookWriter& w) {
    for (int r = 0; r < 1000000; ++r) w.setText(0, r, 0, QStringLiteral("x"));
  });
  UniversalImportService service(repository(), *ledger.categories(), ledger.db());
  const ImportLocalizedStrings texts = ImportLocalizedStrings::of(AppLanguage::en, {});
  for (auto _ : state) {
    // Building the workbook has already raised the process's peak, so the mark is reset before the
    // import. The growth is the new peak less the resident size read next: 204800 kB before and
    // 512000 kB at the peak give 200, 500 and 300 MB.
    resetPeak();
    const long base = statusKb("VmRSS:");
    benchmark::DoNotOptimize(QCoro::waitFor(service.importFromXls(path, texts)));
    state.counters["rss_before_MB"] = base / 1024.0;
    state.counters["peak_MB"] = statusKb("VmHWM:") / 1024.0;
    state.counters["peak_growth_MB"] = (statusKb("VmHWM:") - base) / 1024.0;
  }
}

// The iteration counts are fixed because the library would otherwise repeat a benchmark until it
// had run for its minimum time.
BENCHMARK(BM_Import20k_LongestStall)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportLedger_LongestStall)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Reset100kLedger_LongestStall)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Reset100kLedger_InOneGo)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Import1MRows_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace brumelo
