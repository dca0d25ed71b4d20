#include "features/budget/data/category_spending_data_source.h"

#include "core/error.h"
#include "core/saturating_add.h"
#include "data/database.h"
#include "data/database_helper.h"
#include "data/shown_categories.h"

namespace brumelo {

CategorySpendingDataSource::CategorySpendingDataSource(DatabaseHelper& helper) : helper_(helper) {}

QHash<QString, qint64> CategorySpendingDataSource::truncatedSpendingByCategory(const QDateTime& start,
                                                                               const QDateTime& end) {
  // CAST cuts a real toward zero, as the record's reader would; a flag counts only when it is 1.
  // An amount that is no number is NULL, text or a blob, and every text or blob sorts at or
  // above '' where every number sorts below it: such a row is left out of the sums, as the record
  // reads leave it out, with one comparison per row instead of a typeof().
  // A category that is gone spends as 기타, where its expenses are shown.
  QHash<QString, qint64> spent;
  Database& db = helper_.database();
  const ShownCategories shown = ShownCategories::read(db);
  db.forEachStatementRow(
      QStringLiteral("SELECT categoryId, SUM(CAST(amount AS INTEGER)) FROM expenses "
                     "WHERE date >= ? AND date < ? AND deleted_at IS NULL AND is_excluded_from_budget IS NOT 1 "
                     "AND amount < '' GROUP BY categoryId"),
      {start.toMSecsSinceEpoch(), end.toMSecsSinceEpoch()}, [&](const StatementRun& run) {
        // Folded sums overflow as the ledger's own SUM does: an error, never a wrong figure.
        addAsLedgerSum(spent[shown.idOf(run.value(0).text().value_or(QString()))], run.value(1).integer().value_or(0));
      });
  return spent;
}

}  // namespace brumelo
