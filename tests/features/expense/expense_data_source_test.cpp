// The expense data source on a small ledger: day and month bounds, soft deletes, installment
// groups, fixed-expense links, living spending, and what reaches the push.
#include "features/expense/data/expense_data_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/error.h"
#include "features/expense/data/expense_statement_reader.h"
#include "support/ledger_fixture.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

// Times are built in the machine's local zone, the same zone whose midnights the source uses as
// day and month bounds, so the tests name no fixed UTC offset. Without a time of day the result is
// midnight.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// The hour defaults to noon here, not to midnight as in local(), so a date given without a time
// sits well inside its day. Tests of a bound spell out the hour. The result is the millisecond
// stamp kept in the date column.
qint64 at(int y, int mo, int d, int h = 12, int mi = 0, int s = 0, int ms = 0) {
  return local(y, mo, d, h, mi, s, ms).toMSecsSinceEpoch();
}

// The id, creation time, cloud id and flags stay at their defaults. A test that needs one of them
// sets it on the returned record, or changes the stored row by SQL afterwards.
Expense expenseOn(const QString& store, double amount, qint64 date, const QString& category = "food") {
  Expense e;
  e.store = store;
  e.amount = amount;
  e.date = date;
  e.categoryId = category;
  return e;
}

// The order of the read is kept, so comparing the result with a list checks the sort as well as
// the contents.
QStringList stores(const std::vector<Expense>& expenses) {
  QStringList out;
  for (const Expense& e : expenses) out << e.store;
  return out;
}

// The source asks for the time through a lambda that reads the member now, so assigning now in a
// test moves the source's today and current month without building a new source. now is declared
// before source, so it already has its value while source is constructed.
class ExpenseDataSourceTest : public test::LedgerTest {
 protected:
  QDateTime now = local(2025, 3, 15, 10, 30);
  ExpenseDataSource source{helper(), [this] { return now; }};

  qint64 add(const Expense& e) { return source.insert(e); }
  // Reads the raw row with no filter on deleted_at, so soft-deleted rows can be inspected too. The
  // result is dereferenced unchecked: the id must belong to a row that is still in the table.
  Row stored(qint64 id) { return *db().queryFirst("SELECT * FROM expenses WHERE id = ?", {id}); }

  // Each row carries the full amount given, not a share of it: three installments of 10000 add up
  // to 30000. Rows are inserted in installment order, so ids, dates and installment numbers rise
  // together.
  QString addInstallments(int count, double amount, const QString& group = "g-1") {
    for (int i = 1; i <= count; ++i) {
      // Installment i falls on the 10th of month 2 + i: the first in March 2025, the sixth in
      // August. A count above 10 would ask for month 13, which is not a valid date.
      Expense e = expenseOn("노트북", amount, at(2025, 2 + i, 10));
      e.isInstallment = true;
      e.installmentMonths = count;
      e.installmentCurrent = i;
      e.installmentGroupId = group;
      add(e);
    }
    return group;
  }
};

// The four rows lie on either side of two midnights, one of them a single millisecond before the
// day starts, so a bound that is off by one millisecond or inclusive at the wrong end changes a
// list.
TEST_F(ExpenseDataSourceTest, DayBoundsAreHalfOpenLocalMidnights) {
  add(expenseOn("last ms", 1, at(2025, 3, 14, 23, 59, 59, 999)));
  add(expenseOn("midnight", 1, at(2025, 3, 15, 0, 0)));
  add(expenseOn("evening", 1, at(2025, 3, 15, 21, 0)));
  add(expenseOn("next midnight", 1, at(2025, 3, 16, 0, 0)));
  EXPECT_EQ(stores(source.getByDate(local(2025, 3, 14, 8))), QStringList{"last ms"});
  // The clock stands at 10:30, yet the 21:00 row is included: today means the whole calendar day,
  // not the day so far.
  EXPECT_EQ(stores(source.getTodayExpenses()), (QStringList{"evening", "midnight"}));
  // The time of day of both ends is ignored.
  EXPECT_EQ(stores(source.getByDateRange(local(2025, 3, 15, 23), local(2025, 3, 15, 1))),
            (QStringList{"evening", "midnight"}));
  // The range names three whole days, the 14th to the 16th, so the midnight that opens the 16th is
  // inside it this time and all four rows are returned.
  EXPECT_EQ(stores(source.getByDateRange(local(2025, 3, 14, 23), local(2025, 3, 16, 1))).size(), 4);
}

// The existence read answers as the record read of the same range would: day bounds, a deleted
// record and an empty ledger.
TEST_F(ExpenseDataSourceTest, AnyRecordInARangeAgreesWithTheRecordsOfThatRange) {
  EXPECT_FALSE(source.hasAnyByDateRange(local(2000, 1, 1), local(2030, 1, 1)));
  add(expenseOn("last ms", 1, at(2025, 3, 14, 23, 59, 59, 999)));
  // The deleted row stays in the table on the 20th, so a check that ignored deleted_at would
  // wrongly answer true for the second range below.
  const qint64 gone = add(expenseOn("deleted", 1, at(2025, 3, 20)));
  source.remove(gone);
  const struct {
    QDateTime start;
    QDateTime end;
  } ranges[] = {
      {local(2025, 3, 14, 23), local(2025, 3, 14, 1)},  // the time of day of both ends is ignored
      {local(2025, 3, 15), local(2025, 3, 31)},         // only the deleted record
      {local(2000, 1, 1), local(2025, 3, 13, 23, 59)},  // ends the day before
      {local(2025, 3, 10), local(2025, 3, 20)},
  };
  for (const auto& range : ranges) {
    SCOPED_TRACE(range.start.toString(Qt::ISODate).toStdString());
    // The answers run true, false, false, true. The last range holds the live row of the 14th as
    // well as the deleted one on its end day.
    EXPECT_EQ(source.hasAnyByDateRange(range.start, range.end), !source.getByDateRange(range.start, range.end).empty());
  }
}

