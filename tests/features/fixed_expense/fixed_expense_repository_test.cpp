/*
 * Checks how fixed expenses are listed, totalled, written and pushed for sync, using the
 * repository on top of its data source and the fixture's database. Writes go through the
 * repository, and their effect is read back three ways: through the repository, as raw rows, and
 * as recorded pushes. Clocks are passed in so that stored times can be compared exactly. Values
 * that a sync might leave but the repository would not write are put in with plain SQL. Recording
 * has to start before the writes to be counted, and a test that drops the table does so last.
 */
#include "features/fixed_expense/data/fixed_expense_repository_impl.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/error.h"
#include "data/database.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

// The id also serves as the name. Records start active and counted in the budget. Rows share the
// creation time 1000 unless one is given, so a test that checks the order of getAll must pass
// distinct times.
FixedExpense fixedRow(const QString& id, qint64 amount, int day, qint64 createdAt = 1000) {
  FixedExpense f;
  f.id = id;
  f.name = id;
  f.amount = amount;
  f.paymentDay = day;
  f.createdAt = createdAt;
  return f;
}

// A fixed local time, so a deletion is stored as exactly "2026-03-10T09:30:00.000".
QDateTime deletionTime() { return QDateTime(QDate(2026, 3, 10), QTime(9, 30), Qt::LocalTime); }

class FixedExpenseRepositoryTest : public test::LedgerTest {
 protected:
  // Uses helper() from the base class, which is constructed before this member.
  FixedExpenseRepositoryImpl repository{
      std::make_shared<FixedExpenseDataSource>(helper(), [] { return deletionTime(); })};

  // Keeps the order of the result, so comparing with a list checks the sorting as well as the
  // contents.
  std::vector<QString> ids(const Result<std::vector<FixedExpense>>& result) {
    std::vector<QString> out;
    for (const FixedExpense& f : result.data()) out.push_back(f.id);
    return out;
  }
  // Reads the row without filtering on deleted_at, so a removed record can still be inspected. The
  // row must exist, because the result is dereferenced unchecked.
  Row stored(const QString& id) { return *db().queryFirst("SELECT * FROM fixed_expenses WHERE id = ?", {id}); }
};

TEST_F(FixedExpenseRepositoryTest, ListsAndTotalsCountOnlyWhatTheyShould) {
  // With no rows the totals are 0 and not a failure.
  EXPECT_EQ(repository.getTotalActiveAmount().data(), 0);
  EXPECT_EQ(repository.getTotalAllActiveAmount().data(), 0);

  FixedExpense paused = fixedRow("paused", 1000, 1, 4000);
  paused.isActive = false;
  FixedExpense excluded = fixedRow("excluded", 300, 5, 3000);
  excluded.isExcludedFromBudget = true;
  for (const FixedExpense& f :
       {fixedRow("rent", 50000, 25, 1000), fixedRow("phone", 7000, 3, 2000), paused, excluded}) {
    ASSERT_TRUE(repository.save(f).isSuccess());
  }
  // Created last, so it would head the full list if removed records were not left out.
  ASSERT_TRUE(repository.save(fixedRow("gone", 9, 2, 5000)).isSuccess());
  ASSERT_TRUE(repository.remove("gone").isSuccess());

  // The full list runs from the newest creation time, 4000 down to 1000, and includes paused
  // records. The active list runs by payment day: 3, 5, 25.
  EXPECT_EQ(ids(repository.getAll()), (std::vector<QString>{"paused", "excluded", "phone", "rent"}));
  EXPECT_EQ(ids(repository.getActiveOnly()), (std::vector<QString>{"phone", "excluded", "rent"}));
  // 50000 + 7000 gives 57000, without the excluded record. The second total adds its 300 for
  // 57300. The paused 1000 and the removed 9 count in neither.
  EXPECT_EQ(repository.getTotalActiveAmount().data(), 57000);
  EXPECT_EQ(repository.getTotalAllActiveAmount().data(), 57300);
  EXPECT_EQ(repository.getById("rent").data(), fixedRow("rent", 50000, 25, 1000));
  EXPECT_EQ(repository.getById("gone").data(), std::nullopt);
}

