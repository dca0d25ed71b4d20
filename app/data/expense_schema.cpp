/*
 * Holds the ledger's table and index definitions and brings a file of any age to the current
 * layout. A new file gets the base tables and seed rows from the create step; an older one goes
 * through the revisions, which change stored data according to the version it came from. Both rely
 * on the every-open steps, which add whatever tables, columns and indexes are still absent and can
 * be repeated without changing a complete file. The table lists and column names shared with other
 * code are handed out by small accessors, and the steps here use the same lists.
 */
#include "data/expense_schema.h"

#include "data/database.h"
#include "data/default_categories.h"
#include "models/notification_settings.h"

namespace brumelo::schema {
namespace {

// The sync columns, deleted_at and updated_at among them, are not declared here: the every-open
// steps add them to new and old files alike. The category queries depend on those columns, so they
// work only after these steps.
const QString kCategories = QStringLiteral(R"(CREATE TABLE categories (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  emoji TEXT NOT NULL,
  sortOrder INTEGER NOT NULL,
  isDefault INTEGER NOT NULL DEFAULT 0,
  budget_amount INTEGER
))");

// The reference to categories has no ON DELETE action, so where foreign keys are enforced, a
// category that still has expenses cannot be removed. `date` is an integer while created_at and
// updated_at are text, so they cannot be compared directly. input_source and
// ai_suggested_category_id come from the column migrations, not from this statement.
const QString kExpenses = QStringLiteral(R"(CREATE TABLE expenses (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  store TEXT NOT NULL,
  amount REAL NOT NULL,
  categoryId TEXT NOT NULL,
  date INTEGER NOT NULL,
  originalText TEXT,
  imagePath TEXT,
  items TEXT,
  memo TEXT,
  is_refunded INTEGER NOT NULL DEFAULT 0,
  is_fixed_expense INTEGER NOT NULL DEFAULT 0,
  fixed_expense_id TEXT,
  is_installment INTEGER NOT NULL DEFAULT 0,
  installment_months INTEGER,
  installment_current INTEGER,
  installment_group_id TEXT,
  is_early_payoff INTEGER NOT NULL DEFAULT 0,
  is_excluded_from_budget INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  updated_at TEXT NOT NULL DEFAULT (datetime('now')),
  FOREIGN KEY (categoryId) REFERENCES categories(id)
))");

// With foreign keys enforced, deleting an expense keeps its image row and only clears expense_id.
const QString kReceiptImages = QStringLiteral(R"(CREATE TABLE receipt_images (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  file_path TEXT NOT NULL,
  ocr_text TEXT,
  status TEXT NOT NULL DEFAULT 'pending',
  expense_id INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  FOREIGN KEY (expense_id) REFERENCES expenses(id) ON DELETE SET NULL
))");

// The create step inserts one row right after making this table. Its values come from
// NotificationSettings::defaults(), so the defaults here apply only to columns that an insert
// leaves out.
const QString kNotificationSettings = QStringLiteral(R"(CREATE TABLE notification_settings (
  id INTEGER PRIMARY KEY,
  master_enabled INTEGER NOT NULL DEFAULT 1,
  budget_warning_enabled INTEGER NOT NULL DEFAULT 1,
  challenge_encouragement_enabled INTEGER NOT NULL DEFAULT 1,
  weekly_reminder_enabled INTEGER NOT NULL DEFAULT 1,
  monthly_reminder_enabled INTEGER NOT NULL DEFAULT 1,
  challenge_reminder_hour INTEGER NOT NULL DEFAULT 18,
  challenge_reminder_minute INTEGER NOT NULL DEFAULT 0,
  weekly_reminder_hour INTEGER NOT NULL DEFAULT 10,
  weekly_reminder_minute INTEGER NOT NULL DEFAULT 0,
  monthly_reminder_hour INTEGER NOT NULL DEFAULT 10,
  monthly_reminder_minute INTEGER NOT NULL DEFAULT 0,
  show_no_spend_challenge INTEGER NOT NULL DEFAULT 1,
  gifticon_expiry_enabled INTEGER NOT NULL DEFAULT 1,
  show_scan_fab INTEGER NOT NULL DEFAULT 1,
  show_payment_import_fab INTEGER NOT NULL DEFAULT 1,
  has_seen_auto_expense_intro INTEGER NOT NULL DEFAULT 0
))");

