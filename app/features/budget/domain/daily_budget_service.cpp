#include "features/budget/domain/daily_budget_service.h"

#include <algorithm>
#include <limits>

#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_batch.h"
#include "core/log_categories.h"
#include "core/providers/watch_or_empty.h"
#include "core/providers/clock_provider.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"

namespace brumelo {
namespace {

void dailyLog(const QString& line) { logLine(lcDailyBudget(), QStringLiteral("[DailyBudget] ") + line); }

// Every sum and product here is checked: a synced budget or a caller's total can hold anything,
// and a wrapped figure would show as a plausible allowance.
[[noreturn]] void amountTooLarge() { throw AppException(QStringLiteral("amount does not fit in 64 bits")); }

qint64 checkedMinus(qint64 a, qint64 b) {
  qint64 r;
  if (__builtin_sub_overflow(a, b, &r)) amountTooLarge();
  return r;
}

// The integer nearest to numerator / denominator, halves away from zero; the denominator is above
// 0. Worked in integers: a double cannot hold every 64-bit amount.
qint64 roundedQuotient(__int128 numerator, qint64 denominator) {
  __int128 q = numerator / denominator;
  const __int128 r = numerator % denominator;
  const __int128 absR = r < 0 ? -r : r;
  if (absR >= denominator - absR) q += numerator < 0 ? -1 : 1;
  if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min()) amountTooLarge();
  return static_cast<qint64>(q);
}

}  // namespace

DailyBudgetService::DailyBudgetService(std::shared_ptr<BudgetRepository> budgets,
                                       std::shared_ptr<FixedExpenseService> fixedExpenses,
                                       std::shared_ptr<ExpenseRepository> expenses, Clock clock)
    : budgets_(std::move(budgets)),
      fixedExpenses_(std::move(fixedExpenses)),
      expenses_(std::move(expenses)),
      clock_(std::move(clock)) {}

DailyBudgetService::FixedTotals DailyBudgetService::fixedTotals(const QDate& today) {
  FixedTotals totals;
  if (!fixedExpenses_) return totals;
  const auto total = fixedExpenses_->getEffectiveAmountForMonth(today.year(), today.month());
  if (total.isFailure()) {
    dailyLog(QStringLiteral("totalFixedExpense 조회 실패: ") + total.message());
    totals.failure = total.failureValue();
    return totals;
  }
  totals.total = total.data();
  dailyLog(QStringLiteral("totalFixedExpense=") + QString::number(totals.total) +
           QStringLiteral(" (from fixed_expenses table)"));
  qint64 actualFixedSpent = 0;
  if (expenses_) {
    const auto spent = expenses_->getCurrentMonthFixedExpenseSpent();
    if (spent.isSuccess()) actualFixedSpent = spent.data();
  }
  dailyLog(QStringLiteral("actualFixedSpent=") + QString::number(actualFixedSpent) +
           QStringLiteral(" (from expenses table where isFixedExpense=true)"));
  qint64 effective = 0;
  // A difference that does not fit means the booked rows dwarf the total: nothing is left unbooked.
  if (!__builtin_sub_overflow(totals.total, actualFixedSpent, &effective)) {
    effective = std::clamp<qint64>(effective, 0, std::max<qint64>(totals.total, 0));
  } else {
    effective = actualFixedSpent < 0 ? std::max<qint64>(totals.total, 0) : 0;
  }
  totals.effective = effective;
  dailyLog(QStringLiteral("effectiveFixedExpense=") + QString::number(totals.effective));
  return totals;
}