// The read of a range's payments of fixed expenses, which looks at the index rather than the
// records, finds exactly the records of that range the record reader flags so: on the range's
// first and last day, one flagged with the text '1', not a deleted one, not one just outside, not
// one flagged 0 or 2.
TEST_F(ExpenseDataSourceTest, PaymentsOfFixedExpensesAreTheRangesRecordsFlaggedSo) {
  // Inserts through the source and then overwrites the flag by SQL, because a bool field on
  // Expense could not hold values such as 2 or a text.
  const auto payment = [&](const char* store, qint64 date, const char* flag) {
    const qint64 id = add(expenseOn(store, 1, date));
    // The flag is spliced into the statement rather than bound, so each caller chooses the SQL
    // literal and with it the type: 1 is a number, '1' with its quotes is a text.
    db().execute(QStringLiteral("UPDATE expenses SET is_fixed_expense = ") + flag + " WHERE id = ?", {id});
    return id;
  };
  payment("first day", at(2025, 3, 1, 0, 0), "1");
  payment("last day", at(2025, 3, 31, 23, 59, 59, 999), "1");
  payment("flag 0", at(2025, 3, 10), "0");
  payment("flag 2", at(2025, 3, 11), "2");
  payment("flag text", at(2025, 3, 12), "'1'");
  payment("day before", at(2025, 2, 28, 23, 59, 59, 999), "1");
  payment("day after", at(2025, 4, 1, 0, 0), "1");
  source.remove(payment("deleted", at(2025, 3, 20), "1"));
  // The first range is exactly March, with times of day that must not matter. The second is wide
  // enough to take in the rows just outside March, and the third drops the rows of the 1st and the
  // 31st. They should find 3, 5 and 1 payments.
  for (const auto& [start, end] : {std::pair{local(2025, 3, 1, 9), local(2025, 3, 31, 1)},
                                   std::pair{local(2025, 2, 1), local(2025, 4, 30)},
                                   std::pair{local(2025, 3, 2), local(2025, 3, 30)}}) {
    SCOPED_TRACE(start.toString(Qt::ISODate).toStdString());
    QStringList flagged;
    for (const Expense& e : source.getByDateRange(start, end)) {
      if (e.isFixedExpense) flagged << e.store;
    }
    QStringList read = stores(source.getFixedExpensePaymentsByDateRange(start, end));
    // Both lists are sorted first, so this compares which records are found and says nothing about
    // their order.
    read.sort();
    flagged.sort();
    EXPECT_EQ(read, flagged);
  }
  // A fixed count keeps the comparison above from passing on two equally wrong lists. The three
  // are the first day, the last day and the row flagged with a text.
  EXPECT_EQ(stores(source.getFixedExpensePaymentsByDateRange(local(2025, 3, 1), local(2025, 3, 31))).size(), 3);
}

// The clock is in March, so the rows one millisecond before the 1st and at midnight of 1 April
// must both stay out.
TEST_F(ExpenseDataSourceTest, MonthBoundsCoverTheWholeMonthAndNoMore) {
  add(expenseOn("feb end", 1, at(2025, 2, 28, 23, 59, 59, 999)));
  add(expenseOn("mar first", 1, at(2025, 3, 1, 0, 0)));
  add(expenseOn("mar last", 1, at(2025, 3, 31, 23, 59, 59, 999)));
  add(expenseOn("apr first", 1, at(2025, 4, 1, 0, 0)));
  EXPECT_EQ(stores(source.getCurrentMonthExpenses()), (QStringList{"mar last", "mar first"}));

  // December is the month whose upper bound lies in the next year: the row at midnight of 1
  // January 2026 sits exactly on that bound and must be left out.
  Expense dec = expenseOn("dec", 1, at(2025, 12, 1, 0, 0));
  dec.isInstallment = true;
  Expense jan = expenseOn("jan", 1, at(2026, 1, 1, 0, 0));
  jan.isInstallment = true;
  // This one is inside December but is no installment, so it checks the filter rather than the
  // bounds.
  Expense notInstallment = expenseOn("plain dec", 1, at(2025, 12, 15));
  add(dec);
  add(jan);
  add(notInstallment);
  EXPECT_EQ(stores(source.getInstallmentsForMonth(2025, 12)), QStringList{"dec"});
}

// "a" and "b" share a stamp, so only the id can order them. "older" is inserted last and has the
// highest id, yet comes last, which shows that the date is compared before the id.
TEST_F(ExpenseDataSourceTest, OrderIsNewestFirstThenHigherIdFirst) {
  const qint64 t = at(2025, 3, 10);
  add(expenseOn("a", 1, t));
  add(expenseOn("b", 1, t));
  add(expenseOn("older", 1, t - 1));
  EXPECT_EQ(stores(source.getAll()), (QStringList{"b", "a", "older"}));
  EXPECT_EQ(stores(source.getByCategoryId("food")), (QStringList{"b", "a", "older"}));
  EXPECT_TRUE(source.getByCategoryId("cafe").empty());
}

