// The ledger's hot reads and the batch insert on the shared benchmark ledger, each beside
// the same work written directly against the SQLite C API (same SQL, same indexes, the same
// Expense records built from the columns).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QUuid>

#include "bench_ledger.h"
#include "core/time_text.h"
#include "data/database.h"
#include "models/expense.h"

namespace brumelo {
namespace {

// Pairs each ledger operation with a version written against the SQLite C API, so the difference
// shows what the data source adds. Both sides use one connection, taken from the shared ledger,
// and the reads build full Expense records. The insert pair works on one generated batch of this
// size and deletes its rows after each iteration, which keeps the table the same for whatever runs
// next. The main function at the end creates the Qt application first and then runs every
// registered benchmark.
constexpr int kBatchSize = 10000;

QDateTime local(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime); }

// The shared ledger and a batch of further rows drawn like its own.
class Ledger {
 public:
  static Ledger& instance() {
    static Ledger ledger;
    return ledger;
  }
  Database& db() { return bench::BenchLedger::instance().db(); }
  ExpenseDataSource& source() { return *bench::BenchLedger::instance().expenses(); }
  // Returns a copy; insertBatch takes it once before its loop, so the copying is not timed.
  std::vector<Expense> batch() const { return batch_; }

 private:
  Ledger() {
    // The fixed seed gives both insert benchmarks, and every later run, the same sequence of
    // random draws.
    QRandomGenerator random(42);
    batch_ = bench::BenchLedger::instance().randomExpenses(random, kBatchSize, local(2023, 1, 1).toMSecsSinceEpoch(),
                                                           local(2026, 1, 1).toMSecsSinceEpoch());
  }
  std::vector<Expense> batch_;
};

// --- the direct versions -------------------------------------------------------------------

QString columnText(sqlite3_stmt* s, int i) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}
std::optional<QString> optionalText(sqlite3_stmt* s, int i) {
  // Keeps NULL apart from empty text: the first becomes nullopt, the second an empty string.
  if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
  return columnText(s, i);
}
std::optional<int> optionalInt(sqlite3_stmt* s, int i) {
  if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_int(s, i);
}
bool flag(sqlite3_stmt* s, int i) {
  // Only a stored integer 1 is true; NULL, text and any other number are false.
  return sqlite3_column_type(s, i) == SQLITE_INTEGER && sqlite3_column_int64(s, i) == 1;
}
std::optional<QDateTime> optionalTime(sqlite3_stmt* s, int i) {
  // A time stored as anything but text is treated as absent.
  if (sqlite3_column_type(s, i) != SQLITE_TEXT) return std::nullopt;
  return parseTimeText(columnText(s, i));
}

// The column order fixes the indexes 0 to 20 that directSelect reads, so a column added in the
// middle shifts all the later ones. The text stops after WHERE because the caller supplies the
// condition and the ordering.
const char* const kSelect =
    "SELECT id, store, amount, categoryId, date, originalText, imagePath, items, memo, is_fixed_expense, "
    "fixed_expense_id, is_installment, installment_months, installment_current, installment_group_id, "
    "is_early_payoff, is_excluded_from_budget, created_at, updated_at, input_source, ai_suggested_category_id "
    "FROM expenses WHERE ";

std::vector<Expense> directSelect(sqlite3* db, const QByteArray& where,
                                  const std::function<void(sqlite3_stmt*)>& bind) {
  // Statements are kept for the life of the process and looked up by the condition text alone, not
  // by connection, so every call must pass the same database. Values belong in bind: a condition
  // with a value written into it would add a new statement for each value.
  static std::map<QByteArray, sqlite3_stmt*> prepared;
  // A reference into the map, so the pointer that prepare writes is stored for the next call.
  sqlite3_stmt*& s = prepared[where];
  if (!s) sqlite3_prepare_v2(db, (QByteArray(kSelect) + where).constData(), -1, &s, nullptr);
  bind(s);
  std::vector<Expense> out;
  while (sqlite3_step(s) == SQLITE_ROW) {
    Expense e;
    e.id = sqlite3_column_int64(s, 0);
    e.store = columnText(s, 1);
    e.amount = sqlite3_column_double(s, 2);
    e.categoryId = columnText(s, 3);
    e.date = sqlite3_column_int64(s, 4);
    e.originalText = optionalText(s, 5);
    e.imagePath = optionalText(s, 6);
    e.items = PurchaseItemList::fromJson(optionalText(s, 7));
    e.memo = optionalText(s, 8);
    e.isFixedExpense = flag(s, 9);
    e.fixedExpenseId = optionalText(s, 10);
    e.isInstallment = flag(s, 11);
    e.installmentMonths = optionalInt(s, 12);
    e.installmentCurrent = optionalInt(s, 13);
    e.installmentGroupId = optionalText(s, 14);
    e.isEarlyPayoff = flag(s, 15);
    e.isExcludedFromBudget = flag(s, 16);
    e.createdAt = optionalTime(s, 17);
    e.updatedAt = optionalTime(s, 18);
    // With NULL in the column the record keeps its default input source.
    if (auto source = optionalText(s, 19)) e.inputSource = inputSourceFromName(*source);
    e.aiSuggestedCategoryId = optionalText(s, 20);
    out.push_back(std::move(e));
  }
  // Ends the read and makes the cached statement ready for new bindings on the next call.
  sqlite3_reset(s);
  return out;
}

