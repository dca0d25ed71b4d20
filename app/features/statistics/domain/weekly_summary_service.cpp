#include "features/statistics/domain/weekly_summary_service.h"

#include <algorithm>
#include <array>

#include "core/calendar.h"
#include "core/decimal_text.h"
#include "features/expense/data/expense_repository_provider.h"
#include "core/saturating_add.h"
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

double weeklyChangePercentage(qint64 total, qint64 previousTotal) {
  if (previousTotal != 0) {
    return (static_cast<double>(total) - static_cast<double>(previousTotal)) / static_cast<double>(previousTotal) *
           100;
  }
  return total < 1 ? 0 : 100;
}

// Days are bucketed by their local midnights, worked out once, so that a week holding a
// daylight-saving change still has seven calendar days.
std::vector<DailyExpenseData> weeklyDailyData(const QDateTime& weekStart, const std::vector<ExpenseSpendingRow>& rows) {
  const QDate first = weekStart.date();
  std::array<qint64, 8> bounds{};
  for (int i = 0; i < 8; ++i) bounds[i] = calendar::startOfDay(first.addDays(i)).toMSecsSinceEpoch();
  std::vector<DailyExpenseData> days;
  days.reserve(7);
  for (int i = 0; i < 7; ++i) days.push_back({calendar::startOfDay(first.addDays(i)), 0, 0});
  for (const ExpenseSpendingRow& row : rows) {
    if (row.isExcludedFromBudget || row.date < bounds.front() || row.date >= bounds.back()) continue;
    const auto day = std::upper_bound(bounds.begin(), bounds.end(), row.date) - bounds.begin() - 1;
    days[day].amount = saturatingAdd(days[day].amount, row.amount);
    ++days[day].expenseCount;
  }
  return days;
}

}  // namespace

const Provider<std::shared_ptr<WeeklySummaryService>> weeklySummaryServiceProvider{
    "weeklySummaryServiceProvider", [](Ref& ref) {
      ref.watch(categoriesProvider);
      return std::make_shared<WeeklySummaryService>(ref.watch(expenseRepositoryProvider),
                                                    ref.watch(categoryServiceProvider));
    }};

WeeklySummaryService::WeeklySummaryService(std::shared_ptr<ExpenseRepository> expenses,
                                           std::shared_ptr<CategoryService> categories)
    : expenses_(std::move(expenses)), categories_(std::move(categories)) {}

QDateTime WeeklySummaryService::getWeekStart(const QDateTime& date) {
  const QDate day = date.date();
  return calendar::localDateTime(day.year(), day.month(), day.day() - day.dayOfWeek() + 1);
}

QDateTime WeeklySummaryService::getWeekEnd(const QDateTime& weekStart) {
  const QDate day = weekStart.date();
  return calendar::localDateTime(day.year(), day.month(), day.day() + 6, 23, 59, 59);
}

Result<WeeklySummaryEntity> WeeklySummaryService::getWeeklySummary(const QDateTime& weekStart) const {
  const QDateTime weekEnd = getWeekEnd(weekStart);
  const auto week = expenses_->getSpendingByDateRange(weekStart, weekEnd);
  if (week.isFailure()) return Failure{week.message(), {}};

  // Seven calendar days back, not 7 × 24 hours: after a daylight-saving change the two differ.
  const QDateTime previousStart = calendar::startOfDay(weekStart.date().addDays(-7));
  const auto previous = expenses_->getSpendingByDateRange(previousStart, getWeekEnd(previousStart));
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
  if (expenses.empty() || total == 0) return {};
  struct CategorySum {
    QString id;
    qint64 amount = 0;
  };
  std::vector<CategorySum> sums;
  for (const ExpenseSpendingRow& row : expenses) {
    if (row.isExcludedFromBudget) continue;
    auto it = std::find_if(sums.begin(), sums.end(), [&](const CategorySum& s) { return s.id == row.categoryId; });
    if (it == sums.end()) it = sums.insert(sums.end(), {row.categoryId, 0});
    it->amount = saturatingAdd(it->amount, row.amount);
  }
  std::stable_sort(sums.begin(), sums.end(), [](const CategorySum& a, const CategorySum& b) { return a.amount > b.amount; });
  if (sums.size() > 3) sums.resize(3);
  std::vector<CategorySummary> top;
  top.reserve(sums.size());
  for (const CategorySum& s : sums) {
    top.push_back({s.id, categories_->getNameSync(s.id), categories_->getEmojiSync(s.id), s.amount,
                   static_cast<double>(s.amount) / static_cast<double>(total) * 100});
  }
  return top;
}

QString WeeklySummaryService::formatChangePercentage(double percentage) {
  return (percentage >= 0 ? QStringLiteral("+") : QString()) + decimalText(percentage, 1) + u'%';
}

}  // namespace brumelo
