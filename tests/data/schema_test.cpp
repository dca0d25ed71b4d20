// The schema of a new file and of an upgraded old file, column by column.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/app_support.h"
#include "data/database_factory.h"
#include "data/expense_schema.h"
#include "support/ledger_fixture.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

// "name TYPE[ NOT NULL][ DEFAULT x][ PK]" for each column in file order.
QStringList describeColumns(Database& db, const QString& table) {
  QStringList out;
  for (const Row& c : db.query(QStringLiteral("SELECT * FROM pragma_table_info(?)"), {table})) {
    // A column declared without a type has an empty type text, and the separating space stays.
    // That is why local_id is expected as "local_id  NOT NULL PK" with two spaces: "local_id" + "
    // " + "" + " NOT NULL" + " PK".
    QString text = c.value("name").toDisplayText() + " " + c.value("type").toDisplayText();
    if (c.value("notnull").integer() == 1) text += " NOT NULL";
    // SQLite hands back the default as SQL source text, not as a value. A text default therefore
    // keeps its quotes ('mobile'), and a column without a default gives null and adds nothing.
    if (!c.value("dflt_value").isNull()) text += " DEFAULT " + c.value("dflt_value").toDisplayText();
    // pk is the column's place in the primary key counting from 1, and 0 outside it. Testing for
    // more than 0, not for 1, marks both columns of a compound key such as the one of
    // sync_pending_deletes.
    if (c.value("pk").integer().value_or(0) > 0) text += " PK";
    out << text;
  }
  return out;
}

// These four stand together and in this order in every synced table. What follows them differs
// from table to table, so the later columns are appended at each use.
const QStringList kSyncColumns = {"cloud_id TEXT", "is_dirty INTEGER NOT NULL DEFAULT 0", "deleted_at TEXT",
                                  "source_device TEXT DEFAULT 'mobile'"};
// SQLite drops the outer brackets of an expression default when it reports it: DEFAULT
// (datetime('now')) in the CREATE statement comes back as datetime('now').
const QString kNow = "DEFAULT datetime('now')";
// The account a row left to upload was written for, after the other sync columns.
const QString kOwner = "dirty_user_id TEXT";
// The version of the backend's copy a row last took, after the account.
const QString kPulledVersion = "pulled_version INTEGER";
// What is known of the copy last put on its way to the backend, after the version.
const QString kSentCopy = "sent_updated_at TEXT";
const QString kSentAfter = "sent_after_version INTEGER";

// Takes the first list by value, so appending changes a copy and shared lists such as kSyncColumns
// stay as they are. The result is all of a followed by all of b, which matters because column
// lists are compared in order.
QStringList plus(QStringList a, const QStringList& b) {
  a << b;
  return a;
}