std::vector<Expense> directDateRange(const QDateTime& start, const QDateTime& end) {
  // Whole local days as a half-open range: an end of 2025-06-30 gives an upper bound of 2025-07-01
  // 00:00, so an expense late on the 30th is included. The day is added to the date, not as 24
  // hours, so a clock change does not move the bound.
  const qint64 from = startOfLocalDay(start.date()).toMSecsSinceEpoch();
  const qint64 to = startOfLocalDay(end.date().addDays(1)).toMSecsSinceEpoch();
  return directSelect(Ledger::instance().db().handle(),
                      "date >= ? AND date < ? AND deleted_at IS NULL ORDER BY date DESC, id DESC",
                      [&](sqlite3_stmt* s) {
                        sqlite3_bind_int64(s, 1, from);
                        sqlite3_bind_int64(s, 2, to);
                      });
}

void bindText(sqlite3_stmt* s, int i, const std::optional<QString>& text) {
  if (!text) {
    sqlite3_bind_null(s, i);
    return;
  }
  const QByteArray utf8 = text->toUtf8();
  // The UTF-8 bytes die when this function returns, while the statement runs later, so SQLite must
  // make its own copy.
  sqlite3_bind_text(s, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}
void bindInt(sqlite3_stmt* s, int i, const std::optional<qint64>& v) {
  if (v)
    sqlite3_bind_int64(s, i, *v);
  else
    sqlite3_bind_null(s, i);
}

std::vector<qint64> directInsertAll(const std::vector<Expense>& expenses) {
  sqlite3* db = Ledger::instance().db().handle();
  // Prepared on the first call and reused by later ones, so only the first iteration pays for
  // compiling it.
  static sqlite3_stmt* s = nullptr;
  if (!s) {
    sqlite3_prepare_v2(db,
                       "INSERT INTO expenses (store, amount, categoryId, date, originalText, imagePath, items, memo, "
                       "is_fixed_expense, fixed_expense_id, is_installment, installment_months, installment_current, "
                       "installment_group_id, is_early_payoff, is_excluded_from_budget, created_at, updated_at, "
                       "input_source, ai_suggested_category_id, cloud_id) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &s, nullptr);
  }
  // One timestamp serves the whole batch, as both the created and the updated time.
  const QString now = formatTimeText(QDateTime::currentDateTime());
  std::vector<qint64> ids;
  ids.reserve(expenses.size());
  std::vector<QString> cloudIds;
  // One transaction around all the rows means one commit instead of one per row. IMMEDIATE takes
  // the write lock here and not at the first insert.
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const Expense& e : expenses) {
    // The numbers 1 to 21 follow the column list of the INSERT. A reset keeps old bindings, so
    // every parameter is bound for every row, NULL included; a skipped one would carry over the
    // value of the row before.
    bindText(s, 1, e.store);
    sqlite3_bind_double(s, 2, e.amount);
    bindText(s, 3, e.categoryId);
    sqlite3_bind_int64(s, 4, e.date);
    bindText(s, 5, e.originalText);
    bindText(s, 6, e.imagePath);
    bindText(s, 7, PurchaseItemList::toJson(e.items));
    bindText(s, 8, e.memo);
    sqlite3_bind_int(s, 9, e.isFixedExpense ? 1 : 0);
    bindText(s, 10, e.fixedExpenseId);
    sqlite3_bind_int(s, 11, e.isInstallment ? 1 : 0);
    bindInt(s, 12, e.installmentMonths);
    bindInt(s, 13, e.installmentCurrent);
    bindText(s, 14, e.installmentGroupId);
    sqlite3_bind_int(s, 15, e.isEarlyPayoff ? 1 : 0);
    sqlite3_bind_int(s, 16, e.isExcludedFromBudget ? 1 : 0);
    bindText(s, 17, now);
    bindText(s, 18, now);
    bindText(s, 19, e.inputSource ? std::optional<QString>(inputSourceName(*e.inputSource)) : std::nullopt);
    bindText(s, 20, e.aiSuggestedCategoryId);
    const QString cloudId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    bindText(s, 21, cloudId);
    sqlite3_step(s);
    sqlite3_reset(s);
    // Must be read before the next insert on this connection, which replaces it.
    ids.push_back(sqlite3_last_insert_rowid(db));
    cloudIds.push_back(cloudId);  // kept for the push hand-off, as the ledger keeps its rows
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return ids;
}

void removeRows(const std::vector<qint64>& ids) {
  Database& db = Ledger::instance().db();
  Transaction transaction(db);
  // Deletes by id, so only the rows of this batch go and the ledger's own stay.
  for (qint64 id : ids) db.execute(QStringLiteral("DELETE FROM expenses WHERE id = ?"), {id});
  transaction.commit();
}

// --- benchmarks ----------------------------------------------------------------------------

// The month and the six-month range are the same query over different bounds.
void BM_DateRange_Ledger(benchmark::State& state, QDateTime from, QDateTime to) {
  auto& source = Ledger::instance().source();
  for (auto _ : state) benchmark::DoNotOptimize(source.getByDateRange(from, to));
  // Counted by one more read after the loop, so it does not add to the measured time.
  state.counters["rows"] = static_cast<double>(source.getByDateRange(from, to).size());
}
void BM_DateRange_Direct(benchmark::State& state, QDateTime from, QDateTime to) {
  // Makes sure the ledger is built before the loop starts; otherwise the first iteration could
  // include building it.
  Ledger::instance();
  for (auto _ : state) benchmark::DoNotOptimize(directDateRange(from, to));
}

void BM_CategoryQuery_Ledger(benchmark::State& state) {
  auto& source = Ledger::instance().source();
  for (auto _ : state) benchmark::DoNotOptimize(source.getByCategoryId(QStringLiteral("cafe")));
  state.counters["rows"] = static_cast<double>(source.getByCategoryId(QStringLiteral("cafe")).size());
}
void BM_CategoryQuery_Direct(benchmark::State& state) {
  Ledger::instance();
  for (auto _ : state) {
    // The literal is 4 bytes long and lives as long as the program, so SQLite may use it without a
    // copy.
    benchmark::DoNotOptimize(directSelect(Ledger::instance().db().handle(),
                                          "categoryId = ? AND deleted_at IS NULL ORDER BY date DESC, id DESC",
                                          [](sqlite3_stmt* s) { sqlite3_bind_text(s, 1, "cafe", 4, SQLITE_STATIC); }));
  }
}

// Inserts the batch once per iteration and takes the rows out again outside the timing.
template <class InsertAll>
void insertBatch(benchmark::State& state, InsertAll insertAll) {
  const std::vector<Expense> batch = Ledger::instance().batch();
  for (auto _ : state) {
    // Only the insert is timed. The returned ids are what the cleanup needs to find the new rows.
    const auto ids = insertAll(batch);
    state.PauseTiming();
    removeRows(ids);
    state.ResumeTiming();
  }
}

void BM_InsertAll10k_Ledger(benchmark::State& state) {
  insertBatch(state, [](const std::vector<Expense>& batch) { return Ledger::instance().source().insertAll(batch); });
}
void BM_InsertAll10k_Direct(benchmark::State& state) { insertBatch(state, directInsertAll); }

// The bounds are days and the last one counts in full, so this pair reads June 1 to 30. The
// six-month pair runs the same code from January 1 to June 30, 2024, which is 182 days.
BENCHMARK_CAPTURE(BM_DateRange_Ledger, Month, local(2025, 6, 1), local(2025, 6, 30))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DateRange_Direct, Month, local(2025, 6, 1), local(2025, 6, 30))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DateRange_Ledger, SixMonths, local(2024, 1, 1), local(2024, 6, 30))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DateRange_Direct, SixMonths, local(2024, 1, 1), local(2024, 6, 30))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryQuery_Ledger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryQuery_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAll10k_Ledger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAll10k_Direct)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brumelo

int main(int argc, char** argv) {
  // Some benchmarks paint widgets (the bulk entry's paste on its shown page); with no display they
  // paint offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    // Has to happen before QApplication is constructed, since that is when Qt loads its platform
    // plugin. A platform or display already set in the environment is left alone.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Qt removes the arguments it knows from argc and argv, then the benchmark library takes its
  // own.
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("brumelo-bench"));
  benchmark::Initialize(&argc, argv);
  // Whatever is left was understood by neither, so a mistyped flag ends the program with 1 before
  // anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
