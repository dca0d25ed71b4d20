/*
 * Checks the daily budget calculation from stored budget and fixed expenses to limit, savings,
 * message and recovery guide. The amounts spent this month and today are passed in by the caller,
 * while the fixed figures are read from the database. Tests move now to choose the day, fill the
 * tables and call calculate(). Further tests cover rounding, log lines, month edges, failures that
 * must not turn into a total of 0, and reading inside a caller's transaction.
 */
#include "features/budget/domain/daily_budget_service.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "features/budget/budget_ledger_test.h"
#include "features/budget/domain/encouragement_messages.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

class DailyBudgetServiceTest : public test::BudgetLedgerTest {
 protected:
  // Members are initialised in the order they are declared, so this repository has to stand before
  // the two services that receive it.
  std::shared_ptr<ExpenseRepository> clockedExpenses =
      std::make_shared<ExpenseRepositoryImpl>(std::make_shared<ExpenseDataSource>(helper(), clock));
  std::shared_ptr<FixedExpenseService> fixedExpenses = std::make_shared<FixedExpenseService>(
      container().read(fixedExpenseRepositoryProvider), clockedExpenses, nullptr, clock);
  DailyBudgetService service{budgets, fixedExpenses, clockedExpenses, clock};

  // ASSERT_TRUE leaves only this helper when the save fails; the calling test goes on and fails at
  // its next expectation.
  void setBudget(qint64 amount) {
    ASSERT_TRUE(budgets->save({std::nullopt, amount, 0, 0, std::nullopt, std::nullopt}).isSuccess());
  }
  FixedExpense addFixed(qint64 amount) {
    return fixedExpenses
        ->addFixedExpense({.name = "rent", .amount = amount, .paymentDay = 5, .isExcludedFromBudget = false})
        .data();
  }
  // Returns a default entity on failure, so a test reports the failed call and carries on without
  // touching data() of a failed result.
  DailyBudgetEntity calculate(qint64 monthSpent, qint64 todaySpent) {
    const auto result = service.calculateTodayBudget(monthSpent, todaySpent);
    EXPECT_TRUE(result.isSuccess()) << result.toString().toStdString();
    return result.isSuccess() ? result.data() : DailyBudgetEntity{};
  }
};

TEST_F(DailyBudgetServiceTest, WorkedCases) {
  const struct {
    QDateTime now;
    qint64 budget, fixed, bookedFixed, monthSpent, todaySpent;
    // The date is left empty here and filled in from now inside the loop.
    DailyBudgetEntity expected;
    QString message;
    std::optional<RecoveryGuide> guide;
  } cases[] = {
      {calendar::localDateTime(2026, 4, 11, 10),
       1000000,
       300000,
       0,
       200000,
       20000,
       {{}, 26000, 20000, 6000, 53333, 500000, 20, 1000000, 200000, 300000, 300000, 700000},
       "잘하고 있어요!",
       std::nullopt},
      // A fixed expense already booked this month is no longer waiting, but still counts in the total.
      {calendar::localDateTime(2026, 4, 11, 10),
       1000000,
       300000,
       120000,
       200000,
       20000,
       {{}, 26000, 20000, 6000, 53333, 500000, 20, 1000000, 200000, 180000, 300000, 700000},
       "잘하고 있어요!",
       std::nullopt},
      {calendar::localDateTime(2026, 3, 20, 10),
       500000,
       100000,
       0,
       420000,
       30000,
       {{}, 833, 30000, -29167, -144839, -20000, 12, 500000, 420000, 100000, 100000, 400000},
       "예산 초과 위험! 절약하세요",
       RecoveryGuide{29167, std::nullopt, 36}},
  };
  for (const auto& c : cases) {
    // All cases share one database; without this, the fixed expenses of earlier cases would add
    // up.
    db().execute("DELETE FROM budgets");
    db().execute("DELETE FROM fixed_expenses");
    db().execute("DELETE FROM expenses");
    // Has to come before the rows are added, because they are dated from it.
    now = c.now;
    setBudget(c.budget);
    addFixed(c.fixed);
    // Five days before the 11th is still April, so 120,000 counts as booked: 300,000 - 120,000 =
    // 180,000 is still waiting. The limit stays 26,000 because living money is the budget less the
    // full 300,000.
    if (c.bookedFixed) spend(c.bookedFixed, now.addDays(-5), {.fixed = true});
    spend(5000, now, {.excluded = true});  // excluded spending never reaches the fixed figures
    DailyBudgetEntity expected = c.expected;
    expected.date = now;
    const DailyBudgetEntity entity = calculate(c.monthSpent, c.todaySpent);
    // In the March case, 19 days at 400,000 / 31 allow 245,161; with 390,000 spent before today,
    // the savings are -144,839.
    EXPECT_EQ(entity, expected) << entity.toString().toStdString();
    EXPECT_EQ(EncouragementMessages::getMessage(entity), c.message);
    const auto guide = service.calculateRecoveryGuide(entity);
    // Stops here on a mismatch, so that both guides exist when their fields are compared.
    ASSERT_EQ(guide != nullptr, c.guide.has_value());
    if (guide) {
      EXPECT_EQ(guide->overspentAmount, c.guide->overspentAmount);
      EXPECT_EQ(guide->adjustedDailyAmount, c.guide->adjustedDailyAmount);
      // 36 agrees with 29,167 / 833 = 35.01 rounded up to whole days.
      EXPECT_EQ(guide->daysToRecover, c.guide->daysToRecover);
    }
  }
}