// The tables of a new file with their columns in file order. An upgraded file may hold the same
// columns in another order, because ALTER TABLE adds them at the end, so the test of the old file
// compares slices instead of these lists.
const std::map<QString, QStringList>& expectedSchema() {
  // Built on the first call and kept for the whole run, so callers can hold the reference. A
  // column added to the schema has to be entered here at its exact position, or the new-file test
  // fails for that table.
  static const std::map<QString, QStringList> tables = {
      {"categories", plus({"id TEXT PK", "name TEXT NOT NULL", "emoji TEXT NOT NULL", "sortOrder INTEGER NOT NULL",
                           "isDefault INTEGER NOT NULL DEFAULT 0", "budget_amount INTEGER"},
                          plus(kSyncColumns, {"updated_at TEXT", "created_at TEXT", kOwner, kPulledVersion, kSentCopy, kSentAfter}))},
      {"expenses", plus({"id INTEGER PK",
                         "store TEXT NOT NULL",
                         "amount REAL NOT NULL",
                         "categoryId TEXT NOT NULL",
                         "date INTEGER NOT NULL",
                         "originalText TEXT",
                         "imagePath TEXT",
                         "items TEXT",
                         "memo TEXT",
                         "is_refunded INTEGER NOT NULL DEFAULT 0",
                         "is_fixed_expense INTEGER NOT NULL DEFAULT 0",
                         "fixed_expense_id TEXT",
                         "is_installment INTEGER NOT NULL DEFAULT 0",
                         "installment_months INTEGER",
                         "installment_current INTEGER",
                         "installment_group_id TEXT",
                         "is_early_payoff INTEGER NOT NULL DEFAULT 0",
                         "is_excluded_from_budget INTEGER NOT NULL DEFAULT 0",
                         "created_at TEXT NOT NULL " + kNow,
                         "updated_at TEXT NOT NULL " + kNow,
                         "input_source TEXT",
                         "ai_suggested_category_id TEXT"},
                        plus(kSyncColumns, {kOwner, kPulledVersion, kSentCopy, kSentAfter}))},
      {"receipt_images",
       {"id INTEGER PK", "file_path TEXT NOT NULL", "ocr_text TEXT", "status TEXT NOT NULL DEFAULT 'pending'",
        "expense_id INTEGER", "created_at INTEGER NOT NULL", "updated_at INTEGER NOT NULL"}},
      {"notification_settings",
       {"id INTEGER PK", "master_enabled INTEGER NOT NULL DEFAULT 1",
        "budget_warning_enabled INTEGER NOT NULL DEFAULT 1",
        "challenge_encouragement_enabled INTEGER NOT NULL DEFAULT 1",
        "weekly_reminder_enabled INTEGER NOT NULL DEFAULT 1", "monthly_reminder_enabled INTEGER NOT NULL DEFAULT 1",
        "challenge_reminder_hour INTEGER NOT NULL DEFAULT 18", "challenge_reminder_minute INTEGER NOT NULL DEFAULT 0",
        "weekly_reminder_hour INTEGER NOT NULL DEFAULT 10", "weekly_reminder_minute INTEGER NOT NULL DEFAULT 0",
        "monthly_reminder_hour INTEGER NOT NULL DEFAULT 10", "monthly_reminder_minute INTEGER NOT NULL DEFAULT 0",
        "show_no_spend_challenge INTEGER NOT NULL DEFAULT 1", "gifticon_expiry_enabled INTEGER NOT NULL DEFAULT 1",
        "show_scan_fab INTEGER NOT NULL DEFAULT 1", "show_payment_import_fab INTEGER NOT NULL DEFAULT 1",
        "has_seen_auto_expense_intro INTEGER NOT NULL DEFAULT 0"}},
      {"no_spend_days", plus({"id INTEGER PK", "date INTEGER NOT NULL", "daily_budget_saved INTEGER NOT NULL",
                              "created_at TEXT NOT NULL " + kNow},
                             plus(kSyncColumns, {"updated_at TEXT", kOwner, kPulledVersion, kSentCopy, kSentAfter}))},
      {"user_stats",
       plus({"id INTEGER PK", "current_streak INTEGER NOT NULL DEFAULT 0", "best_streak INTEGER NOT NULL DEFAULT 0",
             "last_no_spend_date INTEGER", "updated_at TEXT NOT NULL " + kNow,
             "previous_best_streak INTEGER NOT NULL DEFAULT 0", "last_celebration_shown_at INTEGER",
             "consecutive_over_budget_days INTEGER NOT NULL DEFAULT 0", "last_ended_streak INTEGER NOT NULL DEFAULT 0",
             "streak_ended_notified INTEGER NOT NULL DEFAULT 0", "last_over_budget_shown_at INTEGER",
             "over_budget_shown_when_monthly_exhausted INTEGER NOT NULL DEFAULT 0"},
            plus(kSyncColumns, {"created_at TEXT", kOwner, kPulledVersion, kSentCopy, kSentAfter}))},
      {"streak_history", plus({"id INTEGER PK", "start_date INTEGER NOT NULL", "end_date INTEGER NOT NULL",
                               "length INTEGER NOT NULL", "created_at TEXT NOT NULL " + kNow},
                              plus(kSyncColumns, {"updated_at TEXT", kOwner, kPulledVersion, kSentCopy, kSentAfter}))},
      {"fixed_expenses",
       plus(
           {"id TEXT PK", "name TEXT NOT NULL", "amount INTEGER NOT NULL", "payment_day INTEGER NOT NULL",
            "category_id TEXT", "is_active INTEGER NOT NULL DEFAULT 1", "last_registered_month INTEGER",
            "skipped_months TEXT", "is_excluded_from_budget INTEGER NOT NULL DEFAULT 0", "created_at INTEGER NOT NULL"},
           plus(kSyncColumns, {"updated_at TEXT", kOwner, kPulledVersion, kSentCopy, kSentAfter, "owner_user_id TEXT"}))},
      {"batch_receipt_queue",
       {"id TEXT PK", "image_path TEXT", "captured_at INTEGER NOT NULL", "status TEXT NOT NULL DEFAULT 'pending'",
        "parsed_store TEXT", "parsed_amount REAL", "parsed_date TEXT", "parsed_time TEXT", "parsed_category_id TEXT",
        "ocr_text TEXT", "created_at INTEGER NOT NULL", "source_type TEXT NOT NULL DEFAULT 'camera'",
        "notification_app_name TEXT", "linked_sources TEXT", "parsed_is_excluded_from_budget INTEGER"}},
      {"analyzed_images",
       {"id INTEGER PK", "asset_id TEXT NOT NULL", "image_type TEXT NOT NULL", "analyzed_at INTEGER NOT NULL"}},
      {"budgets", plus({"id INTEGER PK", "monthly_budget INTEGER", "income INTEGER NOT NULL DEFAULT 0",
                        "fixed_expenses INTEGER NOT NULL DEFAULT 0", "created_at TEXT NOT NULL " + kNow,
                        "updated_at TEXT NOT NULL " + kNow},
                       plus(kSyncColumns, {kOwner, kPulledVersion, kSentCopy, kSentAfter}))},
      {"monthly_budget_history",
       plus({"id INTEGER PK", "year INTEGER NOT NULL", "month INTEGER NOT NULL", "budget INTEGER NOT NULL DEFAULT 0",
             "spent INTEGER NOT NULL DEFAULT 0", "saved INTEGER NOT NULL DEFAULT 0",
             "status TEXT NOT NULL DEFAULT 'unknown'", "created_at TEXT NOT NULL " + kNow},
            plus(kSyncColumns, {"updated_at TEXT", kOwner, kPulledVersion, kSentCopy, kSentAfter}))},
      {"gifticons", plus({"id TEXT PK", "image_path TEXT NOT NULL", "barcode_crop_path TEXT", "product_crop_path TEXT",
                          "barcode_value TEXT", "barcode_format TEXT", "brand TEXT", "product_name TEXT",
                          "expiry_date TEXT NOT NULL", "memo TEXT", "status TEXT NOT NULL DEFAULT 'active'",
                          "used_at TEXT", "ai_recognized INTEGER NOT NULL DEFAULT 0",
                          "created_at TEXT NOT NULL " + kNow, "updated_at TEXT NOT NULL " + kNow},
                         plus(kSyncColumns, {kOwner, kPulledVersion, kSentCopy, kSentAfter}))},
      {"sync_pending_deletes",
       {"table_name TEXT NOT NULL PK", "local_id  NOT NULL PK", "cloud_id TEXT", "user_id TEXT",
        "deleted_at TEXT NOT NULL", kPulledVersion}},
      {"sync_meta",
       {"id INTEGER DEFAULT 1 PK", "last_sync_at TEXT", "last_sync_version BIGINT DEFAULT 0", "sync_user_id TEXT"}},
      {"budget_history", plus({"id INTEGER PK", "budget INTEGER NOT NULL", "created_at TEXT NOT NULL " + kNow},
                              plus(kSyncColumns, {"updated_at TEXT", kOwner, kPulledVersion, kSentCopy, kSentAfter}))},
      {"category_budget_history",
       plus({"id INTEGER PK", "category_id TEXT NOT NULL", "budget_amount INTEGER", "created_at TEXT NOT NULL " + kNow},
            plus(kSyncColumns, {"updated_at TEXT", kOwner, kPulledVersion, kSentCopy, kSentAfter}))},
  };
  return tables;
}

