#pragma once
// A month's registration of fixed expenses made while nobody mirrors the ledger (the PC session
// lapsed, was never paired, or its first pull has not yet run) is written from this ledger's copy
// of the fixed expenses, which the session's first pull may find out of date: the phone deleted,
// paused or changed a fixed expense, or registered the month itself. Such a registration is
// provisional: what it wrote is noted with the write, and after the first pull that compared both
// tables, the expense of each fixed expense the pull replaced is taken back, when nobody changed it
// since and it was never sent, before anything of it goes up.
#include <QString>

namespace brumelo {

class Database;

namespace provisional_registrations {

// Inside the registration's transaction, after the expense `expenseId` and the stamp of the month
// `month` were written for `fixedExpenseId`: notes both as the ledger holds them now.
void note(Database& db, const QString& fixedExpenseId, int month, qint64 expenseId);
// After a pull brought both tables down: takes back the noted expenses whose fixed expense the pull
// replaced or deleted (its upload mark cleared, or another change time), each only while it is
// live, still marked to send and as it was written; then forgets every note. Answers how many
// expenses were taken back. One transaction.
int takeBackReplaced(Database& db);
// Forgets every note: what the registration wrote goes up as written.
void forgetAll(Database& db);
// Whether any registration is noted.
bool any(Database& db);

}  // namespace provisional_registrations
}  // namespace brumelo
