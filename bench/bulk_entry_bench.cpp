// The bulk entry grid: a 10,000-row workbook from the file into the grid's model beside the
// workbook read alone; a paste of 1,000 lines into the shown page, as the longest stretch without
// a frame per 100 rows; and the save of 10,000 valid rows beside insertAll of the same expenses,
// with the save's longest stretch without a turn of the event loop.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "bench_ledger.h"
#include "event_loop_stalls.h"
#include "core/workbook/workbook_reader.h"
#include "core/workbook/workbook_writer.h"
#include "features/bulk_entry/domain/bulk_expense_save.h"
#include "features/bulk_entry/domain/bulk_expense_table.h"
#include "features/bulk_entry/domain/bulk_expense_workbook.h"
#include "features/bulk_entry/presentation/desktop_bulk_expense_screen.h"
#include "features/expense/data/expense_repository_impl.h"

namespace brumelo {
namespace {

constexpr int kBulkRows = 10000;
constexpr int kPastedLines = 1000;

// The ledger's categories, and the same 10,000 rows as a workbook on disk, as tab-separated text
// and as valid grid rows.
struct BulkBatch {
  QTemporaryDir folder;
  QString path;
  std::vector<Category> categories;
  std::vector<QString> lines;
  std::vector<BulkExpenseRow> rows;

  static BulkBatch& instance() {
    static BulkBatch batch;
    return batch;
  }

