/*
 * Runs the expense repository on a real test ledger and checks what its callers see: row counts,
 * stored values and failure messages. The first two tests use a working table to cover missing
 * rows and installment groups. The last two drop the table first, so that the calls meet a
 * database error, and they separate two styles of failure: a fixed message with the error kept
 * beside it, and a save message that holds the error text itself.
 */
#include "features/expense/data/expense_repository_impl.h"

#include <gtest/gtest.h>

#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

// Gives an expense without an id, as it is before its first save; tests that need a stored row
// take the id from save or set it themselves.
Expense expense(const QString& store, double amount) {
  Expense e;
  e.store = store;
  e.amount = amount;
  e.categoryId = "food";
  e.date = QDateTime(QDate(2025, 3, 15), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch();
  return e;
}

class ExpenseRepositoryTest : public test::LedgerTest {
 protected:
  // Initialized after the base fixture is constructed, so helper() can be called here.
  ExpenseRepositoryImpl repository{std::make_shared<ExpenseDataSource>(helper(), systemClock())};

  // Every statement on expenses fails from here on.
  void breakTheTable() { db().execute("DROP TABLE expenses"); }
};

TEST_F(ExpenseRepositoryTest, ChecksOnUpdateAndDelete) {
  // An expense without an id is refused with its own message, apart from an id that matches no
  // row.
  EXPECT_EQ(repository.update(expense("a", 1)).message(), "Expense ID is required");
  Expense missing = expense("a", 1);
  missing.id = 404;
  EXPECT_EQ(repository.update(missing).message(), "Expense not found for update");
  EXPECT_EQ(repository.remove(404).message(), "Expense not found for deletion");

  const qint64 id = repository.save(expense("a", 1)).data();
  EXPECT_TRUE(repository.remove(id).isSuccess());
  EXPECT_EQ(repository.remove(id).message(), "Expense not found for deletion");
  // Carries the id of the row just removed: an update must not bring that row back.
  Expense deleted = expense("b", 2);
  deleted.id = id;
  EXPECT_EQ(repository.update(deleted).message(), "Expense not found for update");
  // A missing row is not an error: the result holds data, and that data is nullopt.
  EXPECT_EQ(repository.getById(id).data(), std::nullopt);
  // The only expense saved here has been removed, so there is no first or last date to report.
  EXPECT_EQ(repository.getExpenseDateRange().data(), std::nullopt);
}

TEST_F(ExpenseRepositoryTest, UpdateInstallmentGroupKeepsMemosWhenNoneIsGiven) {
  for (int i = 1; i <= 2; ++i) {
    Expense e = expense("할부", 1000);
    e.isInstallment = true;
    e.installmentCurrent = i;
    e.installmentGroupId = "g";
    // The two memos differ, so a group update that copied one row's memo to the other would show.
    e.memo = QString("memo %1").arg(i);
    ASSERT_TRUE(repository.save(e).isSuccess());
  }
  // The result is the number of rows changed, here both installments.
  EXPECT_EQ(repository.updateInstallmentGroup("g", 3000, "shopping", "새 이름", std::nullopt).data(), 2);
  const auto rows = repository.getByInstallmentGroupId("g").data();
  EXPECT_EQ(rows[0].memo, "memo 1");
  EXPECT_EQ(rows[1].memo, "memo 2");
  EXPECT_EQ(rows[1].amount, 3000);
  EXPECT_EQ(rows[1].categoryId, "shopping");
  // A memo that is given, unlike nullopt, replaces the rows' own memos.
  ASSERT_TRUE(repository.updateInstallmentGroup("g", 3000, "shopping", "새 이름", QString("같은 메모")).isSuccess());
  EXPECT_EQ(repository.getByInstallmentGroupId("g").data()[0].memo, "같은 메모");

  // Without an amount the amounts stay; the row of an early payoff never takes a monthly amount.
  ASSERT_TRUE(repository.completeEarlyPayoff(1, "g").isSuccess());
  // Paying off at installment 1 leaves one row worth 3000 + 3000 = 6000, so the update now changes
  // 1 row instead of 2.
  EXPECT_EQ(repository.updateInstallmentGroup("g", std::nullopt, "food", "다른 이름", std::nullopt).data(), 1);
  EXPECT_EQ(repository.getByInstallmentGroupId("g").data()[0].amount, 6000);
  // The call succeeds although its amount of 100 is not taken; the row keeps 6000.
  ASSERT_TRUE(repository.updateInstallmentGroup("g", 100, "food", "다른 이름", std::nullopt).isSuccess());
  const auto paidOff = repository.getByInstallmentGroupId("g").data();
  EXPECT_EQ(paidOff[0].amount, 6000);
  EXPECT_EQ(paidOff[0].store, "다른 이름");
}

TEST_F(ExpenseRepositoryTest, DatabaseErrorsBecomeTheirFixedMessages) {
  breakTheTable();
  // The value does not matter, since the queries fail on the dropped table whatever the date.
  const QDateTime t = QDateTime::currentDateTime();
  // The calls all run while this list is built, before the first expectation; each one must be a
  // failure for failureValue to have something to give.
  const std::vector<std::pair<QString, Failure>> failures = {
      {"Failed to fetch expense list", repository.getAll().failureValue()},
      {"Failed to fetch expense", repository.getById(1).failureValue()},
      {"Failed to fetch expenses by date", repository.getByDate(t).failureValue()},
      {"Failed to fetch expenses by date range", repository.getByDateRange(t, t).failureValue()},
      {"Failed to fetch expenses by category", repository.getByCategoryId("x").failureValue()},
      {"Failed to fetch installment group", repository.getByInstallmentGroupId("g").failureValue()},
      {"Failed to fetch monthly installments", repository.getInstallmentsForMonth(2025, 1).failureValue()},
      {"Failed to fetch fixed expense total", repository.getCurrentMonthFixedExpenseSpent().failureValue()},
      {"Failed to fetch monthly living expenses", repository.getCurrentMonthLivingExpenseSpent().failureValue()},
      {"Failed to fetch today's living expenses", repository.getTodayLivingExpenseSpent().failureValue()},
      {"Failed to fetch date range", repository.getExpenseDateRange().failureValue()},
      {"Failed to update budget exclusion status",
       repository.updateBudgetExclusionByFixedExpenseId("f", true).failureValue()},
      {"Failed to delete future expenses", repository.deleteByFixedExpenseIdAfterDate("f", 0).failureValue()},
      {"Failed to unmark fixed expense flag", repository.unmarkFixedExpenseUntilDate("f", 0).failureValue()},
      {"Failed to delete installment group", repository.deleteInstallmentGroup("g").failureValue()},
      {"Failed to update installment group",
       repository.updateInstallmentGroup("g", 1, "c", "s", std::nullopt).failureValue()},
      {"Failed to process early payoff", repository.completeEarlyPayoff(1, "g").failureValue()},
      {"Failed to update category", repository.updateCategoryToEtc("a", "other").failureValue()},
      {"Failed to delete expense", repository.remove(1).failureValue()},
  };
  for (const auto& [message, failure] : failures) {
    EXPECT_EQ(failure.message, message);
    // The message is fixed, so the cause has to travel in the error field.
    EXPECT_TRUE(failure.error) << message.toStdString();
  }
  Expense withId = expense("a", 1);
  // Without an id the update would stop at the id check and never reach the broken table.
  withId.id = 1;
  EXPECT_EQ(repository.update(withId).message(), "Failed to update expense");
}

TEST_F(ExpenseRepositoryTest, SaveFailuresCarryThePrefixAndTheErrorText) {
  breakTheTable();
  const auto one = repository.save(expense("a", 1));
  ASSERT_TRUE(one.isFailure());
  // The database's own words follow the prefix, and the error field stays empty, the reverse of
  // the fixed messages above.
  EXPECT_EQ(one.message(), "Failed to save expense: no such table: expenses");
  EXPECT_FALSE(one.error());
  const auto many = repository.saveAll({expense("a", 1)});
  // Only the prefix is compared; the error text after it is left open.
  EXPECT_TRUE(many.message().startsWith("Failed to save expenses in batch: "));
  EXPECT_FALSE(many.error());
}

}  // namespace
}  // namespace brumelo