// UNIQUE allows one row for each `date` value; a second plain insert of the same value fails.
const QString kNoSpendDays = QStringLiteral(R"(CREATE TABLE no_spend_days (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  date INTEGER NOT NULL UNIQUE,
  daily_budget_saved INTEGER NOT NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
))");

const QString kUserStats = QStringLiteral(R"(CREATE TABLE user_stats (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  current_streak INTEGER NOT NULL DEFAULT 0,
  best_streak INTEGER NOT NULL DEFAULT 0,
  last_no_spend_date INTEGER,
  updated_at TEXT NOT NULL DEFAULT (datetime('now')),
  previous_best_streak INTEGER NOT NULL DEFAULT 0,
  last_celebration_shown_at INTEGER,
  consecutive_over_budget_days INTEGER NOT NULL DEFAULT 0,
  last_ended_streak INTEGER NOT NULL DEFAULT 0,
  streak_ended_notified INTEGER NOT NULL DEFAULT 0,
  last_over_budget_shown_at INTEGER,
  over_budget_shown_when_monthly_exhausted INTEGER NOT NULL DEFAULT 0
))");

const QString kStreakHistory = QStringLiteral(R"(CREATE TABLE streak_history (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  start_date INTEGER NOT NULL,
  end_date INTEGER NOT NULL,
  length INTEGER NOT NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
))");

// With foreign keys enforced, removing a category leaves its fixed expenses in place with a null
// category_id, unlike the reference from expenses, which blocks the removal.
const QString kFixedExpenses = QStringLiteral(R"(CREATE TABLE fixed_expenses (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  amount INTEGER NOT NULL,
  payment_day INTEGER NOT NULL,
  category_id TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  last_registered_month INTEGER,
  skipped_months TEXT,
  is_excluded_from_budget INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  FOREIGN KEY (category_id) REFERENCES categories(id) ON DELETE SET NULL
))");

// Tables that the every-open step also creates when missing take "IF NOT EXISTS" there.
const QString kBatchReceiptQueueBody = QStringLiteral(R"(batch_receipt_queue (
  id TEXT PRIMARY KEY,
  image_path TEXT,
  captured_at INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  parsed_store TEXT,
  parsed_amount REAL,
  parsed_date TEXT,
  parsed_time TEXT,
  parsed_category_id TEXT,
  ocr_text TEXT,
  created_at INTEGER NOT NULL,
  source_type TEXT NOT NULL DEFAULT 'camera',
  notification_app_name TEXT,
  linked_sources TEXT,
  parsed_is_excluded_from_budget INTEGER
))");

// An asset can have one row for each image_type, so analysing it for one type does not count as
// having analysed it for another.
const QString kAnalyzedImagesBody = QStringLiteral(R"(analyzed_images (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  asset_id TEXT NOT NULL,
  image_type TEXT NOT NULL,
  analyzed_at INTEGER NOT NULL,
  UNIQUE(asset_id, image_type)
))");

const QString kBudgets = QStringLiteral(R"(CREATE TABLE budgets (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  monthly_budget INTEGER,
  income INTEGER NOT NULL DEFAULT 0,
  fixed_expenses INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  updated_at TEXT NOT NULL DEFAULT (datetime('now'))
))");

// One row for each year and month; the pair is unique, so an existing month has to be updated or
// replaced rather than inserted again.
const QString kMonthlyBudgetHistory = QStringLiteral(R"(CREATE TABLE monthly_budget_history (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  year INTEGER NOT NULL,
  month INTEGER NOT NULL,
  budget INTEGER NOT NULL DEFAULT 0,
  spent INTEGER NOT NULL DEFAULT 0,
  saved INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'unknown',
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  UNIQUE(year, month)
))");