TEST_F(DailyBudgetServiceTest, LogsTheFiguresInOrderWithTheRawLimit) {
  now = calendar::localDateTime(2026, 4, 29, 9);
  setBudget(100000);
  addFixed(10000);
  test::LogCapture log;
  // 90,000 left less 91,667 spent before today: -1,667 over two days rounds away from zero.
  const DailyBudgetEntity entity = calculate(91667 + 300, 300);
  // The raw limit is (90,000 - 91,667) / 2 = -833.5, rounded to -834. The entity holds 0 instead,
  // while the log line keeps -834.
  EXPECT_EQ(entity.dailyLimit, 0);
  // Measured from the limit of 0, not from -834.
  EXPECT_EQ(entity.remainingBudget, -300);
  EXPECT_EQ(entity.usageRate(), 1.0);
  // Keeps only the calculation's own lines; whatever else is logged meanwhile does not matter.
  const QStringList lines = log.lines().filter(QRegularExpression("^\\[DailyBudget\\]"));
  EXPECT_EQ(lines, (QStringList{
                       "[DailyBudget] totalFixedExpense=10000 (from fixed_expenses table)",
                       "[DailyBudget] actualFixedSpent=0 (from expenses table where isFixedExpense=true)",
                       "[DailyBudget] effectiveFixedExpense=10000",
                       "[DailyBudget] === 예산 계산 결과 ===",
                       "[DailyBudget] monthlyBudget=100000, totalFixedExpense=10000",
                       "[DailyBudget] availableLivingExpense=90000 (= monthlyBudget - totalFixedExpense)",
                       "[DailyBudget] remainingMonthlyBudget=-1967, dailyLimit=-834",
                   }))
      << lines.join("\n").toStdString();
  // The same half upwards.
  EXPECT_EQ(calculate(88333, 0).dailyLimit, 834);
}

TEST_F(DailyBudgetServiceTest, FirstAndLastDayOfTheMonth) {
  setBudget(280000);
  // With no fixed expenses, the limit is 280,000 less what was spent before today, divided by the
  // days left. On February 28 that is 280,000 - 249,000 = 31,000 for a single day.
  const struct {
    QDateTime now;
    qint64 monthSpent, todaySpent, dailyLimit, savedAmount, remainingDays;
  } cases[] = {
      {calendar::localDateTime(2026, 2, 1, 0), 4000, 4000, 10000, 0, 28},
      {calendar::localDateTime(2026, 2, 1, 23, 59), 4000, 3000, 9964, -1000, 28},  // a booking dated earlier
      {calendar::localDateTime(2026, 2, 28, 23, 59), 250000, 1000, 31000, 21000, 1},
      {calendar::localDateTime(2028, 2, 29, 12), 250000, 1000, 31000, 21345, 1},  // leap year
  };
  for (const auto& c : cases) {
    now = c.now;
    const DailyBudgetEntity entity = calculate(c.monthSpent, c.todaySpent);
    EXPECT_EQ(entity.dailyLimit, c.dailyLimit) << c.now.toString().toStdString();
    // Savings use the unrounded share: in the leap year 28 x 280,000 / 29 - 249,000 = 21,344.8,
    // which gives 21,345. A share rounded to 9,655 would give 21,340.
    EXPECT_EQ(entity.savedAmount, c.savedAmount) << c.now.toString().toStdString();
    EXPECT_EQ(entity.remainingDays, c.remainingDays) << c.now.toString().toStdString();
    EXPECT_EQ(entity.daysInMonth(), c.now.date().daysInMonth());
  }
}

TEST_F(DailyBudgetServiceTest, FixedExpensesBeyondTheBudgetAndSkippedMonths) {
  now = calendar::localDateTime(2026, 4, 11, 10);
  setBudget(300000);
  addFixed(250000);
  const FixedExpense skipped = addFixed(200000);
  // Skips April alone, so only the 250,000 counts there.
  ASSERT_TRUE(fixedExpenses->skipMonth(skipped.id, 2026, 4).isSuccess());
  DailyBudgetEntity entity = calculate(0, 0);
  EXPECT_EQ(entity.totalFixedExpense, 250000);
  EXPECT_EQ(entity.availableLivingExpense, 50000);

  // Moving the clock is the only change, and it brings the 200,000 back.
  now = calendar::localDateTime(2026, 5, 11, 10);  // not skipped in May
  entity = calculate(0, 0);
  EXPECT_EQ(entity.totalFixedExpense, 450000);
  EXPECT_EQ(entity.availableLivingExpense, 0);
  // Living money stops at 0, but this figure keeps the full shortfall: 300,000 - 450,000.
  EXPECT_EQ(entity.remainingMonthlyBudget, -150000);
  EXPECT_EQ(entity.dailyLimit, 0);
  EXPECT_EQ(entity.originalDailyBudget(), 9677);  // 300,000 / 31: the whole budget when nothing is left
}