struct IndexInfo {
  QString table;
  bool unique;
  bool partial;
  // The defaulted comparison is what lets EXPECT_EQ compare whole maps of indexes in one step.
  bool operator==(const IndexInfo&) const = default;
};

// Walks all tables and collects their indexes by name. Indexes that SQLite makes by itself for
// UNIQUE and PRIMARY KEY have another origin than "c" and are left out, so the expected lists need
// not name them.
std::map<QString, IndexInfo> indexes(Database& db) {
  std::map<QString, IndexInfo> out;
  for (const Row& t : db.query("SELECT name FROM sqlite_master WHERE type = 'table'")) {
    const QString table = *t.value("name").text();
    for (const Row& i : db.query("SELECT * FROM pragma_index_list(?)", {table})) {
      if (i.value("origin").text() != "c") continue;  // only CREATE INDEX, not constraints
      // Index names are unique within a database file, so the name alone works as the key and no
      // entry overwrites another table's.
      out[*i.value("name").text()] = {table, i.value("unique").integer() == 1, i.value("partial").integer() == 1};
    }
  }
  return out;
}

// The ledger file is opened by the first call that needs the database, not by the fixture's setup.
// Tests that need a prepared file therefore write it before they call db() or database().
class SchemaTest : public test::LedgerTest {};

TEST_F(SchemaTest, NewFileHasEveryTableAndColumnAsDeclared) {
  Database& database = db();
  QStringList tables;
  // sqlite_sequence is SQLite's own bookkeeping table for AUTOINCREMENT and not part of the
  // declared schema, so it is left out of the comparison.
  for (const Row& r :
       database.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence'")) {
    tables << *r.value("name").text();
  }
  QStringList expectedTables;
  for (const auto& [name, columns] : expectedSchema()) expectedTables << name;
  // sqlite_master gives no promised order, so both lists are sorted. Comparing the full lists
  // makes an undeclared extra table fail as well as a missing one.
  tables.sort();
  expectedTables.sort();
  EXPECT_EQ(tables, expectedTables);
  for (const auto& [table, columns] : expectedSchema()) {
    // The table name is streamed into the failure text, since the column lists alone would not
    // tell which table differs.
    EXPECT_EQ(describeColumns(database, table), columns) << table.toStdString();
  }
  EXPECT_EQ(database.userVersion(), schema::kVersion);
  EXPECT_EQ(database.queryFirst("PRAGMA foreign_keys")->entries().front().second.integer(), 0);
}

TEST_F(SchemaTest, NewFileHasTheDeclaredIndexesAndTheTwoLedgerIndexes) {
  // Each entry reads table, unique, partial. The cloud_id indexes are both: unique, so that two
  // rows cannot share an id, and partial, so that they cover only some of the rows.
  const std::map<QString, IndexInfo> expected = {
      {"idx_installment_group", {"expenses", false, false}},
      {"idx_receipt_images_status", {"receipt_images", false, false}},
      {"idx_batch_receipt_queue_status", {"batch_receipt_queue", false, false}},
      {"idx_analyzed_images_type", {"analyzed_images", false, false}},
      {"idx_expenses_input_source_not_null", {"expenses", false, true}},
      {"idx_expenses_cloud_id", {"expenses", true, true}},
      {"idx_budget_history_cloud_id", {"budget_history", true, true}},
      {"idx_monthly_budget_history_cloud_id", {"monthly_budget_history", true, true}},
      {"idx_category_budget_history_cloud_id", {"category_budget_history", true, true}},
      {"idx_no_spend_days_cloud_id", {"no_spend_days", true, true}},
      {"idx_streak_history_cloud_id", {"streak_history", true, true}},
      // Added for the date and category reads of the ledger.
      {"idx_expenses_date", {"expenses", false, false}},
      {"idx_expenses_category_date", {"expenses", false, false}},
      {"idx_expenses_spending", {"expenses", false, false}},
      // The rows still to upload, and the expenses that cannot be read.
      {"idx_expenses_unreadable", {"expenses", false, true}},
      // The live payments of fixed expenses, for the fold of months registered twice.
      {"idx_expenses_fixed_payments", {"expenses", false, true}},
  };
  std::map<QString, IndexInfo> withDirty = expected;
  // Every synced table has one more partial index, named after it, such as idx_expenses_dirty.
  // Taking the names from syncedTables() means a newly synced table is expected to have its index
  // without a change here.
  for (const QString& table : schema::syncedTables()) withDirty["idx_" + table + "_dirty"] = {table, false, true};
  // The maps must be equal, so an index that exists but is not listed fails the test too.
  EXPECT_EQ(indexes(db()), withDirty);
}