// A column added to this body reaches only files that do not have the table yet. Files that
// already have it need an entry in kColumnMigrations as well, as the barcode columns and
// product_crop_path have.
const QString kGifticonsBody = QStringLiteral(R"(gifticons (
  id TEXT PRIMARY KEY,
  image_path TEXT NOT NULL,
  barcode_crop_path TEXT,
  product_crop_path TEXT,
  barcode_value TEXT,
  barcode_format TEXT,
  brand TEXT,
  product_name TEXT,
  expiry_date TEXT NOT NULL,
  memo TEXT,
  status TEXT NOT NULL DEFAULT 'active',
  used_at TEXT,
  ai_recognized INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  updated_at TEXT NOT NULL DEFAULT (datetime('now'))
))");

// Creating the table inserts no row, so a reader of id 1 must expect to find none, as runRevisions
// does.
const QString kSyncMeta = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS sync_meta (
  id INTEGER PRIMARY KEY DEFAULT 1,
  last_sync_at TEXT,
  last_sync_version BIGINT DEFAULT 0,
  sync_user_id TEXT
))");

// A delete of a synced row that leaves no local row (a category is removed for good), kept until
// the backend has taken it, with the account it was made for and the version of the backend's copy
// it was made on (pulled_version, added where an older file lacks it).
const QString kSyncPendingDeletes = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS sync_pending_deletes (
  table_name TEXT NOT NULL,
  local_id NOT NULL,
  cloud_id TEXT,
  user_id TEXT,
  deleted_at TEXT NOT NULL,
  PRIMARY KEY (table_name, local_id)
))");

// Where an earlier version noted a month's registration of fixed expenses made before the
// session's first pull; the month now waits for that pull, and nothing reads the notes.
const QString kDropProvisionalRegistrations =
    QStringLiteral("DROP TABLE IF EXISTS fixed_expense_provisional_registrations");

// This table and category_budget_history are missing from the create step; a new file gets them
// from the every-open steps, as an older one does.
const QString kBudgetHistory = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS budget_history (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  budget INTEGER NOT NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
))");

const QString kCategoryBudgetHistory = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS category_budget_history (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  category_id TEXT NOT NULL,
  budget_amount INTEGER,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
))");

// `body` starts at the table name, which lets one definition serve both forms. The plain form
// fails on an existing table, so it belongs to the create step; the other one can be repeated on
// every open.
QString create(const QString& body) { return QStringLiteral("CREATE TABLE ") + body; }
QString createIfMissing(const QString& body) { return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + body; }

// This index and the one on receipt_images lack IF NOT EXISTS because only the create step makes
// them; run again on the same file, they would fail.
const QString kInstallmentIndex =
    QStringLiteral("CREATE INDEX idx_installment_group ON expenses(installment_group_id)");
const QString kReceiptImagesIndex = QStringLiteral("CREATE INDEX idx_receipt_images_status ON receipt_images(status)");
const QString kBatchQueueIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_batch_receipt_queue_status ON batch_receipt_queue(status)");
const QString kAnalyzedImagesIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_analyzed_images_type ON analyzed_images(image_type)");
// input_source is not in the CREATE TABLE of expenses, so this statement can run only after the
// column migrations. Rows without a source take no space in the index.
const QString kInputSourceIndex = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS idx_expenses_input_source_not_null ON expenses(input_source) "
    "WHERE input_source IS NOT NULL");
// The ledger's date and category reads (month, range, category lists ordered by date) need these
// two; without them every such read scans the whole table.
const QString kDateIndex = QStringLiteral("CREATE INDEX IF NOT EXISTS idx_expenses_date ON expenses(date)");
// With categoryId first, the rows of one category lie together in date order, so a category's list
// for a date range is one stretch of the index.
const QString kCategoryDateIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_expenses_category_date ON expenses(categoryId, date)");
// The spending sums of the statistics, the dashboard and the budgets read only these columns of a
// date range, newest first (date, then id): with all of them in the index, in that order, a year's
// read never touches the table and needs no sort.
const QString kSpendingIndex = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS idx_expenses_spending ON expenses(date, id, deleted_at, categoryId, amount, "
    "is_excluded_from_budget, is_fixed_expense)");