TEST_F(DailyBudgetServiceTest, Failures) {
  EXPECT_EQ(service.calculateTodayBudget(0, 0), Result<DailyBudgetEntity>::failure("예산이 설정되지 않았습니다"));

  setBudget(100000);
  // Subtracting such a negative amount adds it to the budget and leaves the 64-bit range, which
  // has to end in a failure rather than a wrapped number.
  const qint64 huge = std::numeric_limits<qint64>::max();
  EXPECT_EQ(service.calculateTodayBudget(-huge, 0).message(), "일일 예산 계산 실패: amount does not fit in 64 bits");

  // A fixed total that cannot be summed or read is the failure, never a total of 0.
  db().execute(
      "INSERT INTO fixed_expenses (id, name, amount, payment_day, created_at) VALUES "
      "('f1', 'rent', 5000000000000000000, 1, 0), ('f2', 'loan', 5000000000000000000, 2, 0)");
  // Each amount fits in 64 bits, but their sum of 10^19 is beyond the limit of about 9.2 x 10^18.
  const auto beyondRange = service.calculateTodayBudget(0, 0);
  ASSERT_TRUE(beyondRange.isFailure());
  EXPECT_EQ(beyondRange.message(), "Failed to calculate fixed expense total");
  EXPECT_EQ(beyondRange.failureValue().cause, FailureCause::other);
  db().execute("DROP TABLE fixed_expenses");
  EXPECT_TRUE(service.calculateTodayBudget(0, 0).isFailure());

  db().execute("DROP TABLE budgets");
  // Both tables are gone by now, yet the budget's failure is the one reported. Dropping budgets
  // any earlier would have hidden the fixed expense failures above.
  const auto unreadable = service.calculateTodayBudget(0, 0);
  EXPECT_EQ(unreadable, Result<DailyBudgetEntity>::failure("Failed to fetch budget"));
}

// The calculation reads under one transaction of its own, or inside the caller's: either way it
// leaves the connection as it found it, and inside a caller's it reads the caller's own writes.
TEST_F(DailyBudgetServiceTest, ReadsInOneTransactionAndLeavesTheConnectionAsItWas) {
  setBudget(310000);
  now = calendar::localDateTime(2026, 3, 1, 8);
  EXPECT_EQ(calculate(0, 0).dailyLimit, 10000);
  EXPECT_FALSE(db().inTransaction());

  Transaction outer(db());
  addFixed(31000);
  // (310,000 - 31,000) / 31 = 9,000, so the expense that is not yet committed was seen.
  EXPECT_EQ(calculate(0, 0).dailyLimit, 9000);
  // The calculation must neither commit nor roll back a transaction it did not open.
  ASSERT_TRUE(db().inTransaction());
  outer.commit();
  EXPECT_FALSE(db().inTransaction());
  EXPECT_EQ(calculate(0, 0).totalFixedExpense, 31000);
}

TEST_F(DailyBudgetServiceTest, WithoutFixedExpensesOrTheProvidersDependencies) {
  setBudget(310000);
  now = calendar::localDateTime(2026, 3, 1, 8);
  test::LogCapture log;
  // Without these two dependencies, the fixed expenses count as 0, giving 310,000 / 31 = 10,000,
  // and no log line claims they were read from a table.
  DailyBudgetService alone{budgets, nullptr, nullptr, clock};
  const auto result = alone.calculateTodayBudget(0, 0);
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.data().dailyLimit, 10000);
  EXPECT_FALSE(log.contains("totalFixedExpense=0 (from"));
  EXPECT_TRUE(container().read(dailyBudgetServiceProvider)->calculateTodayBudget(0, 0).isSuccess());
}

TEST(EncouragementMessagesTest, OneLinePerLevel) {
  // A month of 30 days seen from its first day with 30,000 to live on: an even share of 1,000.
  const struct {
    qint64 remaining;
    QString message;
  } cases[] = {
      {45000, "아주 여유로워요!"},        {44999, "잘하고 있어요!"},   {30000, "잘하고 있어요!"},
      {29999, "조금 아껴 쓰세요"},        {15000, "조금 아껴 쓰세요"}, {14999, "예산 초과 위험! 절약하세요"},
      {-1, "예산 초과 위험! 절약하세요"},
  };
  for (const auto& c : cases) {
    // Only the fields behind the ratio are set; the message needs nothing else.
    DailyBudgetEntity entity;
    entity.date = calendar::localDateTime(2026, 4, 1);
    entity.remainingDays = 30;
    entity.availableLivingExpense = 30000;
    // The amount per day is not rounded: 44,999 / 30 = 1,499.97 stays below 1.5 shares, where
    // 1,500 would reach the top level.
    entity.remainingMonthlyBudget = c.remaining;
    EXPECT_EQ(EncouragementMessages::getMessage(entity), c.message) << c.remaining;
  }
}

}  // namespace
}  // namespace brumelo