TEST_F(FixedExpenseRepositoryTest, WritesFailWithTheirMessages) {
  ASSERT_TRUE(repository.save(fixedRow("rent", 50000, 25)).isSuccess());
  // Saving only inserts: a second record with the same id is refused and does not overwrite the
  // first. This failure has its cause in the message and leaves error() empty.
  const auto duplicate = repository.save(fixedRow("rent", 1, 1));
  EXPECT_TRUE(duplicate.message().startsWith("Failed to save fixed expense: "));
  EXPECT_FALSE(duplicate.error());

  EXPECT_EQ(repository.update(fixedRow("nobody", 1, 1)).message(), "Fixed expense not found for update");
  EXPECT_TRUE(repository.remove("rent").isSuccess());
  // Removing marks the row and keeps it, with deleted_at and updated_at set to the same time. A
  // second removal then finds no live row and fails.
  const QString deletedAt = stored("rent").value("deleted_at").text().value_or("");
  EXPECT_EQ(deletedAt, "2026-03-10T09:30:00.000");
  EXPECT_EQ(stored("rent").value("updated_at").text(), deletedAt);
  EXPECT_EQ(repository.remove("rent").message(), "Fixed expense not found for deletion");

  // Without the table each later statement fails, which brings out the message of each method.
  db().execute("DROP TABLE fixed_expenses");
  EXPECT_EQ(repository.getAll().message(), "Failed to fetch fixed expense list");
  EXPECT_EQ(repository.getActiveOnly().message(), "Failed to fetch active fixed expenses");
  EXPECT_EQ(repository.getById("rent").message(), "Failed to fetch fixed expense");
  EXPECT_EQ(repository.update(fixedRow("rent", 1, 1)).message(), "Failed to update fixed expense");
  // Unlike the duplicate save above, a failed update keeps its message short and hands over the
  // cause in error().
  EXPECT_TRUE(repository.update(fixedRow("rent", 1, 1)).error());
  EXPECT_EQ(repository.remove("rent").message(), "Failed to delete fixed expense");
  EXPECT_EQ(repository.getTotalActiveAmount().message(), "Failed to calculate fixed expense total");
}

TEST_F(FixedExpenseRepositoryTest, RefusesPaymentDaysOutsideTheMonthAndTotalsBeyond64Bits) {
  // The save names the broken range in its message, while the update below gives only its general
  // text.
  EXPECT_EQ(repository.save(fixedRow("zero", 1, 0)).message(),
            "Failed to save fixed expense: Payment day must be between 1 and 31");
  EXPECT_TRUE(repository.save(fixedRow("late", 1, 32)).isFailure());
  ASSERT_TRUE(repository.save(fixedRow("rent", 1, 31)).isSuccess());
  EXPECT_EQ(repository.update(fixedRow("rent", 1, 40)).message(), "Failed to update fixed expense");
  // The refused update left the day at 31, and the refused saves left no rows, so "rent" is the
  // only record.
  EXPECT_EQ(repository.getById("rent").data()->paymentDay, 31);
  EXPECT_EQ(repository.getAll().data().size(), 1u);

  const qint64 max = std::numeric_limits<qint64>::max();
  ASSERT_TRUE(repository.update(fixedRow("rent", max, 31)).isSuccess());
  // The largest 64-bit amount still adds up on its own. One more unit from "more" goes past the
  // limit, and the totals then fail instead of returning a wrapped or rounded number.
  EXPECT_EQ(repository.getTotalActiveAmount().data(), max);
  ASSERT_TRUE(repository.save(fixedRow("more", 1, 1)).isSuccess());
  EXPECT_EQ(repository.getTotalActiveAmount().message(), "Failed to calculate fixed expense total");
  EXPECT_EQ(repository.getTotalAllActiveAmount().message(), "Failed to calculate fixed expense total");

  // An amount the sync wrote as a number too large for an integer cannot be read as a record.
  db().execute("UPDATE fixed_expenses SET amount = 1e30 WHERE id = 'more'");
  // One unreadable row fails the whole list, although "rent" itself can still be read.
  EXPECT_EQ(repository.getAll().message(), "Failed to fetch fixed expense list");
}