// The rows a synced table still has to upload: the push's scan at each session start reads only
// them, not the whole table.
QString dirtyRowsIndex(const QString& table) {
  // For "expenses" this gives an index idx_expenses_dirty on expenses(is_dirty) WHERE is_dirty =
  // 1. SQLite uses a partial index only when the query's own condition implies the index's, so a
  // scan has to ask for is_dirty = 1 to profit from it.
  return QStringLiteral("CREATE INDEX IF NOT EXISTS idx_") + table + QStringLiteral("_dirty ON ") + table +
         QStringLiteral("(is_dirty) WHERE is_dirty = 1");
}
// The expenses that cannot be read, by date: counting a month's of them looks at those rows only.
const QString kUnreadableExpensesIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_expenses_unreadable ON expenses(date) WHERE deleted_at IS NULL AND ") +
    unreadableExpenseCondition();
// The live payments of fixed expenses, by fixed expense and date: the fold of months both devices
// registered reads which months hold two of one from the payments only.
const QString kFixedPaymentsIndex = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS idx_expenses_fixed_payments ON expenses(fixed_expense_id, date) "
    "WHERE fixed_expense_id IS NOT NULL AND deleted_at IS NULL");
// Revision 1's spending index, which lacks is_fixed_expense.
const QString kDropRevisionOneSpendingIndex = QStringLiteral("DROP INDEX IF EXISTS idx_expenses_date_spending");

// One column to add where it is absent. `declaration` is the text that follows the column name in
// ALTER TABLE; SQLite accepts NOT NULL there only together with a default that is not null,
// because existing rows need a value.
struct ColumnMigration {
  const char* table;
  const char* column;
  const char* declaration;
};

// Columns that a file from an older version may lack. Most are also in the CREATE TABLE texts and
// are then skipped, but input_source and ai_suggested_category_id reach even a new file only
// through this list. The default of an entry becomes the value of every row already stored.
constexpr ColumnMigration kColumnMigrations[] = {
    {"batch_receipt_queue", "parsed_time", "TEXT"},
    {"batch_receipt_queue", "source_type", "TEXT NOT NULL DEFAULT 'camera'"},
    {"batch_receipt_queue", "notification_app_name", "TEXT"},
    {"batch_receipt_queue", "linked_sources", "TEXT"},
    {"batch_receipt_queue", "parsed_is_excluded_from_budget", "INTEGER"},
    {"notification_settings", "has_seen_auto_expense_intro", "INTEGER NOT NULL DEFAULT 0"},
    {"expenses", "input_source", "TEXT"},
    {"expenses", "ai_suggested_category_id", "TEXT"},
    {"expenses", "is_early_payoff", "INTEGER NOT NULL DEFAULT 0"},
    {"expenses", "is_excluded_from_budget", "INTEGER NOT NULL DEFAULT 0"},
    {"fixed_expenses", "is_excluded_from_budget", "INTEGER NOT NULL DEFAULT 0"},
    {"user_stats", "last_over_budget_shown_at", "INTEGER"},
    {"user_stats", "over_budget_shown_when_monthly_exhausted", "INTEGER NOT NULL DEFAULT 0"},
    {"notification_settings", "gifticon_expiry_enabled", "INTEGER NOT NULL DEFAULT 1"},
    {"gifticons", "barcode_crop_path", "TEXT"},
    {"gifticons", "product_crop_path", "TEXT"},
    {"gifticons", "barcode_value", "TEXT"},
    {"gifticons", "barcode_format", "TEXT"},
};

// The table name is left empty because runEveryOpenSteps applies the whole list to each synced
// table. is_dirty starts at 0, so adding it does not queue old rows for upload. updated_at and
// created_at have no default here, as SQLite does not add a column with a computed default to a
// table that holds rows; where they are newly added, existing rows read NULL.
constexpr ColumnMigration kSyncColumns[] = {
    {"", "cloud_id", "TEXT"},   {"", "is_dirty", "INTEGER NOT NULL DEFAULT 0"},
    {"", "deleted_at", "TEXT"}, {"", "source_device", "TEXT DEFAULT 'mobile'"},
    {"", "updated_at", "TEXT"}, {"", "created_at", "TEXT"},
    {"", "dirty_user_id", "TEXT"},     {"", "pulled_version", "INTEGER"},
    {"", "sent_updated_at", "TEXT"},   {"", "sent_after_version", "INTEGER"},
};

}  // namespace