Result<DailyBudgetEntity> DailyBudgetService::calculateTodayBudget(qint64 monthSpent, qint64 todaySpent) {
  // Every refresh logs the fixed expenses and the figures: written together when it ends.
  const LogBatch lines;
  try {
    // The budget, the fixed expenses and the month's fixed spending are read under one lock.
    const std::shared_ptr<void> reading = budgets_->readTogether();
    const auto budget = budgets_->getCurrent();
    const QDateTime now = clock_();
    const QDate today = now.toLocalTime().date();
    const FixedTotals fixed = fixedTotals(today);
    if (budget.isFailure()) return Result<DailyBudgetEntity>::failure(budget.message());
    if (!budget.data()) return Result<DailyBudgetEntity>::failure(QStringLiteral("예산이 설정되지 않았습니다"));
    // A fixed total that cannot be read is the caller's error, never a total of 0: the allowance
    // would read as if nothing were owed this month.
    if (fixed.failure) return Result<DailyBudgetEntity>(*fixed.failure);

    const qint64 monthlyBudget = budget.data()->monthlyBudget;
    const qint64 daysInMonth = calendar::lastDayOfMonth(today.year(), today.month()).day();
    const qint64 day = today.day();
    const qint64 available = checkedMinus(monthlyBudget, fixed.total);
    const qint64 remainingDays = daysInMonth - day + 1;
    const qint64 spentBeforeToday = checkedMinus(monthSpent, todaySpent);
    const qint64 leftAtStartOfDay = checkedMinus(available, spentBeforeToday);
    const qint64 rawLimit = remainingDays > 0 ? roundedQuotient(leftAtStartOfDay, remainingDays) : 0;
    const qint64 expectedBeforeToday =
        day == 1 ? 0 : roundedQuotient(static_cast<__int128>(available) * (day - 1), daysInMonth);

    DailyBudgetEntity entity;
    entity.date = now;
    entity.dailyLimit = std::max<qint64>(rawLimit, 0);
    entity.spentToday = todaySpent;
    entity.remainingBudget = checkedMinus(entity.dailyLimit, todaySpent);
    entity.savedAmount = checkedMinus(expectedBeforeToday, spentBeforeToday);
    entity.remainingMonthlyBudget = checkedMinus(available, monthSpent);
    entity.remainingDays = remainingDays;
    entity.monthlyBudget = monthlyBudget;
    entity.monthlySpent = monthSpent;
    entity.fixedExpenseTotal = fixed.effective;
    entity.totalFixedExpense = fixed.total;
    entity.availableLivingExpense = available < 1 ? 0 : available;

    dailyLog(QStringLiteral("=== 예산 계산 결과 ==="));
    dailyLog(QStringLiteral("monthlyBudget=") + QString::number(monthlyBudget) +
             QStringLiteral(", totalFixedExpense=") + QString::number(fixed.total));
    dailyLog(QStringLiteral("availableLivingExpense=") + QString::number(available) +
             QStringLiteral(" (= monthlyBudget - totalFixedExpense)"));
    dailyLog(QStringLiteral("remainingMonthlyBudget=") + QString::number(entity.remainingMonthlyBudget) +
             QStringLiteral(", dailyLimit=") + QString::number(rawLimit));
    return Result<DailyBudgetEntity>::success(entity);
  } catch (...) {
    return Result<DailyBudgetEntity>::failure(QStringLiteral("일일 예산 계산 실패: ") +
                                              errorText(std::current_exception()));
  }
}

std::shared_ptr<const RecoveryGuide> DailyBudgetService::calculateRecoveryGuide(const DailyBudgetEntity& budget) const {
  if (budget.remainingBudget >= 0) return nullptr;
  auto guide = std::make_shared<RecoveryGuide>();
  guide->overspentAmount = -budget.remainingBudget;
  if (budget.remainingDays >= 2 && budget.remainingMonthlyBudget > 0) {
    guide->adjustedDailyAmount = budget.remainingMonthlyBudget / (budget.remainingDays - 1);
  }
  const qint64 divisor =
      budget.dailyLimit >= 1
          ? budget.dailyLimit
          : (budget.remainingDays > 0 ? roundedQuotient(budget.availableLivingExpense, budget.remainingDays) : 0);
  if (divisor > 0) guide->daysToRecover = (guide->overspentAmount + divisor - 1) / divisor;
  return guide;
}

const Provider<std::shared_ptr<DailyBudgetService>> dailyBudgetServiceProvider{
    "dailyBudgetServiceProvider", [](Ref& ref) {
      // Either of these failing to build only narrows the calculation; the allowance still shows.
      return std::make_shared<DailyBudgetService>(
          ref.watch(budgetRepositoryProvider), watchOrEmpty(ref, fixedExpenseServiceProvider),
          watchOrEmpty(ref, expenseRepositoryProvider), ref.read(clockProvider));
    }};

}  // namespace brumelo
