#pragma once
// The process's access to expense_database.db: opened first at start-up (through the category
// service), it runs the create step on a new file and the every-open steps once per process.
// It also holds the category table access and the active-expense read of the duplicate check.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "data/data_write_observer.h"
#include "data/database.h"
#include "models/category.h"
#include "models/expense.h"

namespace brumelo {

class ExpenseDatabase {
 public:
  static constexpr const char* kFileName = "expense_database.db";

  // `observer` hears every committed write of the category table (none: a silent one); `clock`
  // stamps each category write's change time.
  explicit ExpenseDatabase(std::shared_ptr<DataWriteObserver> observer = nullptr, Clock clock = systemClock());
  ~ExpenseDatabase();
  ExpenseDatabase(const ExpenseDatabase&) = delete;
  ExpenseDatabase& operator=(const ExpenseDatabase&) = delete;

  // The open, migrated connection. The first call opens the file in the application-support
  // folder and runs the schema steps; a failure logs "[ExpenseDatabase] Init failed: …",
  // rethrows, and the next call tries again.
  Database& database();

  // Live expenses, newest first.
  std::vector<Expense> getActiveExpenses();

  // Categories (the only writer of the table besides the seeding and the sync pull).
  // The live categories, in their order; one deleted on another device is left out, as by
  // getCategoryById. Every write stamps updated_at (an insert created_at too) in its own
  // transaction: the sync lets the later change of a category win by it.
  std::vector<Category> getAllCategories();
  std::optional<Category> getCategoryById(const QString& id);
  qint64 insertCategory(const Category& category);
  int updateCategory(const Category& category);
  void reorderCategories(const std::vector<Category>& categories);
  int deleteCategory(const QString& id);

  // The language of the platform locale: "ko", "ja" or "en".
  static QString detectLanguageCode();
  // Seeds the seven default categories of the language (the create step's last step).
  static void insertCategoriesForLanguage(Database& db, const QString& languageCode);

  DataWriteObserver& writeObserver() const { return *observer_; }

  // `listener` runs after every committed write to the ledger, whoever made it (see
  // Database::addCommitListener); it may be added before the file is open. Returns an id for
  // removeCommitListener.
  int addCommitListener(std::function<void()> listener);
  void removeCommitListener(int id);

 private:
  // Hands the category rows to the observer once the write that made them has committed.
  void reportWritten(Database& db, std::vector<Row> rows);

  void announceCommit();

  QString now() const;

  std::shared_ptr<DataWriteObserver> observer_;
  Clock clock_;
  std::shared_ptr<Database> db_;
  int connectionListener_ = 0;
  int nextListenerId_ = 0;
  std::vector<std::pair<int, std::function<void()>>> commitListeners_;
};

}  // namespace brumelo