TEST_F(ExpenseDataSourceTest, SpendingRowsAreTheRangesLiveRowsNewestFirstWithWholeAmounts) {
  const qint64 t = at(2025, 3, 10);
  add(expenseOn("a", 1500.9, t, "cafe"));
  Expense excluded = expenseOn("b", -99.5, t);
  // Exclusion from the budget does not remove a row from this read. The row comes back with its
  // flag, and the caller decides what to do with it.
  excluded.isExcludedFromBudget = true;
  add(excluded);
  add(expenseOn("before", 1, at(2025, 3, 8, 23, 59, 59, 999)));
  const qint64 gone = add(expenseOn("gone", 1, t));
  source.remove(gone);
  const qint64 huge = add(expenseOn("huge", 1, t - 1));
  // 1e30 is far beyond the largest 64-bit integer, about 9.2e18, so this row exercises the
  // conversion of an amount that cannot fit.
  db().execute("UPDATE expenses SET amount = 1e30 WHERE id = ?", {huge});

  const auto rows = source.getSpendingRowsByDateRange(local(2025, 3, 9), local(2025, 3, 10, 12));
  // Three of the five rows remain: one lies a millisecond before the 9th and one is deleted. "b"
  // leads "a" by its higher id at the same stamp, and "huge" follows one millisecond earlier.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].amount, -99);  // toward zero
  EXPECT_TRUE(rows[0].isExcludedFromBudget);
  EXPECT_EQ(rows[1].amount, 1500);
  EXPECT_EQ(rows[1].categoryId, "cafe");
  EXPECT_EQ(rows[1].date, t);
  EXPECT_EQ(rows[2].amount, std::numeric_limits<qint64>::max());  // saturates as SQLite's CAST does
  // A range whose start is after its end yields an empty list, not an error and not the swapped
  // range.
  EXPECT_TRUE(source.getSpendingRowsByDateRange(local(2025, 3, 11), local(2025, 3, 9)).empty());
  EXPECT_EQ(source.getCategorySpendingRowsByDateRange("cafe", local(2025, 3, 9), local(2025, 3, 10, 12)),
            std::vector{rows[1]});
  // The category's times and amounts alone come in the same order, the foreign one left out.
  add(expenseOn("c", 7.7, t - 5, "cafe"));
  add(expenseOn("c", -3.5, t, "cafe"));
  std::vector<ExpenseDatedAmount> expected;
  for (const ExpenseSpendingRow& row :
       source.getCategorySpendingRowsByDateRange("cafe", local(2025, 3, 9), local(2025, 3, 10, 12))) {
    expected.push_back({row.date, row.amount});
  }
  // The expected list is derived from another read, so its size is checked first. Otherwise two
  // empty lists would agree. It holds c at -3, a at 1500 and c at 7, newest first.
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(source.getCategoryAmountsByDateRange("cafe", local(2025, 3, 9), local(2025, 3, 10, 12)), expected);
  // Both cafe rows added last are named "c", so the stamp is needed to spoil just the older one.
  db().execute("UPDATE expenses SET amount = X'00' WHERE store = 'c' AND date = ?", {t - 5});
  // A row whose amount is no number is left out of the amounts.
  EXPECT_EQ(source.getCategoryAmountsByDateRange("cafe", local(2025, 3, 9), local(2025, 3, 10, 12)).size(), 2u);
}

// Reads map the columns straight off the statement, skip the parse of empty item lists and reuse
// the last time read for a repeated stamp: each row must still read exactly as its row form does.
TEST_F(ExpenseDataSourceTest, ReadsAgreeWithTheRowFormOfTheSameColumns) {
  const char* items = R"([{"name":"우유","quantity":2,"unitPrice":2500.0,"totalPrice":5000.0}])";
  // The values are kept as SqlValue and written by SQL, so that the columns can hold nulls, empty
  // texts, malformed JSON and several time notations. Neighbouring cases also repeat a creation
  // stamp, which brings the reuse of the last parsed time into play.
  const struct {
    SqlValue amount, items, memo, createdAt, updatedAt, inputSource, months;
  } cases[] = {
      {1500.5, nullptr, nullptr, "2025-03-04T09:15:02.123", "2025-03-04T09:15:02.123", "manual", nullptr},
      {1500, "", "메모", "2025-03-04T09:15:02.123", "2025-03-05 10:00:00", "scan", 3},
      {2.25, "[]", "", "2025-03-04T09:15:02.123", "2025-03-05 10:00:00", "Scan", nullptr},
      {3.0, items, nullptr, " 2025-03-04T00:15:02Z ", "2025-03-04T09:15:02+09:00", "", nullptr},
      {4.0, items, nullptr, "\u00a02025-03-04T09:15", "2025-03-04T09:15:02.5", nullptr, nullptr},
      {5.0, "not json", nullptr, "2025-02-30T00:00:00", "2025-03-04T09:15:02.123456", "manual", nullptr},
      {6.0, " []", nullptr, "2025-03-04T09:15:02,1", "2025-03-04T09:15:02.123", "manual", nullptr},
  };
  // Each case is stored one millisecond after the one before. The reads sort newest first, so they
  // return the cases in reverse: read[i] is case 6 - i, counting from 0.
  qint64 date = at(2025, 3, 1);
  for (const auto& c : cases) {
    db().execute(
        "INSERT INTO expenses (store, amount, categoryId, date, items, memo, created_at, updated_at, "
        "input_source, installment_months) VALUES ('가게', ?, 'food', ?, ?, ?, ?, ?, ?, ?)",
        {c.amount, date++, c.items, c.memo, c.createdAt, c.updatedAt, c.inputSource, c.months});
  }
  const std::vector<Expense> read = source.getAll();
  const std::vector<Row> rows =
      db().query("SELECT " + expenseColumns() + " FROM expenses WHERE deleted_at IS NULL ORDER BY date DESC, id DESC");
  ASSERT_EQ(read.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // Expense::fromMap on the queried row is the reference. Whatever it makes of an odd value, a
    // malformed item list or an impossible date, the direct read must make the same.
    EXPECT_EQ(read[i], Expense::fromMap(rows[i])) << rows[i].toDisplayText().toStdString();
  }
  // The fast paths did meet what they stand in for.
  EXPECT_EQ(read.back().createdAt, local(2025, 3, 4, 9, 15, 2, 123));
  // Index 3 is the fourth case, which holds one real item. Index 0 is the last case, whose " []"
  // has a leading space and must still come out as an empty list.
  EXPECT_EQ(read[3].items->size(), 1u);
  EXPECT_EQ(read[0].items->size(), 0u);
}