TEST_F(FixedExpenseRepositoryTest, PushesOnlyWritesThatChangeARow) {
  auto pushes = recordPushes();
  ASSERT_TRUE(repository.save(fixedRow("rent", 50000, 25)).isSuccess());
  ASSERT_EQ(pushes->upserts().size(), 1u);
  EXPECT_EQ(pushes->upserts()[0].backendTable, "sync_fixed_expenses");
  EXPECT_EQ(pushes->upserts()[0].row.value("cloud_id").text(), "rent");

  // Writing equal values succeeds but pushes nothing, and neither does the update of an unknown
  // id, so the count stays at 1.
  EXPECT_TRUE(repository.update(fixedRow("rent", 50000, 25)).isSuccess());  // the same values
  EXPECT_EQ(repository.update(fixedRow("nobody", 1, 1)).message(), "Fixed expense not found for update");
  EXPECT_EQ(pushes->upserts().size(), 1u);

  // addSkippedMonth returns a changed copy. March 2026 becomes 202603 and is stored as the JSON
  // text "[202603]".
  FixedExpense skipped = fixedRow("rent", 50000, 25).addSkippedMonth(2026, 3);
  ASSERT_TRUE(repository.update(skipped).isSuccess());
  ASSERT_EQ(pushes->upserts().size(), 2u);
  EXPECT_EQ(pushes->upserts()[1].row.value("skipped_months").text(), "[202603]");
  EXPECT_EQ(stored("rent").value("skipped_months").text(), "[202603]");
  // Adding a month that is already there leaves the list as it was, so this is again a write
  // without a change.
  ASSERT_TRUE(repository.update(skipped.addSkippedMonth(2026, 3)).isSuccess());
  EXPECT_EQ(pushes->upserts().size(), 2u);

  ASSERT_TRUE(repository.remove("rent").isSuccess());
  EXPECT_TRUE(repository.remove("rent").isFailure());
  ASSERT_EQ(pushes->deletes().size(), 1u);
  EXPECT_EQ(pushes->deletes()[0].cloudId, "rent");

  // A write rolled back with the caller's transaction reaches nobody.
  {
    // The transaction ends its scope without a commit and is rolled back. The save inside still
    // reports success, so its push has to wait for the outer commit; otherwise the count would be
    // 3.
    Transaction transaction(db());
    ASSERT_TRUE(repository.save(fixedRow("phone", 7000, 3)).isSuccess());
  }
  EXPECT_EQ(pushes->upserts().size(), 2u);
  EXPECT_EQ(repository.getById("phone").data(), std::nullopt);
}

// An insert and each edit carry the time they were made, by the ledger's clock, here and in what
// goes up, so that a pull weighs them against the other device's changes; a write that changes
// nothing keeps the time of the last change.
TEST_F(FixedExpenseRepositoryTest, EachWriteCarriesTheTimeItWasMade) {
  QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(9, 10), Qt::LocalTime);
  // The clock captures `now` by reference, so moving it forward affects the next write without
  // building a new repository.
  FixedExpenseRepositoryImpl clocked{std::make_shared<FixedExpenseDataSource>(helper(), [&] { return now; })};
  auto pushes = recordPushes();
  ASSERT_TRUE(clocked.save(fixedRow("rent", 50000, 25)).isSuccess());
  EXPECT_EQ(stored("rent").value("updated_at").text(), "2026-03-04T09:10:00.000");

  now = now.addSecs(600);
  // The clock already says 09:20, but the values are equal, so the row keeps 09:10. The skipped
  // month is a real change and takes the new time.
  ASSERT_TRUE(clocked.update(fixedRow("rent", 50000, 25)).isSuccess());
  EXPECT_EQ(stored("rent").value("updated_at").text(), "2026-03-04T09:10:00.000");
  ASSERT_TRUE(clocked.update(fixedRow("rent", 50000, 25).addSkippedMonth(2026, 3)).isSuccess());
  EXPECT_EQ(stored("rent").value("updated_at").text(), "2026-03-04T09:20:00.000");

  // Three writes give two pushes, each with the time of its own change.
  ASSERT_EQ(pushes->upserts().size(), 2u);
  EXPECT_EQ(pushes->upserts()[0].row.value("updated_at").text(), "2026-03-04T09:10:00.000");
  EXPECT_EQ(pushes->upserts()[1].row.value("updated_at").text(), "2026-03-04T09:20:00.000");
}

