#pragma once
// Spending per category over a statistics period, with each category's share and, for a period
// within one month, its budget; and one category's spending day by day. Expenses excluded from the
// budget count here, while the budget usage comes from the budget service, which leaves them out.
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "core/providers/future_provider.h"
#include "core/result.h"
#include "features/statistics/domain/category_analysis_entity.h"
#include "features/statistics/domain/daily_amount.h"
#include "features/statistics/domain/date_range_helper.h"

namespace brumelo {

class CategoryBudgetService;
class CategoryService;
class ExpenseRepository;

class CategoryAnalysisService {
 public:
  CategoryAnalysisService(std::shared_ptr<ExpenseRepository> expenses, std::shared_ptr<CategoryBudgetService> budgets,
                          std::shared_ptr<CategoryService> categories, DateRangeHelper dateRangeHelper);

  Result<CategoryAnalysisEntity> getAnalysis(statistics::PeriodFilter filter);
  Result<std::vector<DailyAmount>> getCategoryDailyTrend(const QString& categoryId, const DateRange& range);

 private:
  struct BudgetInfo {
    qint64 budgetAmount = 0;
    double usageRate = 0;
  };

  static bool isSingleMonth(const QDateTime& start, const QDateTime& end);
  // Empty when the budgets cannot be read: the analysis is still worth showing without them.
  QHash<QString, BudgetInfo> getBudgetInfo(int year, int month);

  std::shared_ptr<ExpenseRepository> expenses_;
  std::shared_ptr<CategoryBudgetService> budgets_;
  std::shared_ptr<CategoryService> categories_;
  DateRangeHelper dateRangeHelper_;
};

// Built again when the expense repository, the category list or the category budget service
// changes; on the system clock.
extern const FutureProvider<std::shared_ptr<CategoryAnalysisService>> categoryAnalysisServiceFutureProvider;

}  // namespace brumelo
