// The workbook export of the whole benchmark ledger beside bare libxlsxwriter writing the same
// prepared rows (same formats, bytes read back), and the import of 10,000 rows beside insertAll
// of the same expenses.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "bench_ledger.h"
#include "core/workbook/workbook_writer.h"
#include "data/database.h"
#include "features/data_transfer/domain/data_export_service.h"
#include "features/data_transfer/domain/universal_import_service.h"
#include "features/expense/data/expense_repository_impl.h"

namespace brumelo {
namespace {

// The static is built on the first call and kept, so the benchmarks that go through a repository
// share this one and the ledger behind it. Rows left by one benchmark would be read by the next,
// which is why the import benchmarks delete what they add.
ExpenseRepositoryImpl& benchRepository() {
  static ExpenseRepositoryImpl repository(bench::BenchLedger::instance().expenses());
  return repository;
}

// Text is held as UTF-8 bytes because libxlsxwriter takes NUL-terminated char pointers; converting
// it ahead keeps that cost out of the bare writer's time.
struct PreparedRow {
  QByteArray date, category, store, memo;
  double amount;
};

// Flattens each expense into the five columns of the sheet. The category names are hashed by id
// first, so each row costs one lookup and not a search through the list.
std::vector<PreparedRow> preparedRows() {
  std::vector<PreparedRow> rows;
  QHash<QString, QString> names;
  for (const Category& c : bench::BenchLedger::instance().categories()->getCategories()) names.insert(c.id, c.name);
  const Result<std::vector<Expense>> all = benchRepository().getAll();
  for (const Expense& e : all.data()) {
    // An amount of 1234.9 becomes 1234, an id without a category becomes "Other", and a missing
    // memo becomes an empty string, which the bare writer leaves out.
    rows.push_back({QDateTime::fromMSecsSinceEpoch(e.date).date().toString(QStringLiteral("yyyy-MM-dd")).toUtf8(),
                    names.value(e.categoryId, QStringLiteral("Other")).toUtf8(), e.store.toUtf8(),
                    e.memo.value_or(QString()).toUtf8(), std::trunc(e.amount)});
  }
  return rows;
}

void BM_Export100k_Service(benchmark::State& state) {
  DataExportService service(benchRepository(), *bench::BenchLedger::instance().categories());
  const ExportLocalizedStrings texts = ExportLocalizedStrings::of(AppLanguage::en);
  for (auto _ : state) benchmark::DoNotOptimize(service.exportToBytes(texts));
}

// The rows are prepared before the loop, so neither the ledger read nor the formatting is timed
// here. Set the read-only benchmark's time beside this one when comparing with the service.
void BM_Export100k_BareWriter(benchmark::State& state) {
  const std::vector<PreparedRow> rows = preparedRows();
  const char* headers[] = {"Date", "Amount", "Category", "Store", "Memo"};
  const double widths[] = {15, 12, 12, 18, 20};
  for (auto _ : state) {
    // Each iteration gets a new folder, which is deleted with its workbook when the loop body
    // ends; both steps count in the time.
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(QDir(folder.path()).filePath(QStringLiteral("b.xlsx")));
    const QByteArray tmp = QFile::encodeName(folder.path());
    lxw_workbook_options options{};
    // Temporary files go to the iteration's own folder too, so they share its disk and its
    // removal.
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Expenses");
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_font_color(header, 0xFFFFFF);
    format_set_pattern(header, LXW_PATTERN_SOLID);
    format_set_bg_color(header, 0x4472C4);
    format_set_align(header, LXW_ALIGN_CENTER);
    for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(sheet, 0, c, headers[c], header);
    // Row 0 holds the headers, so the first expense lands in row 1.
    lxw_row_t r = 1;
    for (const PreparedRow& row : rows) {
      worksheet_write_string(sheet, r, 0, row.date.constData(), nullptr);
      worksheet_write_number(sheet, r, 1, row.amount, nullptr);
      worksheet_write_string(sheet, r, 2, row.category.constData(), nullptr);
      if (!row.store.isEmpty()) worksheet_write_string(sheet, r, 3, row.store.constData(), nullptr);
      if (!row.memo.isEmpty()) worksheet_write_string(sheet, r, 4, row.memo.constData(), nullptr);
      ++r;
    }
    for (lxw_col_t c = 0; c < 5; ++c) worksheet_set_column(sheet, c, c, widths[c], nullptr);
    // Closing is what writes the file, and it frees the book with its sheet and formats. The read
    // below has to come after it, and none of those pointers may be used again.
    workbook_close(book);
    QFile file(QFile::decodeName(path));
    file.open(QIODevice::ReadOnly);
    benchmark::DoNotOptimize(file.readAll());
  }
}

constexpr int kImportRows = 10000;

// The batch of expenses and the same rows as an import workbook on disk.
struct ImportBatch {
  // Owns the directory that holds the workbook, so the path is good only as long as this object
  // lives.
  QTemporaryDir folder;
  QString path;
  std::vector<Expense> expenses;

