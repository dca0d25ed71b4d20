/*
 * Reads the spending rows of a week and of the seven days before it and turns them into a total, a
 * percentage change, seven daily buckets and the top categories. Rows excluded from the budget are
 * left out of the totals, the buckets and the category sums alike, so these figures describe the
 * same spending. The service keeps no result between calls; each summary reads the repository
 * again.
 */
#include "features/statistics/domain/weekly_summary_service.h"

#include "core/calendar.h"
#include "core/decimal_text.h"
#include "core/saturating_add.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/statistics/domain/category_totals.h"
#include "features/statistics/domain/day_bounds.h"
#include "services/categories_notifier.h"
#include "services/category_service.h"

namespace brumelo {
namespace {

qint64 weeklyBudgetCountedTotal(const std::vector<ExpenseSpendingRow>& rows) {
  qint64 total = 0;
  for (const ExpenseSpendingRow& row : rows) {
    if (!row.isExcludedFromBudget) total = saturatingAdd(total, row.amount);
  }
  return total;
}

// From 20,000 to 25,000 gives 25.0. After a week with a total of 0 there is no ratio to take, so
// spending of 1 or more counts as 100 and less as 0. The totals become doubles before the
// subtraction, which therefore can't overflow qint64.
double weeklyChangePercentage(qint64 total, qint64 previousTotal) {
  if (previousTotal != 0) {
    return (static_cast<double>(total) - static_cast<double>(previousTotal)) / static_cast<double>(previousTotal) * 100;
  }
  return total < 1 ? 0 : 100;
}

// Days are bucketed by their local midnights, worked out once, so that a week holding a
// daylight-saving change still has seven calendar days.
std::vector<DailyExpenseData> weeklyDailyData(const QDateTime& weekStart, const std::vector<ExpenseSpendingRow>& rows) {
  const DayBounds bounds(weekStart.date(), 7);
  std::vector<DailyExpenseData> days;
  days.reserve(7);
  // The seven days exist before a row is read, so a day without spending still appears with 0 and
  // the index from the bounds can address the list directly.
  for (int i = 0; i < 7; ++i) days.push_back({calendar::startOfDay(bounds.date(i)), 0, 0});
  for (const ExpenseSpendingRow& row : rows) {
    // An excluded row gets -1, so it leaves through the same check as a negative index from the
    // bounds.
    const int day = row.isExcludedFromBudget ? -1 : bounds.indexOf(row.date);
    if (day < 0) continue;
    days[static_cast<size_t>(day)].amount = saturatingAdd(days[static_cast<size_t>(day)].amount, row.amount);
    ++days[static_cast<size_t>(day)].expenseCount;
  }
  return days;
}

}  // namespace

const Provider<std::shared_ptr<WeeklySummaryService>> weeklySummaryServiceProvider{
    "weeklySummaryServiceProvider", [](Ref& ref) {
      // The watched value is ignored; the call is there for the dependency alone.
      ref.watch(categoriesProvider);
      return std::make_shared<WeeklySummaryService>(ref.watch(expenseRepositoryProvider),
                                                    ref.watch(categoryServiceProvider));
    }};

WeeklySummaryService::WeeklySummaryService(std::shared_ptr<ExpenseRepository> expenses,
                                           std::shared_ptr<CategoryService> categories)
    : expenses_(std::move(expenses)), categories_(std::move(categories)) {}

QDateTime WeeklySummaryService::getWeekStart(const QDateTime& date) {
  const QDate day = date.date();
  // The day number can fall below 1: for a Wednesday the 1st it is 1 - 3 + 1 = -1. This relies on
  // calendar::localDateTime carrying such a day into the month before.
  return calendar::localDateTime(day.year(), day.month(), day.day() - day.dayOfWeek() + 1);
}

QDateTime WeeklySummaryService::getWeekEnd(const QDateTime& weekStart) {
  const QDate day = weekStart.date();
  // The day number can pass the end of the month, as in 29 + 6 = 35, and relies on the same
  // carrying in the other direction.
  return calendar::localDateTime(day.year(), day.month(), day.day() + 6, 23, 59, 59);
}

Result<WeeklySummaryEntity> WeeklySummaryService::getWeeklySummary(const QDateTime& weekStart) const {
  const QDateTime weekEnd = getWeekEnd(weekStart);
  const auto week = expenses_->getSpendingByDateRange(weekStart, weekEnd);
  if (week.isFailure()) return week.failureValue().withoutError();

  // Seven calendar days back, not 7 × 24 hours: after a daylight-saving change the two differ.
  const QDateTime previousStart = calendar::startOfDay(weekStart.date().addDays(-7));
  const auto previous = expenses_->getSpendingByDateRange(previousStart, getWeekEnd(previousStart));
  // With 0 after a failed read, a week with spending shows a change of 100, and the summary still
  // succeeds.
  const qint64 previousTotal = previous.isSuccess() ? weeklyBudgetCountedTotal(previous.data()) : 0;

  const qint64 total = weeklyBudgetCountedTotal(week.data());
  return Success<WeeklySummaryEntity>{{weekStart, weekEnd, total, weeklyChangePercentage(total, previousTotal),
                                       weeklyDailyData(weekStart, week.data()), getTopCategories(week.data(), total)}};
}

Result<std::vector<Expense>> WeeklySummaryService::getDailyExpenses(const QDateTime& date) const {
  return expenses_->getByDate(date);
}

std::vector<CategorySummary> WeeklySummaryService::getTopCategories(const std::vector<ExpenseSpendingRow>& expenses,
                                                                    qint64 total) const {
  // The percentages below divide by the total, so a total of 0 has to leave here.
  if (expenses.empty() || total == 0) return {};
  std::vector<CategoryTotal> sums = sumByCategory(expenses, ExcludedExpenses::leftOut);
  sortLargestFirst(sums);
  if (sums.size() > 3) sums.resize(3);
  std::vector<CategorySummary> top;
  top.reserve(sums.size());
  for (const CategoryTotal& s : sums) {
    // The share is taken from the whole week's total, not from the categories kept: 5,000 of
    // 20,000 gives 25.0, and the entries need not add up to 100.
    top.push_back({s.categoryId, categories_->getNameSync(s.categoryId), categories_->getEmojiSync(s.categoryId),
                   s.amount, static_cast<double>(s.amount) / static_cast<double>(total) * 100});
  }
  return top;
}

QString WeeklySummaryService::formatChangePercentage(double percentage) {
  return (percentage >= 0 ? QStringLiteral("+") : QString()) + decimalText(percentage, 1) + u'%';
}

}  // namespace brumelo