// A row of wrong kinds (stored by an older pull) fails no more than itself: the reads leave it out
// and the month's other rows stay, the listing read names it by its id so that it can be deleted,
// and the count finds exactly the rows the record reader refuses.
TEST_F(ExpenseDataSourceTest, ARowOfWrongTypesIsLeftOutListedAndCountedAlone) {
  // The untouched row is dated a day later than the one being changed. With newest first, the
  // changed row is therefore at the back whenever it is returned at all.
  const qint64 other = add(expenseOn("다른", 500, at(2025, 3, 2)));
  const qint64 id = add(expenseOn("가게", 1000, at(2025, 3, 1)));
  const QDateTime from = local(2025, 3, 1), to = local(2025, 3, 31);
  // Each change is a SET clause applied to a healthy row. '12.5' is text that spells a number and
  // stays readable, and "id = id" changes nothing, so both guard against refusing too much.
  const struct {
    const char* change;
    bool unreadable;
  } cases[] = {
      {"store = X'01'", true},
      {"amount = 'abc'", true},
      {"memo = X'01'", true},
      {"is_fixed_expense = 'yes'", true},
      {"installment_current = 2.5", true},
      {"categoryId = X'02'", true},
      {"amount = '12.5'", false},
      {"id = id", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    db().execute(QStringLiteral("UPDATE expenses SET ") + c.change + " WHERE id = ?", {id});
    const Row row = *db().queryFirst("SELECT " + expenseColumns() + " FROM expenses WHERE id = ?", {id});
    // The record reader itself is asked whether it refuses the row, so the table's expectation is
    // checked against it before the source's reads are.
    bool refused = false;
    try {
      Expense::fromMap(row);
    } catch (const AppException&) {
      refused = true;
    }
    EXPECT_EQ(refused, c.unreadable);
    const std::vector<Expense> read = source.getByDateRange(from, to);
    EXPECT_EQ(read.size(), c.unreadable ? 1u : 2u);
    EXPECT_EQ(read.back().id, c.unreadable ? other : id);
    EXPECT_EQ(source.getAll().size(), read.size());
    // In listed mode the unreadable row keeps its place and its id, is flagged isUnreadable and
    // has amount 0, so the list has two entries in every case.
    const std::vector<Expense> listed = source.getByDateRange(from, to, ExpenseDataSource::Unreadable::listed);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.back().id, id);
    EXPECT_EQ(listed.back().isUnreadable, c.unreadable);
    if (c.unreadable) {
      EXPECT_EQ(listed.back().amount, 0);
    }
    EXPECT_EQ(source.countUnreadableByDateRange(from, to), c.unreadable ? 1 : 0);
    EXPECT_EQ(source.countUnreadableByDateRange(local(2025, 4, 1), local(2025, 4, 30)), 0);
    // Deleting the row and inserting it again under the same id resets every column at once,
    // whichever one the case changed, so no case inherits damage from the one before.
    db().execute("DELETE FROM expenses WHERE id = ?", {id});
    db().execute("INSERT INTO expenses (id, store, amount, categoryId, date) VALUES (?, '가게', 1000, 'food', ?)",
                 {id, at(2025, 3, 1)});
  }
  // The unreadable row can still be deleted by its id.
  db().execute("UPDATE expenses SET amount = 'abc' WHERE id = ?", {id});
  EXPECT_EQ(source.remove(id), 1);
  // A soft-deleted row no longer counts as unreadable, although its amount is still a text.
  EXPECT_EQ(source.countUnreadableByDateRange(from, to), 0);
}

// The spending reads check the stored types off the statement: a row whose amount or budget flags
// the record reader would refuse is left out of them, and the other rows still count.
TEST_F(ExpenseDataSourceTest, SpendingReadsLeaveOutWhatTheRecordReaderRefuses) {
  const qint64 today = add(expenseOn("오늘", 1000, at(2025, 3, 15)));
  const qint64 earlier = add(expenseOn("전에", 2000, at(2025, 3, 2)));
  const struct {
    const char* change;
    bool amountLeftOut;  // the spending rows read only the amount's type
    // The living sums read the two flags as well as the amount, so a bad flag drops a row here
    // while the spending rows above still return it.
    bool sumsLeaveOut;
  } cases[] = {
      {"amount = 'abc'", true, true},
      {"amount = ''", true, true},
      {"amount = X'00'", true, true},
      {"amount = '12.5'", false, false},  // stored as the number it spells
      {"amount = 7", false, false},
      {"is_fixed_expense = 'yes'", false, true},
      {"is_fixed_expense = 0.5", false, true},
      {"is_excluded_from_budget = X'01'", false, true},
      {"is_excluded_from_budget = 1", false, false},
  };
  for (const auto& c : cases) {
    // Each change is tried on today's row and on an earlier one, because the sum for today and the
    // sum for the month must both cope with a bad row wherever it falls.
    for (const qint64 id : {today, earlier}) {
      const bool isToday = id == today;
      SCOPED_TRACE(std::string(c.change) + (isToday ? " today" : " earlier this month"));
      db().execute(QStringLiteral("UPDATE expenses SET ") + c.change + " WHERE id = ?", {id});
      const auto rows = source.getSpendingRowsByDateRange(local(2025, 3, 1), local(2025, 3, 31));
      EXPECT_EQ(rows.size(), c.amountLeftOut ? 1u : 2u);
      // This is the amount of the row left alone, and so the whole month's sum when the changed
      // row is dropped. With today's row dropped, 2000 remains for the month and 0 for today.
      const qint64 other = isToday ? 2000 : 1000;
      const qint64 month = source.getCurrentMonthLivingExpenseSpent();
      if (c.sumsLeaveOut) {
        EXPECT_EQ(month, other);
        EXPECT_EQ(source.getTodayLivingExpenseSpent(), isToday ? 0 : 1000);
      }
      db().execute("UPDATE expenses SET amount = 1000, is_fixed_expense = 0, is_excluded_from_budget = 0 WHERE id = ?",
                   {id});
      // The reset above writes 1000 to whichever row was changed, so the earlier row needs its own
      // 2000 put back.
      db().execute("UPDATE expenses SET amount = 2000 WHERE id = ?", {earlier});
    }
  }
  // Sums that leave 64 bits fail as SQLite's SUM does rather than wrap.
  db().execute("UPDATE expenses SET amount = 9.0e18");
  // Each amount fits in 64 bits, but both rows are in March and 9.0e18 twice is 1.8e19, above the
  // limit of about 9.2e18.
  EXPECT_THROW((void)source.getCurrentMonthLivingExpenseSpent(), std::exception);
}