  // Both import benchmarks call this before their loops, so drawing the expenses and writing the
  // workbook are never timed.
  static ImportBatch& instance() {
    static ImportBatch batch;
    return batch;
  }

 private:
  ImportBatch() {
    bench::BenchLedger& ledger = bench::BenchLedger::instance();
    // The fixed seed repeats the same random sequence in every run, which keeps results
    // comparable.
    QRandomGenerator random(7);
    const std::vector<Expense> drawn =
        ledger.randomExpenses(random, kImportRows, QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toMSecsSinceEpoch(),
                              QDateTime(QDate(2025, 1, 1), QTime(0, 0)).toMSecsSinceEpoch());
    QHash<QString, QString> names;
    for (const Category& c : ledger.categories()->getCategories()) names.insert(c.id, c.name);
    workbook::WorkbookWriter writer(QStringLiteral("Expenses"));
    int row = 1;
    for (Expense e : drawn) {
      // What the import makes of the row: the local midnight, the whole amount, the store given.
      e.date = QDateTime::fromMSecsSinceEpoch(e.date).date().startOfDay().toMSecsSinceEpoch();
      // Cutting the fraction can leave zero, so 1 is the floor: 0.4 becomes 1, and 1234.9 becomes
      // 1234.
      e.amount = std::max(1.0, std::trunc(e.amount));
      writer.setText(0, row, 0, QDateTime::fromMSecsSinceEpoch(e.date).date().toString(QStringLiteral("yyyy-MM-dd")));
      writer.setInteger(0, row, 1, e.amount);
      writer.setText(0, row, 2, names.value(e.categoryId));
      writer.setText(0, row, 3, e.store);
      writer.setText(0, row, 4, e.memo.value_or(QString()));
      // The adjusted copy is kept, not the drawn expense, so that the insertAll benchmark stores
      // the values the workbook holds.
      expenses.push_back(e);
      ++row;
    }
    path = QDir(folder.path()).filePath(QStringLiteral("import.xlsx"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(*writer.encode());
  }
};

void BM_Import10k_Service(benchmark::State& state) {
  bench::BenchLedger& ledger = bench::BenchLedger::instance();
  ImportBatch& batch = ImportBatch::instance();
  UniversalImportService service(benchRepository(), *ledger.categories(), ledger.db());
  const ImportLocalizedStrings texts = ImportLocalizedStrings::of(AppLanguage::en, {});
  for (auto _ : state) {
    // Marks the end of the existing rows, so the cleanup can tell the imported ones by their
    // higher ids.
    const qint64 before = bench::lastExpenseId();
    const ImportResult result = QCoro::waitFor(service.importFromXls(batch.path, texts));
    // A partial import would look fast, so any count other than 10,000 is reported as an error
    // with the import's own summary.
    if (result.importedCount != kImportRows) state.SkipWithError(result.summary().toStdString().c_str());
    state.PauseTiming();
    // Runs untimed and takes the new rows out again, so the next iteration does not start from a
    // ledger 10,000 rows larger.
    bench::removeExpensesAfter(before);
    state.ResumeTiming();
  }
}

// Hands the prepared expenses straight to the data source, with no workbook to read. The gap to
// the service benchmark is what the import adds on top of the insert.
void BM_Import10k_InsertAll(benchmark::State& state) {
  ImportBatch& batch = ImportBatch::instance();
  for (auto _ : state) {
    const qint64 before = bench::lastExpenseId();
    benchmark::DoNotOptimize(bench::BenchLedger::instance().expenses()->insertAll(batch.expenses));
    state.PauseTiming();
    bench::removeExpensesAfter(before);
    state.ResumeTiming();
  }
}

// The part of the export that is the repository's read of every expense.
void BM_Export100k_RepositoryReadOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(benchRepository().getAll());
}

// Without UseRealTime, the library picks the iteration counts from CPU time, so time spent waiting
// on the disk shows only in the wall-clock column.
BENCHMARK(BM_Export100k_RepositoryReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export100k_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export100k_BareWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import10k_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import10k_InsertAll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brumelo