// Checks the rows a new file starts with, as opposed to its structure. An upgraded file does not
// get these categories.
TEST_F(SchemaTest, NewFileHoldsTheNotificationRowAndSevenCategories) {
  const auto settings = db().query("SELECT * FROM notification_settings");
  // Stops the test here if the count is wrong, because the lines below index into the result.
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_EQ(settings[0].value("id").integer(), 1);
  // The column's own default is 18, so 20 can only come from a value written explicitly when the
  // row was inserted.
  EXPECT_EQ(settings[0].value("challenge_reminder_hour").integer(), 20);
  EXPECT_EQ(settings[0].value("has_seen_auto_expense_intro").integer(), 0);
  EXPECT_EQ(settings[0].value("show_payment_import_fab").integer(), 1);

  QList<qint64> orders;
  QStringList defaults;
  for (const Row& r : db().query("SELECT * FROM categories ORDER BY sortOrder")) {
    orders << *r.value("sortOrder").integer();
    if (r.value("isDefault").integer() == 1) defaults << *r.value("id").text();
  }
  // Six categories are numbered 0 to 5 and the seventh has 999, which leaves room for further ones
  // before it. A comparison of the full list also catches duplicates and a wrong count.
  EXPECT_EQ(orders, (QList<qint64>{0, 1, 2, 3, 4, 5, 999}));
  // Exactly one category may carry the isDefault flag; a second one would lengthen the list and
  // fail.
  EXPECT_EQ(defaults, QStringList{"other"});
}

TEST_F(SchemaTest, BothAccessClassesShareOneConnection) {
  // Compares addresses: both access classes must hand out the very same Database object, not two
  // connections to the same file.
  EXPECT_EQ(&helper().database(), &expenseDatabase().database());
  // Writes through one class and reads through the other. The table is empty in a new file, so one
  // row is what must come back.
  helper().database().execute("INSERT INTO budget_history (budget) VALUES (?)", {5000});
  EXPECT_EQ(expenseDatabase().database().query("SELECT * FROM budget_history").size(), 1u);
}

// A file written by an older version: fewer tables and columns, rows in them, at revision 1.
void writeOldFile(const QString& path, int revision = 1) {
  // Opens the file directly, without the steps that ExpenseDatabase runs, so the tables stay
  // exactly as created below. The handle is local to this function.
  auto db = Database::open(path);
  db->execute(
      "CREATE TABLE categories (id TEXT PRIMARY KEY, name TEXT NOT NULL, emoji TEXT NOT NULL, "
      "sortOrder INTEGER NOT NULL, isDefault INTEGER NOT NULL DEFAULT 0, budget_amount INTEGER)");
  // These 18 columns are the count the upgrade test relies on when it skips the old part with
  // mid(18). A column added here shifts that position.
  db->execute(
      "CREATE TABLE expenses (id INTEGER PRIMARY KEY AUTOINCREMENT, store TEXT NOT NULL, amount REAL NOT NULL, "
      "categoryId TEXT NOT NULL, date INTEGER NOT NULL, originalText TEXT, imagePath TEXT, items TEXT, "
      "memo TEXT, is_refunded INTEGER NOT NULL DEFAULT 0, is_fixed_expense INTEGER NOT NULL DEFAULT 0, "
      "fixed_expense_id TEXT, is_installment INTEGER NOT NULL DEFAULT 0, installment_months INTEGER, "
      "installment_current INTEGER, installment_group_id TEXT, "
      "created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')))");
  // Has only the main switch, so every other setting of the present table has to be added by the
  // upgrade.
  db->execute("CREATE TABLE notification_settings (id INTEGER PRIMARY KEY, master_enabled INTEGER NOT NULL DEFAULT 1)");
  db->execute(
      "CREATE TABLE fixed_expenses (id TEXT PRIMARY KEY, name TEXT NOT NULL, amount INTEGER NOT NULL, "
      "payment_day INTEGER NOT NULL, category_id TEXT, is_active INTEGER NOT NULL DEFAULT 1, "
      "last_registered_month INTEGER, skipped_months TEXT, created_at INTEGER NOT NULL)");
  // Has 11 columns, which the upgrade test uses as the offset of the first added one.
  db->execute(
      "CREATE TABLE gifticons (id TEXT PRIMARY KEY, image_path TEXT NOT NULL, brand TEXT, product_name TEXT, "
      "expiry_date TEXT NOT NULL, memo TEXT, status TEXT NOT NULL DEFAULT 'active', used_at TEXT, "
      "ai_recognized INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL DEFAULT (datetime('now')), "
      "updated_at TEXT NOT NULL DEFAULT (datetime('now')))");
  db->execute(
      "CREATE TABLE no_spend_days (id INTEGER PRIMARY KEY AUTOINCREMENT, date INTEGER NOT NULL UNIQUE, "
      "daily_budget_saved INTEGER NOT NULL, created_at TEXT NOT NULL DEFAULT (datetime('now')))");
  // Only two columns, so added ones start at position 2; the upgrade test reads them from there.
  db->execute(
      "CREATE TABLE user_stats (id INTEGER PRIMARY KEY AUTOINCREMENT, current_streak INTEGER NOT NULL DEFAULT 0)");
  db->execute(
      "CREATE TABLE streak_history (id INTEGER PRIMARY KEY AUTOINCREMENT, start_date INTEGER NOT NULL, "
      "end_date INTEGER NOT NULL, length INTEGER NOT NULL)");
  db->execute("CREATE TABLE budgets (id INTEGER PRIMARY KEY AUTOINCREMENT, monthly_budget INTEGER)");
  db->execute(
      "CREATE TABLE monthly_budget_history (id INTEGER PRIMARY KEY AUTOINCREMENT, year INTEGER NOT NULL, "
      "month INTEGER NOT NULL, UNIQUE(year, month))");
  // There is no column list, so the values must match the six columns of the CREATE statement
  // above in number and order.
  db->execute("INSERT INTO categories VALUES ('food', '밥', 'restaurant', 0, 0, NULL)");
  // Leaves the columns with defaults unset. This row and the gifticon give the upgrade existing
  // data, so that columns added as NOT NULL must come with a default to be accepted.
  db->execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('편의점', 3500, 'food', 1700000000000)");
  db->execute("INSERT INTO gifticons (id, image_path, expiry_date) VALUES ('g1', '/a.png', '2026-01-01')");
  // The stored revision decides how the next open treats the file: a lower one than the current is
  // brought up to date, a higher one is refused.
  db->setUserVersion(revision);
}