TEST_F(ExpenseDataSourceTest, NoReadReturnsASoftDeletedExpense) {
  EXPECT_FALSE(source.getExpenseDateRange().has_value());
  const qint64 id = add(expenseOn("gone", 1, at(2025, 3, 15)));
  ASSERT_TRUE(source.getById(id));
  EXPECT_EQ(source.remove(id), 1);
  EXPECT_FALSE(source.getById(id));
  EXPECT_TRUE(source.getAll().empty());
  EXPECT_TRUE(source.getTodayExpenses().empty());
  EXPECT_TRUE(source.getByCategoryId("food").empty());
  // With its only row soft-deleted, the ledger has no date range, just as when it was empty.
  EXPECT_FALSE(source.getExpenseDateRange().has_value());
  EXPECT_FALSE(stored(id).value("deleted_at").isNull());

  add(expenseOn("min", 1, at(2024, 1, 2)));
  add(expenseOn("max", 1, at(2025, 5, 6)));
  const auto range = source.getExpenseDateRange();
  ASSERT_TRUE(range);
  // The range returns the stored moments, not the starts of their days: both ends are at noon
  // because at() defaults to it.
  EXPECT_EQ(range->minDate, local(2024, 1, 2, 12));
  EXPECT_EQ(range->maxDate, local(2025, 5, 6, 12));
}

TEST_F(ExpenseDataSourceTest, GetByIdLogsWhatItRead) {
  Expense e = expenseOn("x", 1, at(2025, 3, 15));
  e.isFixedExpense = true;
  e.fixedExpenseId = "f9";
  const qint64 id = add(e);
  // Capturing starts after the insert, so the comparison below covers just the lines of the two
  // reads.
  test::LogCapture log;
  source.getById(id);
  source.getById(999);
  const QString prefix = "[ExpenseDS] getById(" + QString::number(id) + ")";
  EXPECT_EQ(log.lines(), (QStringList{prefix + " RAW: is_fixed_expense=1, fixed_expense_id=f9",
                                      prefix + " PARSED: isFixedExpense=true, fixedExpenseId=f9",
                                      "[ExpenseDS] getById(999): not found"}));
}

// Today runs from its local midnight up to the next one, whether a synced date is whole
// milliseconds or has a fraction.
TEST_F(ExpenseDataSourceTest, TodaysSpendingIsTheRowsFromMidnightToMidnight) {
  // The bounds are held as doubles so that cases can lie half a millisecond to either side.
  // Rounding such a date would move start - 0.5 or end - 0.5 into the wrong day.
  const double start = static_cast<double>(at(2025, 3, 15, 0));
  const double end = static_cast<double>(at(2025, 3, 16, 0));
  const struct {
    double date;
    bool today;
  } cases[] = {
      {start, true},   {start - 1, false}, {start - 0.5, false}, {start + 0.5, true},
      {end - 1, true}, {end - 0.5, true},  {end, false},         {end + 0.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::number(c.date - start, 'f', 1).toStdString());
    db().execute("DELETE FROM expenses");
    // The row is written by SQL because the helpers above carry dates in whole milliseconds.
    db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('x', 100, 'food', ?)", {c.date});
    EXPECT_EQ(source.getTodayLivingExpenseSpent(), c.today ? 100 : 0);
    // Every case falls within March, so the month's sum is 100 even when today's is 0. This shows
    // that the row was stored and only its day kept it out.
    EXPECT_EQ(source.getCurrentMonthLivingExpenseSpent(), 100);
  }
}

// Halves round away from zero, row by row: 0.5, 0.5 and -1.5 become 1, 1 and -2 and sum to 0.
// Adding first would give -0.5, which rounds to -1.
TEST_F(ExpenseDataSourceTest, LivingSpendingLeavesOutFixedAndExcludedRowsAndRoundsEachRow) {
  add(expenseOn("half", 0.5, at(2025, 3, 15, 9)));
  add(expenseOn("half", 0.5, at(2025, 3, 15, 9)));
  add(expenseOn("refund", -1.5, at(2025, 3, 15, 9)));
  add(expenseOn("earlier", 1000.4, at(2025, 3, 2)));
  Expense fixed = expenseOn("rent", 500000, at(2025, 3, 1));
  fixed.isFixedExpense = true;
  add(fixed);
  // A fixed expense that is also excluded counts in neither sum: the fixed total below stays
  // 500000 instead of doubling.
  Expense fixedExcluded = fixed;
  fixedExcluded.isExcludedFromBudget = true;
  add(fixedExcluded);
  Expense excluded = expenseOn("gift", 30000, at(2025, 3, 15, 9));
  excluded.isExcludedFromBudget = true;
  add(excluded);
  add(expenseOn("last month", 777, at(2025, 2, 28)));

  EXPECT_EQ(source.getTodayLivingExpenseSpent(), 1 + 1 - 2);
  EXPECT_EQ(source.getCurrentMonthLivingExpenseSpent(), 1 + 1 - 2 + 1000);
  EXPECT_EQ(source.getCurrentMonthFixedExpenseSpent(), 500000);

  // The sums follow every write on the connection, whoever makes it, and the day.
  add(expenseOn("later", 10, at(2025, 3, 15, 11)));
  EXPECT_EQ(source.getTodayLivingExpenseSpent(), 1 + 1 - 2 + 10);
  // This write goes straight to the database, past the source, so a sum remembered from the call
  // before must still notice it.
  db().execute("UPDATE expenses SET amount = 20 WHERE store = 'later'");
  EXPECT_EQ(source.getTodayLivingExpenseSpent(), 1 + 1 - 2 + 20);
  // No row changes here, only the clock. At midnight the sum for today drops to 0, while the month
  // keeps its 1020.
  now = local(2025, 3, 16, 0, 0);
  EXPECT_EQ(source.getTodayLivingExpenseSpent(), 0);
  EXPECT_EQ(source.getCurrentMonthLivingExpenseSpent(), 1 + 1 - 2 + 20 + 1000);
  now = local(2025, 3, 15, 10, 30);

  // A synced row the record reader would refuse is left out of the sums as the reads leave it out.
  db().execute("UPDATE expenses SET amount = 'many' WHERE store = 'earlier'");
  EXPECT_NO_THROW((void)source.getCurrentMonthLivingExpenseSpent());
  EXPECT_EQ(source.getTodayLivingExpenseSpent(), 1 + 1 - 2 + 20);  // the row is not today's
}

