#include "features/bulk_entry/domain/bulk_expense_save.h"

#include <QDateTime>
#include <QHash>

#include "core/error.h"
#include "core/log_categories.h"
#include "data/chunked_work.h"
#include "data/database.h"
#include "data/expense_database.h"
#include "data/shown_categories.h"
#include "features/expense/data/expense_repository.h"
#include "services/long_operation_guard.h"

namespace brumelo {

namespace {

constexpr int kProgressStep = 10;

}  // namespace

QString BulkSaveOutcome::message() const {
  QString text = QStringLiteral("%1건 저장 완료").arg(saved);
  if (failed > 0) text += QStringLiteral(", %1건 실패").arg(failed);
  return text;
}

std::vector<std::shared_ptr<BulkExpenseRow>> BulkSaveOutcome::unchangedSavedRows() const {
  std::vector<std::shared_ptr<BulkExpenseRow>> unchanged;
  for (size_t i = 0; i < savedRows.size() && i < savedTexts.size(); ++i) {
    if (*savedRows[i] == savedTexts[i]) unchanged.push_back(savedRows[i]);
  }
  return unchanged;
}

QString bulkDefaultCategoryId(const std::vector<Category>& categories) {
  for (const Category& category : categories) {
    if (category.id == QLatin1String(Category::kOtherId)) return category.id;
  }
  return categories.empty() ? QString() : categories.front().id;
}

namespace {

Expense expenseOf(const BulkExpenseRow& row, double amount, qint64 date, const QString& defaultCategoryId) {
  Expense expense;
  expense.amount = amount;
  expense.categoryId = row.categoryId.value_or(defaultCategoryId);
  expense.store = !row.store.isEmpty() ? row.store : !row.category.isEmpty() ? row.category : QStringLiteral("기타");
  expense.date = date;
  if (!row.memo.isEmpty()) expense.memo = row.memo;
  return expense;
}

qint64 localMidnight(const QDate& date) { return QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch(); }

}  // namespace

std::optional<Expense> bulkRowExpense(const BulkExpenseRow& row, const QString& defaultCategoryId, int currentYear) {
  const std::optional<QDate> date = parseBulkDate(row.date, currentYear);
  if (!date) return std::nullopt;
  const double amount = static_cast<double>(bulkAmount(row.amount).value_or(0));
  return expenseOf(row, amount, localMidnight(*date), defaultCategoryId);
}

namespace {

// Reads the rows at their turn: the expense of a row valid now, or nothing. Each text is parsed
// once for the check and the expense (a date that parses with the current year passes the grid's
// check too), and each day's local midnight is asked of the time zone once.
class BulkRowReader {
 public:
  BulkRowReader(QString defaultCategoryId, int currentYear)
      : defaultCategoryId_(std::move(defaultCategoryId)), currentYear_(currentYear) {}

  std::optional<Expense> read(const BulkExpenseRow& row) {
    const std::optional<qint64> amount = bulkAmount(row.amount);
    if (!amount) return std::nullopt;
    const std::optional<QDate> date = parseBulkDate(row.date, currentYear_);
    if (!date) return std::nullopt;
    auto midnight = midnights_.constFind(*date);
    if (midnight == midnights_.constEnd()) midnight = midnights_.insert(*date, localMidnight(*date));
    return expenseOf(row, static_cast<double>(*amount), *midnight, defaultCategoryId_);
  }

 private:
  QString defaultCategoryId_;
  int currentYear_;
  QHash<QDate, qint64> midnights_;
};

// The rows checked for the batch being filled, stored together in a savepoint when it is full or
// its chunk's time is up.
class BulkSaveBatch {
 public:
  BulkSaveBatch(BulkSaveJob& job, Database& database, BulkSaveOutcome& outcome)
      : job_(job), database_(database), outcome_(outcome) {}

  void add(const std::shared_ptr<BulkExpenseRow>& row, Expense expense) {
    rows_.push_back(row);
    texts_.push_back(*row);
    expenses_.push_back(std::move(expense));
  }

  bool full() const { return rows_.size() >= kRows; }

  void store() {
    if (rows_.empty()) return;
    const int before = outcome_.saved;
    if (!storeTogether()) storeOneByOne();
    rows_.clear();
    texts_.clear();
    expenses_.clear();
    requireOpenTransaction(database_, QStringLiteral("the bulk entry save"));
    if (!job_.progress || !job_.shown()) return;
    for (int step = (before / kProgressStep + 1) * kProgressStep; step <= outcome_.saved; step += kProgressStep) {
      job_.progress(step);
    }
  }

 private:
  // Few enough rows that the chunk's clock is read often.
  static constexpr std::size_t kRows = 64;