TEST_F(SchemaTest, OldFileIsBroughtUpToDateWithoutLosingRows) {
  // Must come before the first db() call of the test, which would otherwise create a new file at
  // this path.
  writeOldFile(applicationSupportPath(ExpenseDatabase::kFileName));
  Database& database = db();
  EXPECT_EQ(database.userVersion(), schema::kVersion);
  // ALTER TABLE adds columns at the end, so the 11 old columns keep positions 0 to 10 and the four
  // added first are at 11 to 14. The check fixes the order of the steps as well as their result.
  EXPECT_EQ(
      describeColumns(database, "gifticons").mid(11, 4),
      (QStringList{"barcode_crop_path TEXT", "product_crop_path TEXT", "barcode_value TEXT", "barcode_format TEXT"}));
  // Skips the 18 old columns and compares all that follow. The two flags stand after created_at
  // here, while a new file has them before it, so code must not rely on column positions.
  EXPECT_EQ(describeColumns(database, "expenses").mid(18),
            plus({"input_source TEXT", "ai_suggested_category_id TEXT", "is_early_payoff INTEGER NOT NULL DEFAULT 0",
                  "is_excluded_from_budget INTEGER NOT NULL DEFAULT 0"},
                 plus(kSyncColumns, {kOwner, kPulledVersion, kSentCopy, kSentAfter})));
  EXPECT_TRUE(database.tableColumns("fixed_expenses").contains("is_excluded_from_budget"));
  EXPECT_TRUE(database.tableColumns("notification_settings").contains("gifticon_expiry_enabled"));
  EXPECT_TRUE(database.tableExists("batch_receipt_queue"));
  EXPECT_TRUE(database.tableExists("category_budget_history"));
  // No create step: the old category stays alone and keeps its name; the rows survive.
  const auto categories = database.query("SELECT id, name FROM categories");
  ASSERT_EQ(categories.size(), 1u);
  EXPECT_EQ(categories[0].value("name").text(), "밥");
  const auto expenses = database.query("SELECT store, is_early_payoff, source_device FROM expenses");
  ASSERT_EQ(expenses.size(), 1u);
  EXPECT_EQ(expenses[0].value("store").text(), "편의점");
  // The row was written before these columns existed. SQLite gives existing rows the default of an
  // added column, hence 0 here and 'mobile' below.
  EXPECT_EQ(expenses[0].value("is_early_payoff").integer(), 0);
  EXPECT_EQ(expenses[0].value("source_device").text(), "mobile");
  // Starts after id and current_streak and reads only the next two names, so other columns added
  // later to this table do not affect it.
  EXPECT_EQ(database.tableColumns("user_stats").mid(2, 2),
            (QStringList{"last_over_budget_shown_at", "over_budget_shown_when_monthly_exhausted"}));
  // A table the old file never had and no step creates (receipt_images) stays absent, and the
  // migrations that name missing tables are skipped silently.
  EXPECT_FALSE(database.tableExists("receipt_images"));
}

TEST_F(SchemaTest, AFileThatCannotBeOpenedFailsWithALogLineAndIsRetried) {
  const QString path = applicationSupportPath(ExpenseDatabase::kFileName);
  ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should be
  // Must exist before the failing open, so that its log line is caught.
  test::LogCapture log;
  // SQLite cannot open a folder as a database file, which gives a dependable failure without
  // depending on file permissions.
  EXPECT_THROW(expenseDatabase().database(), DatabaseException);
  // Exactly one line for one failed attempt: neither silent nor logged twice.
  EXPECT_EQ(log.count("[ExpenseDatabase] Init failed: "), 1);
  ASSERT_TRUE(QDir(path).removeRecursively());
  // The same object is asked again once the folder is gone. A failed open must not be remembered,
  // so this call creates a new file at the current revision.
  EXPECT_EQ(expenseDatabase().database().userVersion(), schema::kVersion);
}

TEST_F(SchemaTest, ARevisionOneLedgerGetsTheSpendingIndexWithTheFixedFlag) {
  // A ledger as revision 1 left it: the spending index without is_fixed_expense.
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('a', 1, 'food', 1)");
  // Starts from a current ledger and takes it back step by step: the present index goes, the old
  // one is created and the revision is lowered to match.
  db().execute("DROP INDEX idx_expenses_spending");
  db().execute(
      "CREATE INDEX idx_expenses_date_spending ON expenses(date, id, deleted_at, categoryId, amount, "
      "is_excluded_from_budget)");
  // Without the lower revision the next open would take the file for a current one and skip the
  // steps for revision 1.
  db().setUserVersion(1);
  // Lets go of the open ledger but not of its file, so the next db() call opens the same file and
  // upgrades it.
  resetLedger();

  Database& reopened = db();
  EXPECT_EQ(reopened.userVersion(), schema::kVersion);
  const auto index = indexes(reopened);
  // The old and the new index have different names, so creating the new one does not replace the
  // old; it has to be dropped by itself.
  EXPECT_FALSE(index.contains("idx_expenses_date_spending"));
  ASSERT_TRUE(index.contains("idx_expenses_spending"));
  QStringList columns;
  // Ordered by seqno because the position of a column in an index decides which queries it can
  // serve. The fixed-expense flag is expected last, as the seventh column.
  for (const Row& c : reopened.query("SELECT name FROM pragma_index_info('idx_expenses_spending') ORDER BY seqno")) {
    columns << *c.value("name").text();
  }
  EXPECT_EQ(columns, (QStringList{"date", "id", "deleted_at", "categoryId", "amount", "is_excluded_from_budget",
                                  "is_fixed_expense"}));
  EXPECT_EQ(reopened.query("SELECT * FROM expenses").size(), 1u);
}