TEST_F(ExpenseDataSourceTest, InsertStampsTimesAndGivesTheRowItsCloudIdBeforeThePush) {
  auto pushes = recordPushes();
  Expense e = expenseOn("카페", 4500, at(2025, 3, 15));
  e.createdAt = local(2000, 1, 1);  // ignored
  const qint64 id = add(e);
  const Row row = stored(id);
  EXPECT_EQ(row.value("created_at").text(), "2025-03-15T10:30:00.000");
  EXPECT_EQ(row.value("updated_at").text(), "2025-03-15T10:30:00.000");
  const QString cloudId = row.value("cloud_id").text().value_or("");
  // 36 characters is the length of a hyphenated UUID without braces.
  EXPECT_EQ(cloudId.size(), 36);
  ASSERT_EQ(pushes->upserts().size(), 1u);
  const Row pushed = pushes->upserts()[0].row;
  EXPECT_EQ(pushes->upserts()[0].backendTable, "sync_expenses");
  // The pushed row carries the cloud id that was stored, so the id must be assigned before the
  // push. The local id is not sent, and categoryId travels as category_id.
  EXPECT_EQ(pushed.value("cloud_id").text(), cloudId);
  EXPECT_EQ(pushed.value("category_id").text(), "food");
  EXPECT_EQ(pushed.value("source_device").text(), "desktop");
  EXPECT_FALSE(pushed.contains("id"));

  // Deleting it at once names the same backend row.
  source.remove(id);
  ASSERT_EQ(pushes->deletes().size(), 1u);
  EXPECT_EQ(pushes->deletes()[0].cloudId, cloudId);
}

