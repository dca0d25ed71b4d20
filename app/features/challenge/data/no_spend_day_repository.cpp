/*
 * Wires the no-spend day repository to the container's database helper and runs its reads inside
 * guardedResult, so that callers get a Result where the data source would throw.
 */
#include "features/challenge/data/no_spend_day_repository.h"

#include "core/result_guard.h"
#include "data/data_providers.h"
#include "features/challenge/data/no_spend_day_data_source.h"

namespace brumelo {

// The data source keeps a plain reference to the helper, so this wiring relies on the container
// keeping the helper alive.
const Provider<std::shared_ptr<NoSpendDayRepository>> noSpendDayRepositoryProvider{
    "noSpendDayRepositoryProvider", [](Ref& ref) -> std::shared_ptr<NoSpendDayRepository> {
      // The helper lives in the same container, which outlives this repository.
      return std::make_shared<NoSpendDayRepositoryImpl>(
          std::make_shared<NoSpendDayDataSource>(*ref.watch(databaseHelperProvider)));
    }};

NoSpendDayRepositoryImpl::NoSpendDayRepositoryImpl(std::shared_ptr<NoSpendDayDataSource> dataSource)
    : dataSource_(std::move(dataSource)) {}

Result<std::vector<NoSpendDayEntity>> NoSpendDayRepositoryImpl::getAll() {
  // The lambda may capture by reference, since the finished Result is returned from this same
  // call.
  return guardedResult(QStringLiteral("무지출 데이 목록 조회에 실패했습니다"), [&] { return dataSource_->getAll(); });
}

Result<std::vector<NoSpendDayEntity>> NoSpendDayRepositoryImpl::getByMonth(int year, int month) {
  return guardedResult(QStringLiteral("월간 무지출 데이 조회에 실패했습니다"),
                       [&] { return dataSource_->getByMonth(year, month); });
}

}  // namespace brumelo
