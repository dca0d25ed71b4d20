/*
 * Walks from the stored month up to, but not including, the current one and has archiveMonth deal
 * with each. Progress is one preference, moved only after the whole walk, while the history rows
 * show which months are already saved, so a repeated walk passes over those. A throw from
 * archiveMonth is caught for that month alone and the walk goes on; an unreadable stored month
 * throws before the walk begins and ends the call with the key untouched.
 */
#include "features/budget/domain/month_transition_service.h"

#include <QStringList>
#include <optional>

#include "core/calendar.h"
#include "core/error.h"
#include "core/log_categories.h"
#include "core/preference_store.h"
#include "core/saturating_add.h"
#include "core/providers/shared_preferences_provider.h"
#include "core/providers/clock_provider.h"
#include "data/data_providers.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/data/monthly_budget_history_data_source.h"
#include "features/budget/domain/monthly_budget_spending.h"
#include "features/expense/data/expense_repository_provider.h"

namespace brumelo {
namespace {

const QString kLastCheckedMonth = QStringLiteral("last_checked_month");

// The month is padded to two digits, so March 2026 gives "2026-03" and equal months give equal
// text, which the comparison with the stored key relies on.
QString monthKey(const QDate& date) {
  return QString::number(date.year()) + QLatin1Char('-') +
         QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
}

// "2026-03", also "2026-3"; the first day of that month.
QDate parseMonthKey(const QString& text) {
  // With other than two parts neither toInt runs and both flags stay false, so one test rejects a
  // wrong shape, bad numbers and values out of range alike.
  const QStringList parts = text.split(QLatin1Char('-'));
  bool yearOk = false;
  bool monthOk = false;
  const int year = parts.size() == 2 ? parts[0].toInt(&yearOk) : 0;
  const int month = parts.size() == 2 ? parts[1].toInt(&monthOk) : 0;
  if (!yearOk || !monthOk || year < 1 || year > 9999 || month < 1 || month > 12) {
    throw AppException(QStringLiteral("Invalid last_checked_month: ") + text);
  }
  return QDate(year, month, 1);
}

// The text goes in as an argument of "%s", so a percent sign inside an error message is not read
// as a format.
void transitionWarning(const QString& line) { qCWarning(lcDashboard, "%s", qUtf8Printable(line)); }

// A budget of 0 or less is answered first, since it gives no usable ratio. With a budget of
// 1,000,000, spending 899,999 is saved, 900,000 up to 1,000,000 is achieved and 1,000,001 is
// overspent.
MonthlyBudgetStatus statusOf(qint64 budget, qint64 spent) {
  if (budget <= 0) return MonthlyBudgetStatus::unknown;
  const double usage = static_cast<double>(spent) / static_cast<double>(budget);
  if (usage > 1.0) return MonthlyBudgetStatus::overspent;
  if (usage >= 0.9) return MonthlyBudgetStatus::achieved;
  return MonthlyBudgetStatus::saved;
}

}  // namespace

const Provider<std::shared_ptr<MonthTransitionService>> monthTransitionServiceProvider{
    "monthTransitionServiceProvider", [](Ref& ref) {
      return std::make_shared<MonthTransitionService>(
          ref.watch(budgetRepositoryProvider), ref.watch(expenseRepositoryProvider), ref.watch(databaseHelperProvider),
          ref.watch(sharedPreferencesProvider), ref.read(clockProvider));
    }};

MonthTransitionService::MonthTransitionService(std::shared_ptr<BudgetRepository> budgets,
                                               std::shared_ptr<ExpenseRepository> expenses,
                                               std::shared_ptr<DatabaseHelper> helper,
                                               std::shared_ptr<PreferenceStore> preferences, Clock clock)
    : budgets_(std::move(budgets)),
      expenses_(std::move(expenses)),
      helper_(std::move(helper)),
      preferences_(std::move(preferences)),
      clock_(std::move(clock)) {}

Result<int> MonthTransitionService::checkAndHandleMonthTransition() {
  try {
    const QDate current = calendar::monthStart(clock_().toLocalTime().date());
    const QString currentKey = monthKey(current);
    // A value of another type is as unreadable as malformed text: it must not be overwritten.
    const std::optional<QString> stored = preferences_->getString(kLastCheckedMonth);
    if (!stored && preferences_->containsKey(kLastCheckedMonth)) {
      throw AppException(QStringLiteral("Invalid last_checked_month: not text"));
    }
    if (!stored) {
      preferences_->setString(kLastCheckedMonth, currentKey);
      return Result<int>::success(0);
    }
    // A stored "2026-3" differs as text from "2026-03"; in March the loop below then finds no
    // month to pass and the key is rewritten in its padded form.
    if (*stored == currentKey) return Result<int>::success(0);

    // Every passed month is tried, also after one that fails; the stored month then stays at the
    // first that failed, so the next start tries it (and the months after it) again. A month
    // already archived is skipped.
    int handled = 0;
    std::optional<QDate> firstFailed;
    QString failure;
    for (QDate month = parseMonthKey(*stored); month < current; month = calendar::monthStart(month, 1)) {
      try {
        archiveMonth(month.year(), month.month());
        ++handled;
      } catch (...) {
        const QString text = errorText(std::current_exception());
        transitionWarning(QStringLiteral("월 전환 처리 실패 (") + monthKey(month) + QStringLiteral("): ") + text);
        if (!firstFailed) {
          firstFailed = month;
          failure = text;
        }
      }
    }
    // With "2026-01" stored and April current, January to March are tried. If only February fails,
    // the key becomes "2026-02", and the next call skips March if its row was saved.
    preferences_->setString(kLastCheckedMonth, monthKey(firstFailed.value_or(current)));
    if (firstFailed) return Result<int>::failure(QStringLiteral("월 전환 처리 실패: ") + failure);
    return Result<int>::success(handled);
  } catch (...) {
    const QString text = QStringLiteral("월 전환 처리 실패: ") + errorText(std::current_exception());
    transitionWarning(text);
    return Result<int>::failure(text);
  }
}

void MonthTransitionService::archiveMonth(int year, int month) {
  MonthlyBudgetHistoryDataSource history(*helper_);
  // This check makes a retry harmless: a month that already has a row is neither measured nor
  // saved again.
  if (history.getByYearMonth(year, month)) return;
  // Without a budget there is nothing to measure the month against; a failed read skips it too.
  const Result<std::optional<BudgetEntity>> current = budgets_->getCurrent();
  if (current.isFailure() || !current.data()) return;
  const Result<qint64> budget = budgets_->getBudgetForMonth(year, month);
  if (budget.isFailure()) return;
  const Result<qint64> spent = monthlyBudgetSpending(*expenses_, year, month);
  // Thrown rather than returned, so that the caller records the month as failed and keeps it for
  // another try. The plain returns above count as handled instead.
  if (spent.isFailure()) throw AppException(spent.message());

  // The difference is what was left of the budget, negative after overspending: 1,000,000 less
  // 1,200,000 gives -200,000.
  history.save(MonthlyBudgetHistory{std::nullopt, year, month, budget.data(), spent.data(),
                                    saturatingSubtract(budget.data(), spent.data()),
                                    statusOf(budget.data(), spent.data())});
}

}  // namespace brumelo
