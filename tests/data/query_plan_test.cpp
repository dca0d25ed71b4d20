// The query plans of the ledger's hot reads, read back with EXPLAIN QUERY PLAN from the statements
// the reads really run: each goes through the index it needs (covering, where the read must not
// touch the table) and none sorts its ORDER BY in a temporary B-tree. No timing: the plan alone.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>
#include <functional>

#include "core/calendar.h"
#include "features/budget/data/category_spending_data_source.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"
#include "features/sync/data/sync_table.h"
#include "support/ledger_fixture.h"
#include "support/statement_log.h"

namespace brumelo {
namespace {

using test::StatementLog;

// The plan's detail lines; unbound parameters plan as they would bound.
QStringList planOf(sqlite3* handle, const QString& sql) {
  const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
  sqlite3_stmt* statement = nullptr;
  QStringList details;
  if (sqlite3_prepare_v2(handle, text.constData(), -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(handle) << ": " << sql.toStdString();
    return details;
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    details << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
  }
  sqlite3_finalize(statement);
  return details;
}

class QueryPlanTest : public test::LedgerTest {
 protected:
  ExpenseRepository& expenses() { return *container().read(expenseRepositoryProvider); }
};

TEST_F(QueryPlanTest, HotReadsUseTheirIndexAndNeverSortInATemporaryTree) {
  const QDateTime yearStart = calendar::localDateTime(2025, 1, 1);
  const QDateTime yearEnd = calendar::localDateTime(2025, 12, 31);
  const QDateTime monthStart = calendar::localDateTime(2025, 6, 1);
  const QDateTime monthEnd = calendar::localDateTime(2025, 6, 30);
  // Due and paid already: the registration reads the month and writes no expense.
  FixedExpense rent;
  rent.id = QStringLiteral("rent");
  rent.name = QStringLiteral("월세");
  rent.amount = 500000;
  rent.paymentDay = 25;
  ASSERT_TRUE(container().read(fixedExpenseRepositoryProvider)->save(rent).isSuccess());
  db().execute("INSERT INTO expenses (store, amount, categoryId, date, is_fixed_expense, fixed_expense_id) "
               "VALUES ('월세', 500000, 'other', ?, 1, 'rent')",
               {calendar::localDateTime(2025, 6, 25).toMSecsSinceEpoch()});
  FixedExpenseAutoRegistrationService registration{
      container().read(fixedExpenseRepositoryProvider), container().read(expenseRepositoryProvider), nullptr,
      [] { return calendar::localDateTime(2025, 6, 10, 9, 0); }, nullptr, container().read(databaseHelperProvider)};
  const struct {
    const char* read;
    std::function<void()> run;
    const char* index;
    bool covering;
    bool scans = false;  // walks the index from an end (every row, or up to the first it wants)
  } cases[] = {
      // Statistics: a year's spending rows, whole or of one category.
      {"spending rows", [&] { (void)expenses().getSpendingByDateRange(yearStart, yearEnd); }, "idx_expenses_spending",
       true},
      // One category's rows of a year are a twentieth of them: found by category and date, newest
      // first without a sort.
      {"category spending rows",
       [&] { (void)expenses().getCategorySpendingByDateRange(QStringLiteral("food"), yearStart, yearEnd); },
       "idx_expenses_category_date", false},
      {"category amounts",
       [&] { (void)expenses().getCategoryAmountsByDateRange(QStringLiteral("food"), monthStart, monthEnd); },
       "idx_expenses_category_date", false},
      // 기타's rows with those of every category that is gone: the range's rows, through the
      // spending index, each one's category looked at.
      {"기타's spending rows",
       [&] { (void)expenses().getCategorySpendingByDateRange(QStringLiteral("other"), yearStart, yearEnd); },
       "idx_expenses_spending", true},
      {"기타's amounts",
       [&] { (void)expenses().getCategoryAmountsByDateRange(QStringLiteral("other"), monthStart, monthEnd); },
       "idx_expenses_spending", true},
      // Dashboard and today's budget: the month's and today's sums.
      {"dashboard sums", [&] { (void)expenses().getTodayLivingExpenseSpent(); }, "idx_expenses_spending", true},
      // Category budgets: the month's spending per category.
      {"category budget spending",
       [&] { (void)CategorySpendingDataSource(helper()).truncatedSpendingByCategory(monthStart, monthEnd); },
       "idx_expenses_spending", true},
      // Whole records of a range: the calendar month, the expense table, the week's list and the
      // fixed-expense registration's month.
      {"records of a range", [&] { (void)expenses().getByDateRange(monthStart, monthEnd); }, "idx_expenses_date",
       false},
      // The fold of a month registered on two devices, after every pull: the month's payments of
      // fixed expenses picked out in the spending index, then only those records read by id.
      {"payments of fixed expenses of a range",
       [&] { (void)expenses().getFixedExpensePaymentsByDateRange(monthStart, monthEnd); }, "idx_expenses_spending",
       true},
      // The budget recommendation's question whether the ledger reaches before and after a month.
      {"any record of a range", [&] { (void)expenses().hasAnyInDateRange(yearStart, yearEnd); },
       "idx_expenses_spending", true},
      {"records of a day", [&] { (void)expenses().getByDate(monthStart); }, "idx_expenses_date", false},
      // The count of a month's rows that cannot be read, beside the dashboard, statistics and
      // calendar figures: only the month's rows are looked at.
      {"unreadable rows of a month", [&] { (void)expenses().countUnreadableInDateRange(monthStart, monthEnd); },
       "idx_expenses_unreadable", false},
      // The yearly chart: a year summed per month and category, newest first as the rows are read.
      {"a year's spending per month and category",
       [&] {
         (void)expenses().getBudgetSpendingByCategoryAndSpan(
             {yearStart.toMSecsSinceEpoch(), monthStart.toMSecsSinceEpoch(), yearEnd.toMSecsSinceEpoch()});
       },
       "idx_expenses_spending", true},
      // The years the yearly chart offers: the first and last dates, each read from its end of the
      // index up to the first live row.
      {"the ledger's first and last dates", [&] { (void)expenses().getExpenseDateRange(); }, "idx_expenses_spending",
       true, true},
      {"records of a category", [&] { (void)expenses().getByCategoryId(QStringLiteral("food")); },
       "idx_expenses_category_date", false},
      {"installments of a month", [&] { (void)expenses().getInstallmentsForMonth(2025, 6); }, "idx_expenses_date",
       false},
      // The month's registration of fixed expenses, once one is due: the month's linked payments.
      {"linked payments of a month", [&] { (void)registration.registerMonthlyFixedExpenses(); }, "idx_expenses_date",
       false},
      // The export and the table's read of everything, newest first.
      {"export rows", [&] { (void)expenses().getExportRows(); }, "idx_expenses_date", false, true},
      {"every record", [&] { (void)expenses().getAll(); }, "idx_expenses_date", false, true},
  };
  sqlite3* handle = db().handle();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    QStringList reads;
    {
      StatementLog log(handle);
      c.run();
      for (const QString& sql : log.statements()) {
        if (sql.contains(QLatin1String("FROM expenses"))) reads << sql;
      }
    }
    ASSERT_FALSE(reads.isEmpty());
    for (const QString& sql : reads) {
      const QString plan = planOf(handle, sql).join(QLatin1Char('\n'));
      const QString index = QLatin1String(c.index);
      const bool viaIndex = c.covering ? plan.contains(QStringLiteral("USING COVERING INDEX ") + index)
                                       : plan.contains(QStringLiteral("INDEX ") + index);
      EXPECT_TRUE(viaIndex) << sql.toStdString() << "\n" << plan.toStdString();
      if (!c.scans) {
        EXPECT_FALSE(plan.contains(QLatin1String("SCAN expenses"))) << plan.toStdString();
      }
      EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE FOR ORDER BY"))) << plan.toStdString();
      EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE FOR RIGHT PART OF ORDER BY"))) << plan.toStdString();
    }
  }
}

// The fold after each whole pull reads which months hold two payments of one fixed expense through
// the payments' own index: only the payments are read, never the whole ledger.
TEST_F(QueryPlanTest, TheFoldFindsMonthsPaidTwiceThroughThePaymentsIndex) {
  FixedExpenseAutoRegistrationService registration{
      container().read(fixedExpenseRepositoryProvider), container().read(expenseRepositoryProvider), nullptr,
      [] { return calendar::localDateTime(2025, 6, 10, 9, 0); }, nullptr, container().read(databaseHelperProvider)};
  QStringList reads;
  {
    StatementLog log(db().handle());
    (void)registration.foldDuplicateRegistrations();
    for (const QString& sql : log.statements()) {
      if (sql.contains(QLatin1String("FROM expenses WHERE fixed_expense_id IS NOT NULL"))) reads << sql;
    }
  }
  ASSERT_EQ(reads.size(), 1);
  const QString plan = planOf(db().handle(), reads.front()).join(QLatin1Char('\n'));
  EXPECT_TRUE(plan.contains(QLatin1String("USING INDEX idx_expenses_fixed_payments"))) << plan.toStdString();
  EXPECT_FALSE(plan.contains(QLatin1String("SCAN expenses"))) << plan.toStdString();
}

// The push's scan at each session start reads only the rows still to upload, in every synced table,
// those of the signed-in account among them.
TEST_F(QueryPlanTest, TheScanForRowsToUploadReadsOnlyThoseRows) {
  for (const SyncTable& table : syncTables()) {
    SCOPED_TRACE(table.localTable.toStdString());
    const QString plan = planOf(db().handle(), QStringLiteral("SELECT * FROM ") + table.localTable +
                                                   QStringLiteral(" WHERE is_dirty = 1 AND (dirty_user_id IS NULL OR "
                                                                  "dirty_user_id = ?)"))
                             .join(QLatin1Char('\n'));
    EXPECT_TRUE(plan.contains(QStringLiteral("USING INDEX idx_") + table.localTable + QStringLiteral("_dirty")))
        << plan.toStdString();
  }
}

}  // namespace
}  // namespace brumelo
