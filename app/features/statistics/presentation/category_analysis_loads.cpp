/*
 * Both coroutines wait for the category analysis service from the container and then return its
 * answer unchanged, so a Failure reaches the caller as a value.
 */
#include "features/statistics/presentation/category_analysis_loads.h"

#include "core/providers/clock_provider.h"
#include "core/providers/future_provider.h"
#include "core/providers/provider_container.h"
#include "features/statistics/domain/category_analysis_service.h"
#include "features/statistics/domain/date_range_helper.h"

namespace brumelo {

QCoro::Task<Result<CategoryAnalysisEntity>> loadCategoryAnalysis(ProviderContainer* container,
                                                                 statistics::PeriodFilter period) {
  std::shared_ptr<CategoryAnalysisService> service =
      co_await awaitFuture(*container, categoryAnalysisServiceFutureProvider);
  co_return service->getAnalysis(period);
}

// categoryId is taken by value, so the coroutine keeps its own copy across the wait.
QCoro::Task<Result<std::vector<DailyAmount>>> loadCategoryDays(ProviderContainer* container, QString categoryId,
                                                               statistics::PeriodFilter period) {
  // The range is fixed before the wait, so a service that becomes ready after midnight still reads
  // the days reckoned at the call.
  const DateRange range = DateRangeHelper(container->read(clockProvider)).getRange(period);
  std::shared_ptr<CategoryAnalysisService> service =
      co_await awaitFuture(*container, categoryAnalysisServiceFutureProvider);
  co_return service->getCategoryDailyTrend(categoryId, range);
}

}  // namespace brumelo