TEST_F(ExpenseDataSourceTest, InsertAllIsOneTransactionAndPushesAfterTheCommit) {
  EXPECT_TRUE(source.insertAll({}).empty());
  auto pushes = recordPushes();
  // The returned ids follow the order of the list passed in, which the lookups by index below rely
  // on.
  const auto ids = source.insertAll({expenseOn("a", 1, at(2025, 3, 1)), expenseOn("b", 2, at(2025, 3, 2))});
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(stored(ids[1]).value("store").text(), "b");
  ASSERT_EQ(pushes->upserts().size(), 2u);
  EXPECT_EQ(pushes->upserts()[0].row.value("cloud_id"), stored(ids[0]).value("cloud_id"));

  // A row that cannot be written rolls the whole list back and pushes nothing.
  db().execute(
      "CREATE TRIGGER refuse BEFORE INSERT ON expenses WHEN NEW.store = 'boom' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const Expense broken = expenseOn("boom", 3, at(2025, 3, 3));
  // The refused row comes second, so "d" has already been inserted when the failure happens. The
  // count staying at 2 shows that it was rolled back.
  EXPECT_THROW(source.insertAll({expenseOn("d", 4, at(2025, 3, 4)), broken}), DatabaseException);
  EXPECT_EQ(source.getAll().size(), 2u);
  EXPECT_EQ(pushes->upserts().size(), 2u);
}

TEST_F(ExpenseDataSourceTest, UpdateKeepsTheStoredCreationTimeWhenTheRecordHasNone) {
  const qint64 id = add(expenseOn("a", 1, at(2025, 3, 1)));
  // Moving the clock on by a day makes the kept creation stamp distinguishable from the new update
  // stamp.
  now = now.addDays(1);
  Expense changed = expenseOn("b", 2, at(2025, 3, 1));
  changed.id = id;  // no createdAt
  EXPECT_EQ(source.update(changed), 1);
  const Row row = stored(id);
  EXPECT_EQ(row.value("store").text(), "b");
  EXPECT_EQ(row.value("created_at").text(), "2025-03-15T10:30:00.000");
  EXPECT_EQ(row.value("updated_at").text(), "2025-03-16T10:30:00.000");
  // A record without an id matches no row, so the update reports 0 instead of inserting.
  EXPECT_EQ(source.update(expenseOn("no id", 1, 1)), 0);
}

TEST_F(ExpenseDataSourceTest, UpdateOfADeletedRowChangesNothing) {
  auto pushes = recordPushes();
  const qint64 id = add(expenseOn("a", 1, at(2025, 3, 1)));
  source.remove(id);
  const Row deleted = stored(id);
  Expense changed = Expense::fromMap(deleted);
  changed.store = "b";
  EXPECT_EQ(source.update(changed), 0);
  // Whole rows are compared, so updated_at and deleted_at must be untouched along with the store.
  EXPECT_EQ(stored(id), deleted);
  EXPECT_EQ(pushes->upserts().size(), 1u);  // only the insert: a deleted row is not pushed
}

TEST_F(ExpenseDataSourceTest, DeleteOfADeletedRowChangesNothingButStillAsksForTheBackendDelete) {
  auto pushes = recordPushes();
  const qint64 id = add(expenseOn("a", 1, at(2025, 3, 1)));
  db().execute("UPDATE expenses SET cloud_id = NULL WHERE id = ?", {id});  // a row from before cloud ids
  EXPECT_EQ(source.remove(id), 1);
  // The first delete had to give the row a cloud id, since without one there is nothing to name it
  // by in the backend.
  const QString cloudId = *stored(id).value("cloud_id").text();
  EXPECT_EQ(cloudId.size(), 36);
  // No row changes the second time, yet a second backend delete goes out under the same id, so a
  // delete can be asked for again.
  EXPECT_EQ(source.remove(id), 0);
  ASSERT_EQ(pushes->deletes().size(), 2u);
  EXPECT_EQ(pushes->deletes()[1].cloudId, cloudId);
}

TEST_F(ExpenseDataSourceTest, FixedExpenseLinksAreDeletedAfterAndDetachedBefore) {
  auto linked = [&](const QString& store, qint64 date) {
    Expense e = expenseOn(store, 100, date);
    e.isFixedExpense = true;
    e.fixedExpenseId = "f1";
    return add(e);
  };
  const qint64 jan = linked("jan", at(2025, 1, 25));
  const qint64 feb = linked("feb", at(2025, 2, 25));
  const qint64 mar = linked("mar", at(2025, 3, 25));
  const qint64 apr = linked("apr", at(2025, 4, 25));
  // Clearing one cloud id makes the bulk delete assign a new one for this row, as the single
  // delete does.
  db().execute("UPDATE expenses SET cloud_id = NULL WHERE id = ?", {apr});
  auto pushes = recordPushes();

  // The bound itself is included: the March row has exactly this stamp and goes along with
  // April's, which makes 2.
  EXPECT_EQ(source.deleteByFixedExpenseIdAfterDate("f1", at(2025, 3, 25)), 2);
  EXPECT_FALSE(stored(mar).value("deleted_at").isNull());
  EXPECT_FALSE(stored(apr).value("cloud_id").isNull());
  ASSERT_EQ(pushes->deletes().size(), 2u);
  EXPECT_EQ(pushes->deletes()[1].cloudId, stored(apr).value("cloud_id").text());

  // Here the bound is left out: the February row has exactly this stamp and keeps its link, so
  // only January's is detached.
  EXPECT_EQ(source.unmarkFixedExpenseUntilDate("f1", at(2025, 2, 25)), 1);
  const Expense detached = *source.getById(jan);
  EXPECT_FALSE(detached.isFixedExpense);
  EXPECT_FALSE(detached.fixedExpenseId.has_value());
  EXPECT_TRUE(source.getById(feb)->isFixedExpense);
  EXPECT_EQ(pushes->upserts().size(), 1u);  // the detached row

  EXPECT_EQ(source.updateBudgetExclusionByFixedExpenseId("f1", true), 1);  // feb only: the rest are gone or detached
  EXPECT_TRUE(source.getById(feb)->isExcludedFromBudget);
}

TEST_F(ExpenseDataSourceTest, RowsAreReadBackForThePushOnlyWhileTheSessionIsActive) {
  auto pushes = std::make_shared<test::RecordingPushBackend>();
  // The backend is attached without an active session. The write below must succeed locally and
  // call nothing.
  pushService().setCloud(pushes);
  add(expenseOn("a", 1, at(2025, 3, 1), "cafe"));
  EXPECT_EQ(source.updateCategoryToEtc("cafe", "other"), 1);
  EXPECT_TRUE(pushes->calls.empty());
  pushService().setSessionActive(true);
  EXPECT_EQ(source.updateCategoryToEtc("other", "other"), 1);  // same category: updated_at rewritten
  // The single upsert belongs to the second write. Activating the session does not send the change
  // made before it.
  ASSERT_EQ(pushes->upserts().size(), 1u);
  EXPECT_EQ(pushes->upserts()[0].row.value("category_id").text(), "other");
}

TEST_F(ExpenseDataSourceTest, InstallmentGroupsUpdateAndDeleteTogether) {
  const QString group = addInstallments(3, 10000);
  EXPECT_EQ(stores(source.getByInstallmentGroupId(group)).size(), 3);
  db().execute("UPDATE expenses SET memo = 'keep' WHERE installment_current = 2");
  // Columns absent from the map are left alone, which the memo set on the second installment
  // verifies below.
  EXPECT_EQ(source.updateInstallmentGroup(group, Row{{"categoryId", "shopping"}, {"store", "맥북"}, {"amount", 12000}}),
            3);
  const auto rows = source.getByInstallmentGroupId(group);
  EXPECT_EQ(rows[1].memo, "keep");
  EXPECT_EQ(rows[2].store, "맥북");
  EXPECT_EQ(rows[0].amount, 12000);
  EXPECT_EQ(source.deleteInstallmentGroup(group), 3);
  EXPECT_TRUE(source.getByInstallmentGroupId(group).empty());
  EXPECT_EQ(source.deleteInstallmentGroup(group), 0);
}

TEST_F(ExpenseDataSourceTest, EarlyPayoffMovesLaterAmountsOntoTheCurrentRow) {
  const QString group = addInstallments(6, 10000);
  auto pushes = recordPushes();
  // Installments 3 to 6 are deleted and their 40000 is added to the 10000 of the second, giving 4
  // rows removed and a total of 50000.
  EXPECT_EQ(source.completeEarlyPayoff(group, 2), (EarlyPayoffResult{4, 50000}));
  const auto live = source.getByInstallmentGroupId(group);
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[1].amount, 50000);
  EXPECT_TRUE(live[1].isEarlyPayoff);
  EXPECT_FALSE(live[0].isEarlyPayoff);
  // One upsert for the row that took over the total, and one delete for each of the four removed.
  // The recorder was installed after the inserts, so those are not counted.
  EXPECT_EQ(pushes->upserts().size(), 1u);
  EXPECT_EQ(pushes->deletes().size(), 4u);
}