  // True when the batch was stored; otherwise its savepoint has undone whatever it wrote.
  bool storeTogether() {
    try {
      Transaction batch(database_);
      const Result<std::vector<qint64>> all = job_.repository->saveAll(expenses_);
      if (all.isSuccess()) {
        batch.commit();
        outcome_.saved += static_cast<int>(rows_.size());
        outcome_.savedRows.insert(outcome_.savedRows.end(), rows_.begin(), rows_.end());
        outcome_.savedTexts.insert(outcome_.savedTexts.end(), texts_.begin(), texts_.end());
        return true;
      }
      qCWarning(lcExpenseEntry) << "Bulk entry: a batch was not saved, its rows are saved one by one:" << all.message();
    } catch (...) {
      qCWarning(lcExpenseEntry) << "Bulk entry: a batch failed, its rows are saved one by one:"
                                << errorText(std::current_exception());
    }
    return false;
  }

  void storeOneByOne() {
    // Should SQLite have ended the save's transaction, a row stored now would be kept by a
    // transaction of its own whatever becomes of the save.
    requireOpenTransaction(database_, QStringLiteral("the bulk entry save"));
    for (size_t i = 0; i < rows_.size(); ++i) {
      try {
        Transaction one(database_);
        const Result<qint64> saved = job_.repository->save(expenses_[i]);
        if (saved.isSuccess()) {
          one.commit();
          ++outcome_.saved;
          outcome_.savedRows.push_back(rows_[i]);
          outcome_.savedTexts.push_back(texts_[i]);
          continue;
        }
        qCWarning(lcExpenseEntry) << "Bulk entry: a row was not saved:" << saved.message();
      } catch (...) {
        qCWarning(lcExpenseEntry) << "Bulk entry: a row failed:" << errorText(std::current_exception());
      }
      ++outcome_.failed;
    }
  }

  BulkSaveJob& job_;
  Database& database_;
  BulkSaveOutcome& outcome_;
  std::vector<std::shared_ptr<BulkExpenseRow>> rows_;
  std::vector<BulkExpenseRow> texts_;  // each row as it was read
  std::vector<Expense> expenses_;
};

}  // namespace

QCoro::Task<BulkSaveOutcome> saveBulkRows(BulkSaveJob job) {
  BulkSaveOutcome outcome;
  BulkRowReader reader(bulkDefaultCategoryId(job.categories), job.clock().date().year());
  std::optional<LongOperationGuard::Hold> running;
  if (job.longOperations) running.emplace(job.longOperations);
  try {
    Database& database = job.database->database();
    // The rows belong to whoever was signed in as the save began, also after its wait for the turn.
    const WriteOwner owner = database.claimWrite();
    co_await database.writeTurn();
    Transaction all(database, Transaction::Span::acrossTurns, owner);
    // Read inside the save's transaction, which holds the write turn: no pull deletes a category
    // before the save has ended.
    const ShownCategories listed = ShownCategories::read(database);
    ChunkClock clock(job.pacing, all);
    BulkSaveBatch batch(job, database, outcome);
    for (const std::shared_ptr<BulkExpenseRow>& row : job.rows) {
      // A row edited since the save started is checked again: an invalid one is not stored. The
      // check and the store of its chunk run with no turn of the event loop between them.
      std::optional<Expense> expense;
      try {
        expense = reader.read(*row);
      } catch (...) {
        qCWarning(lcExpenseEntry) << "Bulk entry: a row could not be read:" << errorText(std::current_exception());
      }
      if (expense && !listed.lists(expense->categoryId)) {
        qCWarning(lcExpenseEntry) << "Bulk entry: a row's category is gone, the row is not saved";
        ++outcome.categoryGone;
        ++outcome.failed;
      } else if (expense) {
        batch.add(row, std::move(*expense));
      } else {
        ++outcome.failed;
      }
      // The chunk's clock counts its batches' writes too, so a chunk ends on time however slow
      // they are.
      const bool chunkFull = clock.add(1);
      if (chunkFull || batch.full()) batch.store();
      if (chunkFull) {
        co_await clock.nextChunk();
        requireOpenTransaction(database, QStringLiteral("the bulk entry save"));
      }
    }
    batch.store();
    // The commit waits for the disk on a worker thread; the window keeps answering meanwhile.
    std::vector<std::function<void()>> reports = co_await all.commitOffThread();
    co_await clock.runReports(std::move(reports));
  } catch (...) {
    // The transaction has rolled back: none of the rows is stored.
    qCWarning(lcExpenseEntry) << "Bulk entry: the save failed, no row was stored:"
                              << errorText(std::current_exception());
    outcome.saved = 0;
    outcome.failed = static_cast<int>(job.rows.size());
    outcome.categoryGone = 0;
    outcome.savedRows.clear();
    outcome.savedTexts.clear();
  }
  running.reset();
  if ((outcome.saved > 0 || job.shown()) && job.onDataChanged) job.onDataChanged();
  co_return outcome;
}

}  // namespace brumelo
