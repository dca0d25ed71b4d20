#include "features/fixed_expense/data/fixed_expense_repository_provider.h"

#include "core/providers/clock_provider.h"
#include "data/data_providers.h"
#include "features/fixed_expense/data/fixed_expense_repository_impl.h"

namespace brumelo {

const Provider<std::shared_ptr<FixedExpenseRepository>> fixedExpenseRepositoryProvider{
    "fixedExpenseRepositoryProvider", [](Ref& ref) -> std::shared_ptr<FixedExpenseRepository> {
      // The helper lives in the same container, which outlives this repository.
      return std::make_shared<FixedExpenseRepositoryImpl>(
          std::make_shared<FixedExpenseDataSource>(*ref.watch(databaseHelperProvider), ref.read(clockProvider)));
    }};

}  // namespace brumelo