// The outer parentheses keep the ORs together when another condition is joined with AND, as in the
// index built from this text. typeof gives 'null' for NULL, so a row with a null store counts as
// unreadable while a null memo does not. The index is created only if its name is absent, so
// changing this text leaves the index in existing files with the old condition until it is
// dropped; queries with the new one could then no longer count on it.
const QString& unreadableExpenseCondition() {
  // The kinds the record reader accepts, column by column (see Expense::fromMap).
  static const QString condition = QStringLiteral(
      "(typeof(store) != 'text' OR typeof(amount) NOT IN ('integer', 'real') OR typeof(date) != 'integer' OR "
      "typeof(categoryId) NOT IN ('text', 'null') OR typeof(originalText) NOT IN ('text', 'null') OR "
      "typeof(imagePath) NOT IN ('text', 'null') OR typeof(memo) NOT IN ('text', 'null') OR "
      "typeof(fixed_expense_id) NOT IN ('text', 'null') OR typeof(installment_group_id) NOT IN ('text', 'null') OR "
      "typeof(ai_suggested_category_id) NOT IN ('text', 'null') OR "
      "typeof(is_fixed_expense) NOT IN ('integer', 'null') OR typeof(is_installment) NOT IN ('integer', 'null') OR "
      "typeof(installment_months) NOT IN ('integer', 'null') OR "
      "typeof(installment_current) NOT IN ('integer', 'null') OR "
      "typeof(is_early_payoff) NOT IN ('integer', 'null') OR "
      "typeof(is_excluded_from_budget) NOT IN ('integer', 'null'))");
  return condition;
}

// Each table here gets the sync columns and an index of its rows left to upload. The names are
// joined into SQL text, so they must be plain identifiers, and a table added here has to exist
// before the loops in runEveryOpenSteps reach it, or it is passed over.
const QStringList& syncedTables() {
  static const QStringList tables = {QStringLiteral("expenses"),
                                     QStringLiteral("categories"),
                                     QStringLiteral("budgets"),
                                     QStringLiteral("fixed_expenses"),
                                     QStringLiteral("budget_history"),
                                     QStringLiteral("monthly_budget_history"),
                                     QStringLiteral("category_budget_history"),
                                     QStringLiteral("no_spend_days"),
                                     QStringLiteral("user_stats"),
                                     QStringLiteral("streak_history"),
                                     QStringLiteral("gifticons")};
  return tables;
}

// Added to fixed_expenses only, which is why it is not in kSyncColumns. runRevisions fills it for
// files older than version 4.
const QString& fixedExpenseAccountColumn() {
  static const QString column = QStringLiteral("owner_user_id");
  return column;
}

// The same name stands as a literal in kSyncColumns, and sync_pending_deletes gets a column of
// this name too. A change has to be made in both places, or code using the accessor would ask the
// synced tables for a column they lack.
const QString& pulledVersionColumn() {
  static const QString column = QStringLiteral("pulled_version");
  return column;
}

// Must stay equal to the literal in kSyncColumns, which is what creates the column; the same holds
// for sentAfterVersionColumn.
const QString& sentCopyColumn() {
  static const QString column = QStringLiteral("sent_updated_at");
  return column;
}

const QString& sentAfterVersionColumn() {
  static const QString column = QStringLiteral("sent_after_version");
  return column;
}

// The synced tables in which two rows may not share a cloud_id. Categories, budgets,
// fixed_expenses, user_stats and gifticons are synced as well but get no such index.
const QStringList& cloudIdTables() {
  static const QStringList tables = {QStringLiteral("expenses"),
                                     QStringLiteral("budget_history"),
                                     QStringLiteral("monthly_budget_history"),
                                     QStringLiteral("category_budget_history"),
                                     QStringLiteral("no_spend_days"),
                                     QStringLiteral("streak_history")};
  return tables;
}