// A write of several statements that fails at its last row leaves every row as it was (the new
// cloud ids included) and reports nothing.
TEST_F(ExpenseDataSourceTest, MultiRowWritesThatFailMidwayChangeNothing) {
  struct Case {
    const char* name;
    const char* refusal;  // the trigger body's condition and event
    std::function<void(const QString& group)> write;
  };
  // Each trigger refuses the third and last installment, at a column the write has to touch, so
  // that work on earlier rows can already have been done when the failure comes.
  const Case cases[] = {
      {"early payoff", "BEFORE UPDATE OF deleted_at ON expenses WHEN OLD.installment_current = 3",
       [&](const QString& group) { source.completeEarlyPayoff(group, 1); }},
      {"group delete", "BEFORE UPDATE OF cloud_id ON expenses WHEN OLD.installment_current = 3",
       [&](const QString& group) { source.deleteInstallmentGroup(group); }},
      {"group update", "BEFORE UPDATE OF store ON expenses WHEN OLD.installment_current = 3",
       [&](const QString& group) {
         source.updateInstallmentGroup(group, Row{{"store", "x"}});
       }},
  };
  auto pushes = recordPushes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The group is named after the case, so rows left by earlier cases are not part of it.
    const QString group = addInstallments(3, 10000, c.name);
    // Rows without a cloud id force the deletes to assign one. The snapshot below is taken after
    // this, so an id that survived the rollback would show up as a difference.
    db().execute("UPDATE expenses SET cloud_id = NULL WHERE installment_current >= 2");
    db().execute(QString("CREATE TRIGGER refuse ") + c.refusal + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto before = db().query("SELECT * FROM expenses ORDER BY id");
    // Adding the installments has itself pushed, so the record is emptied to leave only what the
    // failing write reports.
    pushes->calls.clear();
    EXPECT_THROW(c.write(group), DatabaseException);
    EXPECT_EQ(db().query("SELECT * FROM expenses ORDER BY id"), before);
    EXPECT_TRUE(pushes->calls.empty());
    // The next case creates a trigger of the same name, which SQLite refuses while this one
    // exists.
    db().execute("DROP TRIGGER refuse");
  }
}

TEST_F(ExpenseDataSourceTest, WritesReportOnlyOnceTheirOutermostTransactionCommits) {
  const QString group = addInstallments(3, 10000);
  const qint64 single = add(expenseOn("single", 1, at(2025, 3, 1)));
  auto pushes = recordPushes();
  // The check runs inside every push call, so it catches a report sent too early even if the
  // transaction commits afterwards.
  pushes->onCall = [&] { EXPECT_FALSE(db().inTransaction()); };
  {
    // This scope ends without a commit, so the transaction rolls back when it is destroyed. The
    // writes inside return their usual counts, but the rows come back and nothing is pushed.
    Transaction import(db());
    EXPECT_EQ(source.deleteInstallmentGroup(group), 3);
    source.remove(single);
    EXPECT_TRUE(pushes->calls.empty());
  }
  EXPECT_EQ(source.getByInstallmentGroupId(group).size(), 3u);
  EXPECT_TRUE(source.getById(single));
  EXPECT_TRUE(pushes->calls.empty());
  {
    Transaction import(db());
    EXPECT_EQ(source.completeEarlyPayoff(group, 1), (EarlyPayoffResult{2, 30000}));
    source.remove(single);
    import.commit();
  }
  EXPECT_EQ(pushes->upserts().size(), 1u);
  // Two deletes come from the installments paid off early and one from the single expense, all
  // held back until the outer commit.
  EXPECT_EQ(pushes->deletes().size(), 3u);
}

TEST_F(ExpenseDataSourceTest, EarlyPayoffEdgeNumbers) {
  // The fraction shows that the total is reported in whole units: 10000.4 becomes 10000.
  const QString group = addInstallments(3, 10000.4);
  // The last installment: only marked.
  EXPECT_EQ(source.completeEarlyPayoff(group, 3), (EarlyPayoffResult{0, 10000}));
  EXPECT_TRUE(source.getByInstallmentGroupId(group)[2].isEarlyPayoff);
  // Above every installment: the first row is marked.
  EXPECT_EQ(source.completeEarlyPayoff(group, 9), (EarlyPayoffResult{0, 10000}));
  EXPECT_TRUE(source.getByInstallmentGroupId(group)[0].isEarlyPayoff);
  // An unknown group is no error: nothing is deleted and the total is 0.
  EXPECT_EQ(source.completeEarlyPayoff("none", 1), (EarlyPayoffResult{0, 0}));
}

TEST_F(ExpenseDataSourceTest, EarlyPayoffBelowEveryInstallmentNeverDeletesTheRowThatTakesOver) {
  const QString group = addInstallments(4, 10000);
  // Every installment is later than number 0, so deleting all later ones would empty the group.
  // The first row takes over instead: the other three are deleted and it ends up with 4 times
  // 10000.
  EXPECT_EQ(source.completeEarlyPayoff(group, 0), (EarlyPayoffResult{3, 40000}));
  const auto live = source.getByInstallmentGroupId(group);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].installmentCurrent, 1);
  EXPECT_EQ(live[0].amount, 40000);
}

}  // namespace
}  // namespace brumelo