// The month's total reads a cut-down form of the active list: the same rows in the same order,
// the same values, and the same refusal of a row whatever column is malformed.
TEST_F(FixedExpenseRepositoryTest, BudgetLinesAgreeWithTheActiveList) {
  // Builds the expected lines from the full records, so the two queries are held against each
  // other and not against values written out here.
  const auto asLines = [](const Result<std::vector<FixedExpense>>& active) {
    std::vector<FixedExpenseBudgetLine> lines;
    for (const FixedExpense& f : active.data()) lines.push_back(FixedExpenseBudgetLine::of(f));
    return lines;
  };
  FixedExpense excluded = fixedRow("excluded", 300, 5).addSkippedMonth(2026, 4);
  excluded.isExcludedFromBudget = true;
  FixedExpense paused = fixedRow("paused", 1000, 1);
  paused.isActive = false;
  for (const FixedExpense& f :
       {fixedRow("rent", 50000, 25).addSkippedMonth(2026, 3), fixedRow("phone", 7000, 3), excluded, paused}) {
    ASSERT_TRUE(repository.save(f).isSuccess());
  }
  const struct {
    const char* stored;  // a change to the rows as a sync might leave them
    // Whether both reads should accept the table after the change. The first case changes nothing
    // and serves as the baseline.
    bool readable;
  } cases[] = {
      {"UPDATE fixed_expenses SET name = name", true},
      {"UPDATE fixed_expenses SET skipped_months = '[202603, 2.5, \"x\"]' WHERE id = 'phone'", true},
      {"UPDATE fixed_expenses SET skipped_months = 'not json' WHERE id = 'rent'", true},
      {"UPDATE fixed_expenses SET skipped_months = x'5b315d' WHERE id = 'rent'", true},
      {"UPDATE fixed_expenses SET is_excluded_from_budget = 1.5 WHERE id = 'phone'", true},
      {"UPDATE fixed_expenses SET is_excluded_from_budget = 2 WHERE id = 'excluded'", true},
      {"UPDATE fixed_expenses SET category_id = x'07' WHERE id = 'phone'", false},
      {"UPDATE fixed_expenses SET last_registered_month = 'soon' WHERE id = 'rent'", false},
      {"UPDATE fixed_expenses SET created_at = 'then' WHERE id = 'rent'", false},
      {"UPDATE fixed_expenses SET amount = 1e30 WHERE id = 'phone'", false},
      {"UPDATE fixed_expenses SET name = x'00' WHERE id = 'rent'", false},
      {"UPDATE fixed_expenses SET payment_day = 'first' WHERE id = 'excluded'", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Opened before the change, so that the rollback returns the rows to their first state and one
    // malformed value cannot affect the next case.
    Transaction transaction(db());  // rolled back after each case
    db().execute(QString::fromUtf8(c.stored));
    const auto active = repository.getActiveOnly();
    const auto lines = repository.getActiveBudgetLines();
    ASSERT_EQ(active.isSuccess(), c.readable);
    ASSERT_EQ(lines.isSuccess(), c.readable);
    if (c.readable) {
      EXPECT_EQ(lines.data(), asLines(active));
      // The lines are rent, phone and excluded, with the paused record left out. The count also
      // keeps two empty lists from passing as equal.
      EXPECT_EQ(lines.data().size(), 3u);
    } else {
      EXPECT_EQ(lines.message(), active.message());
      // A refused row must give the same message and the same cause from both reads, so callers
      // can treat them alike.
      EXPECT_EQ(errorText(lines.error()), errorText(active.error()));
    }
  }
  // Done after the loop, outside its transactions, because the other cases need the table.
  db().execute("DROP TABLE fixed_expenses");
  EXPECT_EQ(repository.getActiveBudgetLines().message(), "Failed to fetch active fixed expenses");
}

}  // namespace
}  // namespace brumelo