// Makes the base layout only; runEveryOpenSteps has to follow before the ledger's queries can use
// columns such as deleted_at. Each index comes after its table, and the categories are seeded once
// their table exists. The plain CREATE statements fail on tables that are already there, so this
// must not run on a file that has been set up.
void runCreateStep(Database& db, const QString& languageCode) {
  db.execute(kCategories);
  db.execute(kExpenses);
  db.execute(kInstallmentIndex);
  db.execute(kReceiptImages);
  db.execute(kReceiptImagesIndex);
  db.execute(kNotificationSettings);
  db.insert(QStringLiteral("notification_settings"), NotificationSettings::defaults().toMap());
  db.execute(kNoSpendDays);
  db.execute(kUserStats);
  db.execute(kStreakHistory);
  db.execute(kFixedExpenses);
  db.execute(create(kBatchReceiptQueueBody));
  db.execute(kBatchQueueIndex);
  db.execute(create(kAnalyzedImagesBody));
  db.execute(kAnalyzedImagesIndex);
  db.execute(kBudgets);
  db.execute(kMonthlyBudgetHistory);
  db.execute(create(kGifticonsBody));
  insertCategoriesForLanguage(db, languageCode);
}

void addColumn(Database& db, const QString& table, const QString& column, const QString& declaration) {
  // Table and column names cannot be bound as SQL arguments and are joined into the statement, so
  // both are checked first. `declaration` is joined in unchecked and has to be a fixed text such
  // as those in the lists above.
  Database::checkIdentifier(table);
  Database::checkIdentifier(column);
  // This makes the call repeatable: a column that is present is left alone, even if its
  // declaration differs.
  if (db.tableColumns(table).contains(column)) return;
  try {
    db.execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + column + QLatin1Char(' ') +
               declaration);
  } catch (const DatabaseException& error) {
    // Another connection to the file may have added it since the column list was read.
    if (!error.message().contains(QLatin1String("duplicate column name"))) throw;
  }
}

void addColumnWhereTableExists(Database& db, const QString& table, const QString& column, const QString& declaration) {
  // A file from an older version may lack a table that only the create step makes; a view of that
  // name is not "missing": altering it fails and the failure is reported.
  const bool exists = db.queryFirst(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? AND type IN "
                                                   "('table', 'view')"),
                                    {table})
                          .has_value();
  if (exists) addColumn(db, table, column, declaration);
}

// Everything runs in one transaction, so the layout is committed as a whole. The order matters:
// tables come before their columns, and columns before the indexes that name them. A statement
// added here has to tolerate being run on each open.
void runEveryOpenSteps(Database& db) {
  Transaction transaction(db);
  db.execute(createIfMissing(kBatchReceiptQueueBody));
  db.execute(kBatchQueueIndex);
  db.execute(createIfMissing(kAnalyzedImagesBody));
  db.execute(kAnalyzedImagesIndex);
  db.execute(createIfMissing(kGifticonsBody));

  // Tables just created from the bodies above already have their listed columns, so those entries
  // do nothing; they matter for tables that were in the file before.
  for (const auto& m : kColumnMigrations) {
    addColumnWhereTableExists(db, QString::fromLatin1(m.table), QString::fromLatin1(m.column),
                              QString::fromLatin1(m.declaration));
  }
  db.execute(kInputSourceIndex);

  db.execute(kSyncMeta);
  db.execute(kSyncPendingDeletes);
  // The table certainly exists at this point, so no existence check is needed. The column is added
  // separately because IF NOT EXISTS leaves a table from an older file as it was.
  addColumn(db, QStringLiteral("sync_pending_deletes"), pulledVersionColumn(), QStringLiteral("INTEGER"));
  db.execute(kDropProvisionalRegistrations);
  db.execute(kBudgetHistory);
  db.execute(kCategoryBudgetHistory);
  // budget_history and category_budget_history are synced too, so they have to be created above
  // this loop; otherwise a first open would skip them and leave them without sync columns.
  for (const QString& table : syncedTables()) {
    for (const auto& c : kSyncColumns) {
      addColumnWhereTableExists(db, table, QString::fromLatin1(c.column), QString::fromLatin1(c.declaration));
    }
  }
  addColumnWhereTableExists(db, QStringLiteral("fixed_expenses"), fixedExpenseAccountColumn(), QStringLiteral("TEXT"));
  // Needs the cloud_id column from the loop above. Rows that have no cloud_id yet are outside the
  // index, so there can be many of them; creating it fails if two rows already share one.
  for (const QString& table : cloudIdTables()) {
    db.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS idx_") + table + QStringLiteral("_cloud_id ON ") +
               table + QStringLiteral("(cloud_id) WHERE cloud_id IS NOT NULL"));
  }
  db.execute(kDateIndex);
  db.execute(kCategoryDateIndex);
  // Has to come after the sync columns, since deleted_at is part of this index and no CREATE TABLE
  // text declares it. The unreadable and fixed-payment indexes below depend on deleted_at in the
  // same way.
  db.execute(kSpendingIndex);
  for (const QString& table : syncedTables()) {
    // A table that did not get is_dirty is passed over, because an index on an absent column would
    // fail.
    if (db.tableColumns(table).contains(QStringLiteral("is_dirty"))) db.execute(dirtyRowsIndex(table));
  }
  db.execute(kUnreadableExpensesIndex);
  db.execute(kFixedPaymentsIndex);
  transaction.commit();
}

