/*
 * Joins ledger rows, category names and budgets into an analysis of a period, and spreads one
 * category's amounts over the days of a range. For the analysis the rows are summed per category
 * first, the total is taken from those sums, and the sorted sums then become items with share and
 * budget. The trend fills a slot for each day by comparing milliseconds and converts a row's time
 * only when it falls outside those days. Ledger failures come back as failed results with the
 * ledger's message, while unreadable budgets merely leave the items without one.
 */
#include "features/statistics/domain/category_analysis_service.h"

#include <algorithm>
#include <map>

#include "core/calendar.h"
#include "core/saturating_add.h"
#include "core/providers/clock_provider.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/statistics/domain/category_totals.h"
#include "features/statistics/domain/day_bounds.h"
#include "services/categories_notifier.h"
#include "services/category_service.h"

namespace brumelo {

const FutureProvider<std::shared_ptr<CategoryAnalysisService>> categoryAnalysisServiceFutureProvider{
    "categoryAnalysisServiceFutureProvider", [](Ref& ref) -> QCoro::Task<std::shared_ptr<CategoryAnalysisService>> {
      auto expenses = ref.watch(expenseRepositoryProvider);
      // Watched for its changes alone; the value is not used here.
      ref.watch(categoriesProvider);
      auto categories = ref.watch(categoryServiceProvider);
      auto budgets = co_await watchFuture(ref, categoryBudgetServiceFutureProvider);
      // The clock is read rather than watched, as it is not among the inputs that rebuild the
      // service.
      co_return std::make_shared<CategoryAnalysisService>(
          std::move(expenses), std::move(budgets), std::move(categories), DateRangeHelper(ref.read(clockProvider)));
    }};

CategoryAnalysisService::CategoryAnalysisService(std::shared_ptr<ExpenseRepository> expenses,
                                                 std::shared_ptr<CategoryBudgetService> budgets,
                                                 std::shared_ptr<CategoryService> categories,
                                                 DateRangeHelper dateRangeHelper)
    : expenses_(std::move(expenses)),
      budgets_(std::move(budgets)),
      categories_(std::move(categories)),
      dateRangeHelper_(std::move(dateRangeHelper)) {}

Result<CategoryAnalysisEntity> CategoryAnalysisService::getAnalysis(statistics::PeriodFilter filter) {
  using Analysis = Result<CategoryAnalysisEntity>;
  try {
    // No custom range is passed, so PeriodFilter::custom throws here and the catch below turns it
    // into a failure.
    const DateRange range = dateRangeHelper_.getRange(filter);
    const auto rows = expenses_->getSpendingByDateRange(range.start, range.end);
    if (rows.isFailure()) return Analysis::failure(rows.message());

    std::vector<CategoryTotal> totals = sumByCategory(rows.data(), ExcludedExpenses::counted);
    // Added up from the category sums, so the total and the shares rest on the same rows.
    qint64 totalAmount = 0;
    for (const CategoryTotal& total : totals) totalAmount = saturatingAdd(totalAmount, total.amount);

    // Stays empty for a period that spans months, and the items then carry neither budget nor
    // usage rate.
    QHash<QString, BudgetInfo> budgets;
    if (isSingleMonth(range.start, range.end)) {
      // Either end would do, since both lie in the same local month.
      const QDate month = range.start.toLocalTime().date();
      budgets = getBudgetInfo(month.year(), month.month());
    }

    // The items are built in this order, so sorting has to come before the loop.
    sortLargestFirst(totals);
    CategoryAnalysisEntity analysis{range.start, range.end, totalAmount, {}};
    analysis.categories.reserve(totals.size());
    for (const CategoryTotal& total : totals) {
      CategoryAnalysisItem item{total.categoryId,
                                categories_->getNameSync(total.categoryId),
                                categories_->getEmojiSync(total.categoryId),
                                total.amount,
                                0,
                                std::nullopt,
                                std::nullopt};
      // The guard avoids dividing by zero and leaves the share at 0. The casts keep the fraction:
      // 30000 of 120000 gives 0.25, where whole-number division would give 0.
      if (totalAmount >= 1) item.percentage = static_cast<double>(total.amount) / static_cast<double>(totalAmount);
      // Items come from the spending sums, so a category with a budget but no rows in the period
      // does not appear.
      if (const auto budget = budgets.constFind(total.categoryId); budget != budgets.cend()) {
        item.budgetAmount = budget->budgetAmount;
        item.budgetUsageRate = budget->usageRate;
      }
      analysis.categories.push_back(std::move(item));
    }
    return Analysis::success(std::move(analysis));
  } catch (...) {
    // Whatever was thrown above ends here, and the exception itself travels with the message for
    // the caller.
    const std::exception_ptr error = std::current_exception();
    return Analysis::failure(QStringLiteral("카테고리 분석에 실패했습니다: ") + errorText(error), error);
  }
}

// Gives one entry per day in date order. Unlike getAnalysis it catches nothing, so an exception
// from the ledger or the date code reaches the caller.
Result<std::vector<DailyAmount>> CategoryAnalysisService::getCategoryDailyTrend(const QString& categoryId,
                                                                                const DateRange& range) {
  using Trend = Result<std::vector<DailyAmount>>;
  // The ledger reads whole days, so a range ending earlier on its start's date would still bring
  // that day's rows; a range that ends before it starts has no days at all.
  if (range.end < range.start) return Trend::success({});
  const auto rows = expenses_->getCategoryAmountsByDateRange(categoryId, range.start, range.end);
  if (rows.isFailure()) return Trend::failure(rows.message());

  // The local midnights bounding each day of the range, so that a row finds its day by comparing
  // milliseconds rather than converting its time.
  const DayBounds bounds(range.start.toLocalTime().date(), static_cast<int>(DateRangeHelper::getDaysInRange(range)));
  // Each slot starts at 0, so a day without spending still gets its entry: three days with 500
  // spent on the second give 0, 500, 0.
  std::vector<qint64> amounts(static_cast<size_t>(bounds.dayCount()), 0);
  std::map<qint64, qint64> otherDays;  // local midnight in ms → amount, for rows outside the prepared days

  for (const ExpenseDatedAmount& row : rows.data()) {
    // -1 marks a row before the first prepared midnight or at or after the last one.
    const int index = bounds.indexOf(row.date);
    if (index >= 0) {
      amounts[static_cast<size_t>(index)] = saturatingAdd(amounts[static_cast<size_t>(index)], row.amount);
    } else {
      const QDate day = QDateTime::fromMSecsSinceEpoch(row.date).toLocalTime().date();
      // Keyed by midnight, so rows of the same day meet in one entry, which starts at 0 when first
      // touched.
      qint64& amount = otherDays[calendar::startOfDay(day).toMSecsSinceEpoch()];
      amount = saturatingAdd(amount, row.amount);
    }
  }

  std::vector<DailyAmount> trend;
  trend.reserve(amounts.size() + otherDays.size());
  for (int i = 0; i < bounds.dayCount(); ++i) trend.push_back({bounds.start(i), amounts[static_cast<size_t>(i)]});
  for (const auto& [midnight, amount] : otherDays) {
    trend.push_back({QDateTime::fromMSecsSinceEpoch(midnight).toLocalTime(), amount});
  }
  // The prepared days are in order already; only days found outside them need their place.
  if (!otherDays.empty()) {
    std::stable_sort(trend.begin(), trend.end(),
                     [](const DailyAmount& a, const DailyAmount& b) { return a.date < b.date; });
  }
  return Trend::success(std::move(trend));
}

bool CategoryAnalysisService::isSingleMonth(const QDateTime& start, const QDateTime& end) {
  const QDate a = start.toLocalTime().date();
  const QDate b = end.toLocalTime().date();
  // The year counts too: March of one year to March of the next is not a single month.
  return a.year() == b.year() && a.month() == b.month();
}

QHash<QString, CategoryAnalysisService::BudgetInfo> CategoryAnalysisService::getBudgetInfo(int year, int month) {
  QHash<QString, BudgetInfo> info;
  const auto entries = budgets_->getAllCategoryBudgets(year, month);
  if (entries.isFailure()) return info;
  for (const CategoryBudgetEntity& entry : entries.data()) {
    // Categories without a budget of at least 1 are left out, so their items show none. Should an
    // id occur twice, the later entry replaces the earlier.
    if (entry.budgetAmount && *entry.budgetAmount >= 1) {
      info.insert(entry.categoryId, {*entry.budgetAmount, entry.usageRate});
    }
  }
  return info;
}

}  // namespace brumelo
