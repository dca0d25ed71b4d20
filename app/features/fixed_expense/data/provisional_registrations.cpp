#include "features/fixed_expense/data/provisional_registrations.h"

#include "data/database.h"

namespace brumelo::provisional_registrations {

void note(Database& db, const QString& fixedExpenseId, int month, qint64 expenseId) {
  db.execute(QStringLiteral(
                 "INSERT OR REPLACE INTO fixed_expense_provisional_registrations (fixed_expense_id, month, "
                 "fixed_expense_updated_at, expense_id, expense_updated_at) VALUES (?, ?, "
                 "(SELECT updated_at FROM fixed_expenses WHERE id = ?), ?, "
                 "(SELECT updated_at FROM expenses WHERE id = ?))"),
             {fixedExpenseId, month, fixedExpenseId, expenseId, expenseId});
}

int takeBackReplaced(Database& db) {
  Transaction transaction(db);
  // The pull that replaces or deletes a row clears its upload mark and brings the backend's time;
  // a fixed expense the user changed here since keeps its mark, and its registration stays.
  // An expense that was sent has lost its mark, and one changed since has another time: both stay.
  // Never sent, it leaves nothing behind on the backend: it goes for good, with no delete to send.
  const int taken = db.execute(QStringLiteral(
      "DELETE FROM expenses WHERE id IN (SELECT p.expense_id FROM fixed_expense_provisional_registrations p "
      "LEFT JOIN fixed_expenses f ON f.id = p.fixed_expense_id WHERE f.id IS NULL OR f.is_dirty = 0 OR "
      "f.updated_at IS NOT p.fixed_expense_updated_at) AND is_dirty = 1 AND deleted_at IS NULL AND "
      "updated_at IS (SELECT p.expense_updated_at FROM fixed_expense_provisional_registrations p WHERE "
      "p.expense_id = expenses.id)"));
  db.execute(QStringLiteral("DELETE FROM fixed_expense_provisional_registrations"));
  transaction.commit();
  return taken;
}

void forgetAll(Database& db) { db.execute(QStringLiteral("DELETE FROM fixed_expense_provisional_registrations")); }

bool any(Database& db) {
  return db.queryFirst(QStringLiteral("SELECT 1 AS noted FROM fixed_expense_provisional_registrations LIMIT 1"))
      .has_value();
}

}  // namespace brumelo::provisional_registrations
