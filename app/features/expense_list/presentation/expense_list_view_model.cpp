/*
 * Builds the state of one week's expense list from the ledger, the month budgets and the
 * fixed-expense total. A load first fills fixedTotal_, dailySpent_ and monthlyBudgets_, in that
 * order, since dailyAllowance works from them while the day groups are built. A failed read of the
 * total or of the expenses ends the load in Error; otherwise it ends in Loaded or, when no group
 * holds a record, in Empty.
 */
#include "features/expense_list/presentation/expense_list_view_model.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/async.h"
#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/providers/clock_provider.h"
#include "core/log_categories.h"
#include "core/providers/watch_or_empty.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense_list/presentation/expense_list_providers.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "services/category_service.h"
#include "services/ledger_views_reload.h"
#include "core/saturating_add.h"
#include "l10n/failure_text.h"

namespace brumelo {

namespace ls = expense_list_state;

const QString ExpenseListViewModel::kReadFailure = QStringLiteral("Failed to fetch expense list");

const StateHolderProvider<ExpenseListViewModel> expenseListViewModelProvider{
    "expenseListViewModelProvider", [](Ref& ref) {
      ref.watch(ledgerViewsReloadRequestProvider);
      return std::make_shared<ExpenseListViewModel>(
          ref.watch(expenseRepositoryProvider), ref.watch(budgetRepositoryProvider),
          watchOrEmpty(ref, fixedExpenseServiceProvider), ref.read(categoryServiceProvider),
          ref.read(selectedWeekProvider), ref.read(clockProvider));
    }};

ExpenseListViewModel::ExpenseListViewModel(std::shared_ptr<ExpenseRepository> expenses,
                                           std::shared_ptr<BudgetRepository> budgets,
                                           std::shared_ptr<FixedExpenseService> fixedExpenses,
                                           std::shared_ptr<CategoryService> categories, QDateTime selectedWeek,
                                           Clock clock, bool loadAtOnce)
    : StateHolder<ExpenseListUiState>(ls::Loading{}),
      expenses_(std::move(expenses)),
      budgets_(std::move(budgets)),
      fixedExpenses_(std::move(fixedExpenses)),
      categories_(std::move(categories)),
      selectedWeek_(std::move(selectedWeek)),
      clock_(std::move(clock)) {
  // A QCoro task starts at once and loadExpenses awaits nothing, so unless something throws, the
  // load has run to its end before the constructor returns.
  if (loadAtOnce) runGuarded(loadExpenses());
}

QCoro::Task<> ExpenseListViewModel::onIntent(ExpenseListIntent intent) {
  Q_UNUSED(intent);  // LoadExpenses and RefreshExpenses both load in full
  co_await loadExpenses();
}

QCoro::Task<> ExpenseListViewModel::loadExpenses() {
  setState(ls::Loading{});
  const std::vector<Category> categories = categories_->getCategories();
  if (fixedExpenses_) {
    // Every allowance of the week hangs on the fixed total: a stale or missing one would show
    // wrong allowances, so a failed read fails the load.
    QString failure;
    try {
      const Result<qint64> total = fixedExpenses_->getTotalActiveAmount();
      if (total.isSuccess()) {
        fixedTotal_ = total.data();
      } else {
        failure = total.message();
      }
    } catch (...) {
      failure = errorText(std::current_exception());
    }
    // A null string marks success, so an empty but non-null message still fails the load.
    if (!failure.isNull()) {
      logWarning(lcExpenseList(), QStringLiteral("[ExpenseListVM] 고정지출 합계 조회 실패: ") + failure);
      setState(ls::Error{kReadFailure});
      co_return;
    }
  }
  // An allowance counts the month's spending from its first day: the week's months are read as
  // light spending rows, and only the week itself (from the day before, see buildWeeklyState) as
  // whole records.
  const QDate first = selectedWeek_.toLocalTime().date();
  const QDate last = first.addDays(6);
  // A week that crosses into another month raises the end month by one and leaves the year alone:
  // for 29 December 2024 to 4 January 2025 the call gets 2024, 12 and 13.
  const calendar::ClosedRange months = calendar::monthsThrough(
      first.year(), first.month(),
      first.month() + static_cast<int>(calendar::yearMonth(last) != calendar::yearMonth(first)));
  const Result<std::vector<ExpenseSpendingRow>> spending = expenses_->getSpendingByDateRange(months.start, months.end);
  // A failed month read is carried over as this result's failure, so the one check below covers
  // both reads and spending.data() is reached only on success.
  const Result<std::vector<Expense>> read =
      spending.isFailure()
          ? Result<std::vector<Expense>>(spending.failureValue())
          : expenses_->getByDateRange(calendar::startOfDay(first.addDays(-1)), calendar::startOfDay(last));
  if (read.isFailure()) {
    logWarning(lcExpenseList(), QStringLiteral("[ExpenseListVM] 지출 조회 실패: ") + read.message());
    // The ledger's own cause, when it gave one, in the interface language.
    const Failure& failure = read.failureValue();
    setState(ls::Error{failure.cause == FailureCause::none ? kReadFailure : failureText(failure)});
    co_return;
  }
  buildDailySpent(spending.data(), months.start.date(), months.end.date());
  monthlyBudgets_.clear();
  // Within one month both ends give the same key and the second is skipped. A failed budget read
  // adds no entry, which dailyAllowance counts as a budget of 0.
  for (const QDate& month : {first, last}) {
    const int key = calendar::yearMonth(month);
    if (monthlyBudgets_.contains(key)) continue;
    const Result<qint64> budget = budgets_->getBudgetForMonth(month.year(), month.month());
    if (budget.isSuccess()) monthlyBudgets_[key] = budget.data();
  }
  buildWeeklyState(read.data(), categories);
}

void ExpenseListViewModel::buildDailySpent(const std::vector<ExpenseSpendingRow>& rows, const QDate& first,
                                           const QDate& last) {
  dailySpent_.clear();
  // The local midnights of the days read, worked out once: a conversion to local time per row
  // costs more than the rest of the load.
  std::vector<qint64> midnights;
  for (QDate day = first; day <= last.addDays(1); day = day.addDays(1)) {
    midnights.push_back(calendar::startOfDay(day).toMSecsSinceEpoch());
  }
  for (const ExpenseSpendingRow& row : rows) {
    // Fixed expenses are left out because dailyAllowance subtracts fixedTotal_ for them; counting
    // the rows too would charge them twice.
    if (row.isFixedExpense || row.isExcludedFromBudget) continue;
    // The first midnight after the row closes the row's day: a row at exactly the third midnight
    // gets index 3, and 3 - 1 puts it on first + 2 days. A row outside the midnights is converted
    // on its own.
    const auto next = std::upper_bound(midnights.begin(), midnights.end(), row.date);
    const QDate date = next == midnights.begin() || next == midnights.end()
                           ? QDateTime::fromMSecsSinceEpoch(row.date).toLocalTime().date()
                           : first.addDays(next - midnights.begin() - 1);
    qint64& day = dailySpent_[date];
    day = saturatingAdd(day, roundedAmount(row.exactAmount));
  }
}

// Splits what the fixed total and the spending before `day` leave of the month's budget evenly
// over the days from `day` to the month's end. With a budget of 600000, a fixed total of 200000
// and 100000 spent before the 11th of a 30-day month, 300000 over 20 days gives 15000.
qint64 ExpenseListViewModel::dailyAllowance(const QDate& day) const {
  const auto budget = monthlyBudgets_.find(calendar::yearMonth(day));
  const qint64 monthBudget = budget == monthlyBudgets_.end() ? 0 : budget->second;
  qint64 spentBefore = 0;
  // Starts at the month's first day, as the map may also hold the month before, and stops short of
  // `day`, whose own spending leaves its allowance unchanged.
  for (auto it = dailySpent_.lower_bound(QDate(day.year(), day.month(), 1)); it != dailySpent_.end() && it->first < day;
       ++it) {
    spentBefore += it->second;
  }
  const int remainingDays = day.daysInMonth() - day.day() + 1;
  if (remainingDays <= 0) return 0;
  const qint64 allowance =
      roundedAmount(static_cast<double>(saturatingSubtract(saturatingSubtract(monthBudget, fixedTotal_), spentBefore)) /
                    static_cast<double>(remainingDays));
  // An overspent month gives 0, not a negative allowance.
  return allowance < 1 ? 0 : allowance;
}

void ExpenseListViewModel::buildWeeklyState(const std::vector<Expense>& expenses,
                                            const std::vector<Category>& categories) {
  const QDate first = selectedWeek_.toLocalTime().date();
  // The week runs to the local midnight after its last day, however long daylight saving makes
  // that day.
  const qint64 from = calendar::startOfDay(first).toMSecsSinceEpoch() - 1000;
  const qint64 to = calendar::startOfDay(first.addDays(7)).toMSecsSinceEpoch();
  std::vector<Expense> week;
  for (const Expense& expense : expenses) {
    // Both bounds are exclusive: a record at the first midnight passes because `from` lies a
    // second earlier, while one at the closing midnight is left to the next week.
    if (expense.date > from && expense.date < to) week.push_back(expense);
  }
  // The buckets are filled in this order, so each day lists its newest record first; records of
  // the same instant keep the order they were read in.
  std::stable_sort(week.begin(), week.end(), [](const Expense& a, const Expense& b) { return a.date > b.date; });

  std::map<QDate, std::vector<Expense>> buckets;
  for (const Expense& expense : week) {
    buckets[QDateTime::fromMSecsSinceEpoch(expense.date).toLocalTime().date()].push_back(expense);
  }
  std::map<QDateTime, WeeklyDayData> days;
  for (int i = 0; i < 7; ++i) {
    const QDateTime midnight = calendar::startOfDay(first.addDays(i));
    days.emplace(midnight, WeeklyDayData{midnight});
  }
  const QDate today = clock_().toLocalTime().date();
  std::vector<ExpenseGroup> groups;
  bool anyExpense = false;
  for (int i = 6; i >= 0; --i) {
    const QDate day = first.addDays(i);
    const std::vector<Expense>& bucket = buckets[day];
    // Days still to come appear only if they hold records; today and past days keep a group even
    // when empty. With today the week's fourth day and nothing entered ahead, four groups result.
    if (day > today && bucket.empty()) continue;
    ExpenseGroup group{calendar::startOfDay(day), bucket, 0, 0, dailyAllowance(day)};
    for (const Expense& expense : bucket) {
      // Fixed expenses count in the day's total but not in its budget amount; excluded ones count
      // in neither. Records of 10000 ordinary, 5000 fixed and 3000 excluded give 15000 and 10000.
      if (!expense.isExcludedFromBudget) group.totalAmount += expense.amount;
      if (!expense.isExcludedFromBudget && !expense.isFixedExpense) group.budgetAmount += expense.amount;
    }
    anyExpense = anyExpense || !bucket.empty();
    groups.push_back(std::move(group));
  }
  // Empty days have groups too, so the flag decides, not the size of the list.
  if (anyExpense) {
    ls::Loaded loaded;
    loaded.expenseGroups = std::move(groups);
    loaded.availableCategories = categories;
    loaded.selectedWeek = selectedWeek_;
    loaded.weeklyDayData = std::move(days);
    setState(std::move(loaded));
  } else {
    ls::Empty empty;
    empty.availableCategories = categories;
    empty.weeklyDayData = std::move(days);
    setState(std::move(empty));
  }
}

}  // namespace brumelo