 private:
  BulkBatch() {
    bench::BenchLedger& ledger = bench::BenchLedger::instance();
    categories = ledger.categories()->getCategories();
    QRandomGenerator random(11);
    workbook::WorkbookWriter writer(QStringLiteral("지출내역"));
    const QStringList headers = {QStringLiteral("날짜"), QStringLiteral("금액"), QStringLiteral("카테고리"),
                                 QStringLiteral("사용처"), QStringLiteral("메모")};
    for (int column = 0; column < headers.size(); ++column) writer.setText(0, 0, column, headers[column]);
    for (int r = 1; r <= kBulkRows; ++r) {
      const QStringList cells = {
          QDate(2024, 1, 1).addDays(random.bounded(365)).toString(QStringLiteral("yyyy-MM-dd")),
          QString::number(1000 + random.bounded(90000)),
          categories[random.bounded(static_cast<int>(categories.size()))].name,
          QStringLiteral("가게 %1").arg(random.bounded(500)),
          r % 4 == 0 ? QStringLiteral("메모 %1").arg(r) : QString(),
      };
      writer.setText(0, r, 0, cells[0]);
      writer.setInteger(0, r, 1, cells[1].toLongLong());
      for (int column = 2; column < cells.size(); ++column) {
        if (!cells[column].isEmpty()) writer.setText(0, r, column, cells[column]);
      }
      lines.push_back(cells.join(QLatin1Char('\t')));
      rows.push_back(bulkRowFromCells(cells, categories));
    }
    path = QDir(folder.path()).filePath(QStringLiteral("bulk.xlsx"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(*writer.encode());
  }
};

// The baseline: the file's bytes and every cell of its first sheet visited, nothing made of them.
void BM_BulkImport10k_WorkbookReadOnly(benchmark::State& state) {
  BulkBatch& batch = BulkBatch::instance();
  for (auto _ : state) {
    QFile file(batch.path);
    file.open(QIODevice::ReadOnly);
    workbook::WorkbookReader reader(file.readAll());
    int cells = 0;
    reader.forEachRow(0, [&cells](int, const workbook::SheetRow& row) {
      for (int column = 0; column < 5; ++column) cells += row.value(column) != nullptr;
    });
    benchmark::DoNotOptimize(cells);
  }
}

// From the picked file to a filled model: the read on its worker thread, then the grid's rows.
void BM_BulkImport10k_IntoGrid(benchmark::State& state) {
  BulkBatch& batch = BulkBatch::instance();
  for (auto _ : state) {
    BulkExpenseTable table;
    table.setCategories(batch.categories);
    BulkFileRead read = QCoro::waitFor(readBulkFile(batch.path, batch.categories));
    if (read.rows.size() != size_t(kBulkRows)) state.SkipWithError("the workbook's rows were not all read");
    table.replaceRows(std::move(read.rows));
    benchmark::DoNotOptimize(table.rowCount());
  }
}

// The paste into the shown page, up to its next frame (the grid's repaint), with the clipboard
// holding 1,000 lines; the page starts with its five empty rows each time.
void BM_BulkPaste1000_FrameGap(benchmark::State& state) {
  BulkBatch& batch = BulkBatch::instance();
  QString clipboard;
  for (int i = 0; i < kPastedLines; ++i) clipboard += batch.lines[i] + QStringLiteral("\r\n");
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BulkEntryDependencies dependencies;
    dependencies.clock = [] { return bench::ledgerNow(); };
    dependencies.clipboardText = [&clipboard] { return std::optional<QString>(clipboard); };
    DesktopBulkExpenseScreen screen(std::move(dependencies), [](bool) {});
    screen.table().setCategories(batch.categories);
    screen.resize(1600, 1000);
    screen.show();
    QApplication::processEvents();
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(screen.pasteFromClipboard());
    screen.grid()->viewport()->repaint();
    longest = std::max(longest, timer.nsecsElapsed() / 1e6);
    if (screen.table().rowCount() < kPastedLines) state.SkipWithError("the paste did not fill the grid");
    state.PauseTiming();
    screen.hide();
    state.ResumeTiming();
  }
  state.counters["longest_gap_ms"] = longest;
  state.counters["ms_per_100_rows"] = longest * 100 / kPastedLines;
}

ExpenseRepositoryImpl& bulkRepository() {
  static ExpenseRepositoryImpl repository(bench::BenchLedger::instance().expenses());
  return repository;
}

// The save's job as the page makes it, over fresh copies of the valid rows.
BulkSaveJob benchSaveJob() {
  BulkBatch& batch = BulkBatch::instance();
  BulkSaveJob job;
  for (const BulkExpenseRow& row : batch.rows) job.rows.push_back(std::make_shared<BulkExpenseRow>(row));
  job.repository = std::shared_ptr<ExpenseRepository>(&bulkRepository(), [](ExpenseRepository*) {});
  job.database = bench::BenchLedger::instance().database();
  job.categories = batch.categories;
  job.clock = [] { return bench::ledgerNow(); };
  job.progress = [](int) {};
  job.onDataChanged = [] {};
  job.shown = [] { return true; };
  return job;
}

// The save as the page runs it: each row checked at its turn, the event loop turning between chunks.
void BM_BulkSave10k_Save(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const qint64 before = bench::lastExpenseId();
    BulkSaveJob job = benchSaveJob();
    state.ResumeTiming();
    const BulkSaveOutcome outcome = QCoro::waitFor(saveBulkRows(std::move(job)));
    if (outcome.saved != kBulkRows) state.SkipWithError(outcome.message().toStdString().c_str());
    state.PauseTiming();
    bench::removeExpensesAfter(before);
    state.ResumeTiming();
  }
}

// The same save, as the longest stretch without a turn of the event loop (the window frozen).
void BM_BulkSave10k_LongestStall(benchmark::State& state) {
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const qint64 before = bench::lastExpenseId();
    BulkSaveJob job = benchSaveJob();
    state.ResumeTiming();
    double stall = 0;
    const BulkSaveOutcome outcome = bench::awaitMeasuringStalls(saveBulkRows(std::move(job)), stall);
    worst = std::max(worst, stall);
    if (outcome.saved != kBulkRows) state.SkipWithError(outcome.message().toStdString().c_str());
    state.PauseTiming();
    bench::removeExpensesAfter(before);
    state.ResumeTiming();
  }
  state.counters["longest_stall_ms"] = worst;
}

// The baseline: the same rows' expenses stored by one insertAll.
void BM_BulkSave10k_InsertAll(benchmark::State& state) {
  BulkBatch& batch = BulkBatch::instance();
  const QString fallback = bulkDefaultCategoryId(batch.categories);
  std::vector<Expense> expenses;
  for (const BulkExpenseRow& row : batch.rows) expenses.push_back(*bulkRowExpense(row, fallback, 2025));
  for (auto _ : state) {
    const qint64 before = bench::lastExpenseId();
    benchmark::DoNotOptimize(bench::BenchLedger::instance().expenses()->insertAll(expenses));
    state.PauseTiming();
    bench::removeExpensesAfter(before);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_BulkImport10k_WorkbookReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulkImport10k_IntoGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulkPaste1000_FrameGap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulkSave10k_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulkSave10k_InsertAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulkSave10k_LongestStall)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brumelo