TEST_F(SchemaTest, ARevisionTwoLedgersRowsLeftToUploadBelongToTheAccountThatLastSynced) {
  // A ledger as revision 2 left it: no owner column, two rows to upload, one clean row.
  const struct {
    const char* name;
    const char* syncedUser;  // sync_meta's, or none
    const char* owner;       // what the rows left to upload get
  } cases[] = {{"synced before", "user-a", "user-a"}, {"never synced", nullptr, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetLedger();
    Database& old = db();
    // The file carries over from one case to the next, so the rows of the previous pass are
    // removed first.
    old.execute("DELETE FROM expenses");
    old.execute("DELETE FROM sync_meta");
    old.execute("INSERT INTO expenses (store, amount, categoryId, date, is_dirty) VALUES ('a', 1, 'food', 1, 1)");
    old.execute("INSERT INTO expenses (store, amount, categoryId, date, is_dirty) VALUES ('b', 2, 'food', 2, 0)");
    // A second synced table, to show that the owner is filled in beyond expenses. The category
    // itself comes with a new file.
    old.execute("UPDATE categories SET is_dirty = 1 WHERE id = 'food'");
    // In the case that never synced there is no sync_meta row at all, so the upgrade must also
    // cope with an empty table.
    if (c.syncedUser) old.execute("INSERT INTO sync_meta (id, sync_user_id) VALUES (1, ?)", {QString(c.syncedUser)});
    // Dropping the column also discards the owners that the previous case left in rows still in
    // the file, such as the category.
    for (const QString& table : schema::syncedTables()) old.execute("ALTER TABLE " + table + " DROP COLUMN dirty_user_id");
    old.execute("DROP TABLE sync_pending_deletes");
    old.setUserVersion(2);
    resetLedger();

    Database& reopened = db();
    EXPECT_EQ(reopened.userVersion(), schema::kVersion);
    EXPECT_TRUE(reopened.tableExists("sync_pending_deletes"));
    // An empty SqlValue is null. The comparisons below are made in C++, where null equals null,
    // unlike in SQL.
    const SqlValue owner = c.owner ? SqlValue(QString(c.owner)) : SqlValue();
    EXPECT_EQ(reopened.queryFirst("SELECT dirty_user_id FROM expenses WHERE store = 'a'")->value("dirty_user_id"), owner);
    EXPECT_EQ(reopened.queryFirst("SELECT dirty_user_id FROM categories WHERE id = 'food'")->value("dirty_user_id"),
              owner);
    // Only rows left to upload get an account. Row 'b' has is_dirty 0 and stays null even in the
    // case where sync_meta names user-a.
    EXPECT_TRUE(reopened.queryFirst("SELECT dirty_user_id FROM expenses WHERE store = 'b'")->value("dirty_user_id").isNull());
  }
}

TEST_F(SchemaTest, ARevisionThreeLedgersFixedExpensesNameTheAccountTheyBelongTo) {
  // A ledger as revision 3 left it: a fixed expense never sent, one sent to B, one left to send
  // for B, and one left to send before accounts were recorded.
  const struct {
    const char* name;
    const char* syncedUser;          // sync_meta's, or none
    // For a file last synced by A, "kept" is clean and has no account, so it takes user-a. "sent"
    // and "marked" already name user-b and keep it. "unnamed" is dirty without an account and
    // stays without an owner, although sync_meta names user-a.
    std::map<QString, QString> owners;  // what each row gets ("": none)
  } cases[] = {
      {"synced by A", "user-a", {{"kept", "user-a"}, {"sent", "user-b"}, {"marked", "user-b"}, {"unnamed", ""}}},
      {"never synced", nullptr, {{"kept", ""}, {"sent", "user-b"}, {"marked", "user-b"}, {"unnamed", ""}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetLedger();
    Database& old = db();
    old.execute("DELETE FROM fixed_expenses");
    old.execute("DELETE FROM sync_meta");
    if (c.syncedUser) old.execute("INSERT INTO sync_meta (id, sync_user_id) VALUES (1, ?)", {QString(c.syncedUser)});
    // Inserts a row whose id is also its name; only the dirty flag and the recorded account vary,
    // and the other required columns get fixed values.
    const auto add = [&](const char* id, int dirty, const SqlValue& owner) {
      old.execute("INSERT INTO fixed_expenses (id, name, amount, payment_day, created_at, is_dirty, dirty_user_id) "
                  "VALUES (?, ?, 1, 1, 0, ?, ?)",
                  {QString(id), QString(id), dirty, owner});
    };
    // The four rows cover every combination of clean or dirty with and without a recorded account.
    add("kept", 0, SqlValue());
    add("sent", 0, SqlValue(QString("user-b")));
    add("marked", 1, SqlValue(QString("user-b")));
    add("unnamed", 1, SqlValue());
    // Revision 3 already had dirty_user_id but not yet owner_user_id, so only the latter is
    // removed before the revision is set back.
    old.execute("ALTER TABLE fixed_expenses DROP COLUMN owner_user_id");
    old.setUserVersion(3);
    resetLedger();

    Database& reopened = db();
    EXPECT_EQ(reopened.userVersion(), schema::kVersion);
    // A null owner becomes an empty string, which is how the cases write "none". Comparing whole
    // maps also shows a lost or an extra row.
    std::map<QString, QString> owners;
    for (const Row& row : reopened.query("SELECT id, owner_user_id FROM fixed_expenses"))
      owners[*row.value("id").text()] = row.value("owner_user_id").text().value_or(QString());
    EXPECT_EQ(owners, c.owners);
  }
}

TEST_F(SchemaTest, ALedgerWithoutTheUploadAndUnreadableIndexesGetsThemAndKeepsItsRows) {
  // A ledger as an earlier version of this revision left it: rows to upload, one unreadable row,
  // and neither partial index.
  db().execute("INSERT INTO expenses (store, amount, categoryId, date, is_dirty) VALUES ('a', 1, 'food', 1, 1)");
  // A column of type REAL still accepts text that is no number and stores it as text. The amount
  // 'x' therefore passes NOT NULL and gives a row that cannot be read as an expense.
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('b', 'x', 'food', 2)");
  db().execute("INSERT INTO categories (id, name, emoji, sortOrder, is_dirty) VALUES ('pet', 'Pet', 'p', 9, 1)");
  db().execute("DROP INDEX idx_expenses_unreadable");
  // The revision is left at the current one on purpose. The indexes must therefore come back
  // through steps that run at every open, not through an upgrade from one revision to the next.
  for (const QString& table : schema::syncedTables()) db().execute("DROP INDEX idx_" + table + "_dirty");
  resetLedger();

  Database& reopened = db();
  EXPECT_EQ(reopened.userVersion(), schema::kVersion);
  const auto index = indexes(reopened);
  EXPECT_TRUE(index.contains("idx_expenses_unreadable"));
  for (const QString& table : schema::syncedTables()) EXPECT_TRUE(index.contains("idx_" + table + "_dirty")) << table.toStdString();
  EXPECT_EQ(reopened.query("SELECT * FROM expenses").size(), 2u);
  EXPECT_EQ(reopened.query("SELECT * FROM expenses WHERE is_dirty = 1").size(), 1u);
  EXPECT_EQ(reopened.query("SELECT * FROM categories WHERE is_dirty = 1").size(), 1u);
  // INDEXED BY makes the statement fail if that index cannot be used, and SQLite uses a partial
  // index only when the query's condition implies the index's own. This ties the shared condition
  // text to the index; only row 'b' matches.
  EXPECT_EQ(reopened.query("SELECT id FROM expenses INDEXED BY idx_expenses_unreadable WHERE deleted_at IS NULL AND " +
                           schema::unreadableExpenseCondition()).size(),
            1u);
}

TEST_F(SchemaTest, AFileFromANewerRevisionIsRefusedAndLeftAsItWas) {
  const QString path = applicationSupportPath(ExpenseDatabase::kFileName);
  // One above the current revision is the smallest number that counts as newer, so it tests the
  // boundary itself.
  writeOldFile(path, schema::kVersion + 1);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Keeps the whole content as bytes, since a comparison of tables and rows would miss a change
  // elsewhere in the file, such as in its header.
  const QByteArray before = file.readAll();
  file.close();

  test::LogCapture log;
  // Written out instead of EXPECT_THROW because the message is checked too: it must say that the
  // file is newer, not just that opening failed.
  try {
    expenseDatabase().database();
    // Reached only when no exception came; without it the test would pass although the file was
    // accepted.
    ADD_FAILURE() << "opened";
  } catch (const DatabaseException& error) {
    EXPECT_TRUE(error.message().contains("newer")) << error.message().toStdString();
  }
  EXPECT_TRUE(log.contains("[ExpenseDatabase] Init failed: "));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  // SQLite keeps its rollback journal under the file's name with "-journal" added. Its absence
  // shows that no write was left half done.
  EXPECT_FALSE(QFile::exists(path + "-journal"));
}

TEST_F(SchemaTest, DuplicateCloudIdsFailTheOpen) {
  writeOldFile(applicationSupportPath(ExpenseDatabase::kFileName));
  {
    // The inner block limits the life of this direct connection, so that it is not in use when the
    // ledger is opened below.
    auto raw = Database::open(applicationSupportPath(ExpenseDatabase::kFileName));
    raw->execute("ALTER TABLE expenses ADD COLUMN cloud_id TEXT");
    // The old file has no unique index on cloud_id yet, so two rows with the same id are accepted.
    // The open then cannot build idx_expenses_cloud_id over them and has to fail as a whole.
    raw->execute("INSERT INTO expenses (store, amount, categoryId, date, cloud_id) VALUES ('a', 1, 'food', 1, 'same')");
    raw->execute("INSERT INTO expenses (store, amount, categoryId, date, cloud_id) VALUES ('b', 1, 'food', 1, 'same')");
  }
  test::LogCapture log;
  EXPECT_THROW(expenseDatabase().database(), DatabaseException);
  EXPECT_TRUE(log.contains("[ExpenseDatabase] Init failed: "));
}

TEST_F(SchemaTest, EnsureRequiredColumnsAddsAMissingFlagColumn) {
  db().execute("ALTER TABLE fixed_expenses DROP COLUMN is_excluded_from_budget");
  // Works on the connection that is already open; the column must be back without reopening the
  // ledger.
  helper().ensureRequiredColumns();
  EXPECT_TRUE(db().tableColumns("fixed_expenses").contains("is_excluded_from_budget"));
}

// A refused ALTER (here: the name is a view) is not a missing table: the open fails into its
// log line and the file keeps none of the every-open steps.
TEST_F(SchemaTest, AnAlterRefusedForAnotherReasonFailsTheOpenAndLeavesTheFileAsItWas) {
  const QString path = applicationSupportPath(ExpenseDatabase::kFileName);
  writeOldFile(path);
  {
    auto raw = Database::open(path);
    // A view takes the table's name. The name then exists, so the step does not count as one for a
    // missing table, but SQLite refuses to add a column to a view.
    raw->execute("DROP TABLE user_stats");
    raw->execute("CREATE VIEW user_stats AS SELECT 1 AS id, 0 AS current_streak");
  }
  test::LogCapture log;
  EXPECT_THROW(expenseDatabase().database(), DatabaseException);
  EXPECT_TRUE(log.contains("[ExpenseDatabase] Init failed: "));
  // Opened directly, so that no steps run and the file shows just what the failed open left in it.
  auto raw = Database::open(path);
  // A table, a column of another table and a sync column stand for different steps. None may
  // remain, so whatever ran before the refusal must have been undone with it.
  EXPECT_FALSE(raw->tableExists("batch_receipt_queue"));
  EXPECT_FALSE(raw->tableColumns("gifticons").contains("barcode_crop_path"));
  EXPECT_FALSE(raw->tableColumns("expenses").contains("cloud_id"));
}

TEST_F(SchemaTest, EnsureRequiredColumnsReportsARefusedAlter) {
  // Only the check for required columns is under test here, so the ledger is opened intact first
  // and the view put in place afterwards.
  db().execute("DROP TABLE fixed_expenses");
  db().execute("CREATE VIEW fixed_expenses AS SELECT 1 AS id");
  EXPECT_THROW(helper().ensureRequiredColumns(), DatabaseException);
}

// Another connection may add the column after this one read the column list: the ALTER then
// finds it there, which is no failure.
TEST_F(SchemaTest, AColumnAddedMeanwhileByAnotherConnectionIsNoFailure) {
  const QString path = applicationSupportPath(ExpenseDatabase::kFileName);
  db().execute("ALTER TABLE fixed_expenses DROP COLUMN is_excluded_from_budget");
  db().execute("ALTER TABLE gifticons DROP COLUMN barcode_value");
  // Makes the first connection read both column lists while the columns are gone, before the other
  // connection adds them.
  ASSERT_FALSE(db().tableColumns("fixed_expenses").contains("is_excluded_from_budget"));
  ASSERT_FALSE(db().tableColumns("gifticons").contains("barcode_value"));
  {
    auto other = Database::open(path);
    other->execute("ALTER TABLE fixed_expenses ADD COLUMN is_excluded_from_budget INTEGER NOT NULL DEFAULT 0");
    other->execute("ALTER TABLE gifticons ADD COLUMN barcode_value TEXT");
  }
  // The two calls cover two places that add columns: this one is responsible for the flag of
  // fixed_expenses, the next one runs the steps of every open, which include the gifticon columns.
  EXPECT_NO_THROW(helper().ensureRequiredColumns());
  EXPECT_NO_THROW(schema::runEveryOpenSteps(db()));
}

TEST_F(SchemaTest, DeletingACategoryLeavesItsExpensesAlone) {
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('x', 1, 'cafe', 1)");
  // Foreign keys are not enforced and categoryId is plain text, so the delete is neither refused
  // nor passed on; the expense goes on naming a category that is not there.
  db().execute("DELETE FROM categories WHERE id = 'cafe'");
  EXPECT_EQ(db().query("SELECT * FROM expenses WHERE categoryId = 'cafe'").size(), 1u);
}

TEST_F(SchemaTest, ActiveExpensesSkipSoftDeletedRowsNewestFirst) {
  // An empty ledger gives an empty list, not an error.
  EXPECT_TRUE(expenseDatabase().getActiveExpenses().empty());
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('old', 1, 'food', 100)");
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('new', 1, 'food', 200)");
  // Has the latest date, 300, so it would come first if soft-deleted rows were not left out. Any
  // value in deleted_at marks a row as deleted, even one that is no date.
  db().execute(
      "INSERT INTO expenses (store, amount, categoryId, date, deleted_at) VALUES ('gone', 1, 'food', 300, 'x')");
  const auto active = expenseDatabase().getActiveExpenses();
  ASSERT_EQ(active.size(), 2u);
  // The newer row was inserted second with date 200, so this order can come only from sorting by
  // date or id downwards, not from the order of insertion.
  EXPECT_EQ(active[0].store, "new");
  EXPECT_EQ(active[1].store, "old");
}

}  // namespace
}  // namespace brumelo

namespace brumelo {
namespace {

TEST_F(SchemaTest, AFileThatIsNotADatabaseFailsTheOpenWithoutACrash) {
  QFile file(applicationSupportPath(ExpenseDatabase::kFileName));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The content lacks the header that a SQLite file begins with. SQLite may accept the path at
  // first and report the problem only when it reads the file, so the failure can come from a later
  // statement than the opening itself.
  file.write(QByteArray(4096, 'x'));
  file.close();
  test::LogCapture log;
  EXPECT_THROW(expenseDatabase().database(), DatabaseException);
  EXPECT_TRUE(log.contains("[ExpenseDatabase] Init failed: "));
  // Both access classes share one connection, so asking through the other one must throw as well
  // and not hand out a half-opened database.
  EXPECT_THROW(helper().database(), DatabaseException);
}

}  // namespace
}  // namespace brumelo