// `from` is the version the file had. The conditions add up, so a file at version 1 passes through
// all three blocks in order, one at 2 skips the first and one at 3 runs only the last. The
// every-open steps come first because the updates need sync_meta and the columns these steps add.
void runRevisions(Database& db, int from) {
  runEveryOpenSteps(db);
  if (from < 2) {
    // The new index is in place before the old one is dropped. The every-open steps have normally
    // made it already, and IF NOT EXISTS then leaves it alone.
    db.execute(kSpendingIndex);
    db.execute(kDropRevisionOneSpendingIndex);
  }
  if (from < 3) {
    // Rows left to upload before their account was recorded belong to the account that last
    // synced this ledger.
    const auto meta = db.queryFirst(QStringLiteral("SELECT sync_user_id FROM sync_meta WHERE id = 1"));
    // No row with id 1 gives an empty value, which the text check below treats like an empty
    // account: the rows then stay without an account.
    const SqlValue owner = meta ? meta->value(QStringLiteral("sync_user_id")) : SqlValue();
    if (owner.isText() && !owner.text()->isEmpty()) {
      for (const QString& table : syncedTables()) {
        if (!db.tableColumns(table).contains(QStringLiteral("dirty_user_id"))) continue;
        // Only rows still waiting for upload and without an account are changed. With "u1" as the
        // last account, a waiting row with none becomes "u1", while one marked for "u2" keeps it.
        db.execute(QStringLiteral("UPDATE ") + table +
                       QStringLiteral(" SET dirty_user_id = ? WHERE is_dirty = 1 AND dirty_user_id IS NULL"),
                   {owner});
      }
    }
  }
  // Runs after the block above so that it reads the dirty_user_id values filled in there. With
  // "u1" as the last synced account, a row that is not waiting and has no dirty_user_id gets "u1";
  // a waiting row without one stays null. NULLIF turns an empty account into null, so no row is
  // given an empty owner, and rows that have an owner already are not touched.
  if (from < 4 && db.tableColumns(QStringLiteral("fixed_expenses")).contains(QStringLiteral("dirty_user_id"))) {
    // A row left to upload goes to the account it was marked for (none: whoever finds it); a row
    // sent since keeps the account it went to, and any other is taken for the account that last
    // synced this ledger, the best the file knows.
    db.execute(QStringLiteral("UPDATE fixed_expenses SET ") + fixedExpenseAccountColumn() +
               QStringLiteral(" = CASE WHEN is_dirty = 1 THEN dirty_user_id ELSE COALESCE(dirty_user_id, (SELECT "
                              "NULLIF(sync_user_id, '') FROM sync_meta WHERE id = 1)) END WHERE ") +
               fixedExpenseAccountColumn() + QStringLiteral(" IS NULL"));
  }
}

}  // namespace brumelo::schema
