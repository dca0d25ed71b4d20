#pragma once
// Saves the grid's valid rows as expenses. The rows are fixed when the save starts and kept alive
// by it; each row's texts are read, and checked again, when its turn comes. The whole save is one
// transaction: rows are stored a small batch at a time, each batch in a savepoint of it (a batch
// that fails is rolled back and stored again row by row, so one bad row fails alone), and the event
// loop turns between chunks of batches, a chunk lasting a set time, so the window shows progress
// and stays usable. The one commit at the end waits for the disk on a worker thread; when it fails,
// no row is stored and every row counts as failed. A row whose category is gone when the save's
// transaction starts is refused: no other category is put in its place.
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "data/chunked_work.h"
#include "features/bulk_entry/domain/bulk_expense_row.h"
#include "models/category.h"
#include "models/expense.h"

namespace brumelo {

class ExpenseDatabase;
class ExpenseRepository;
class LongOperationGuard;

struct BulkSaveJob {
  std::vector<std::shared_ptr<BulkExpenseRow>> rows;  // the valid rows at the start, in grid order
  std::shared_ptr<ExpenseRepository> repository;
  // The connection the repository writes through, where the save's transaction runs.
  std::shared_ptr<ExpenseDatabase> database;
  // Held while the transaction is open, so closing the window waits for it to end.
  std::shared_ptr<LongOperationGuard> longOperations;
  std::vector<Category> categories;  // not empty
  Clock clock;
  // The stored count at each positive multiple of 10 (after the chunk that reached it).
  std::function<void(int saved)> progress;
  // Runs after the last row when a row was saved or the screen is still shown.
  std::function<void()> onDataChanged;
  std::function<bool()> shown;
  // How much time (or, for tests, how many rows) one chunk takes.
  ChunkPacing pacing{std::chrono::milliseconds(15), 0};
};

struct BulkSaveOutcome {
  int saved = 0;
  int failed = 0;
  // Of the failed rows, those whose category is gone (deleted here or by a pull since it was
  // chosen): they are refused, not stored under another.
  int categoryGone = 0;
  std::vector<std::shared_ptr<BulkExpenseRow>> savedRows;
  std::vector<BulkExpenseRow> savedTexts;  // what each of savedRows held when it was stored

  // "N건 저장 완료", with ", M건 실패" when a row failed.
  QString message() const;
  // The stored rows that still hold what was stored: a row edited or pasted over since is not
  // among them, its new texts being unsaved.
  std::vector<std::shared_ptr<BulkExpenseRow>> unchangedSavedRows() const;
};

// The expense a row gives, or nothing when its date does not parse.
std::optional<Expense> bulkRowExpense(const BulkExpenseRow& row, const QString& defaultCategoryId, int currentYear);

// "other" when the list holds it, else the first category.
QString bulkDefaultCategoryId(const std::vector<Category>& categories);

QCoro::Task<BulkSaveOutcome> saveBulkRows(BulkSaveJob job);

}  // namespace brumelo
