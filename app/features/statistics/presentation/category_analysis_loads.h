#pragma once
// The reads behind the category screens, through the category analysis service of the container.
// A service that cannot be built throws; a read that fails answers a Failure.
#include <qcoro/qcorotask.h>
#include <vector>

#include "core/result.h"
#include "features/statistics/domain/category_analysis_entity.h"
#include "features/statistics/domain/daily_amount.h"
#include "features/statistics/domain/period_filter.h"

namespace brumelo {

class ProviderContainer;

QCoro::Task<Result<CategoryAnalysisEntity>> loadCategoryAnalysis(ProviderContainer* container,
                                                                 statistics::PeriodFilter period);
// The category's days over the period's range, reckoned on the container's clock.
QCoro::Task<Result<std::vector<DailyAmount>>> loadCategoryDays(ProviderContainer* container, QString categoryId,
                                                               statistics::PeriodFilter period);

}  // namespace brumelo
