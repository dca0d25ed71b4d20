#pragma once
// The schema of expense_database.db: the create step of a new file, and the steps that run on
// every open to bring a file written by an older version up to date.
#include <QString>
#include <QStringList>

namespace brumelo {

class Database;

namespace schema {

// The ledger's schema revision, kept in the file's user_version. Each revision above 1 is a
// numbered step run once on a file written at an older one; a new file gets the latest schema
// directly. Revision 2: the spending reads' covering index also holds is_fixed_expense. Revision
// 3: each row left to upload names the account it was written for (dirty_user_id), and deletes of
// rows that leave no local row wait in sync_pending_deletes until the backend has taken them.
// Revision 4: each fixed expense names the account whose cloud holds it (fixedExpenseAccountColumn).
constexpr int kVersion = 4;

// The condition, in SQL, of an expense row that the record reader refuses: a column holds a value
// of another kind than the reader accepts (stored by an older pull). The reads leave such rows out;
// a partial index of the live ones keeps counting them cheap, and a count must use this very text.
const QString& unreadableExpenseCondition();

// The eleven tables that are synced with the backend, in the order the sync step visits them.
const QStringList& syncedTables();
// The synced tables whose rows get a generated cloud id (the others use their local id).
const QStringList& cloudIdTables();

// The ledger's own column of the fixed expenses that names the account whose cloud holds the row:
// the account a pull brought it for, or the one a write of its session marked it to go to. NULL
// where no account took it yet (written before any session), which goes with whoever finds it.
// The month's registration writes only the fixed expenses of its own account (and those of none).
// It is never sent.
const QString& fixedExpenseAccountColumn();

// The ledger's own column of the synced tables that holds the backend's version (sync_version) of
// the copy the row last took from a pull: the copy a change made here since was made on. NULL where
// the row never took a copy (written here, or stored before the column existed). It is never sent.
const QString& pulledVersionColumn();

// The change time (`updated_at`, '' where the row has none) of the last copy of a synced row put on
// its way to the backend whose upload is not known to have failed: the backend may hold that copy
// even where no answer said so. Written before the request goes, so a process that ends with the
// request on its way leaves it too. It is never sent.
const QString& sentCopyColumn();
// Beside it, the highest `sync_version` the backend was known to have handed out when that copy was
// sent (NULL where none was known): a change of the backend's row at or below it was made before
// the copy went. It is never sent.
const QString& sentAfterVersionColumn();

// Creates every table of a new file, the notification-settings row and the default categories
// of `languageCode`. Runs inside the open's transaction.
void runCreateStep(Database& db, const QString& languageCode);

// New tables, column migrations, the sync schema and their indexes; each only when missing. One
// transaction: a step that fails leaves the file as it was and reaches the caller.
void runEveryOpenSteps(Database& db);

// Brings a file written at revision `from` to kVersion, inside the open's transaction: the
// every-open steps first (the revisions may index their columns), then each numbered revision.
void runRevisions(Database& db, int from);

// ALTER TABLE ... ADD COLUMN when PRAGMA table_info lacks the column. Every error but "duplicate
// column name" (the column is there after all) reaches the caller.
void addColumn(Database& db, const QString& table, const QString& column, const QString& declaration);

// The same, skipped when the file has no table or view of that name.
void addColumnWhereTableExists(Database& db, const QString& table, const QString& column, const QString& declaration);

}  // namespace schema
}  // namespace brumelo
