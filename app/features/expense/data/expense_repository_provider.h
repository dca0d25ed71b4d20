#pragma once
// The container's expense repository: ExpenseRepositoryImpl over a data source on the shared
// connection, kept for the life of the container.
#include <memory>

#include "core/providers/provider.h"
#include "core/providers/clock_provider.h"
#include "data/data_providers.h"
#include "features/expense/data/expense_repository_impl.h"

namespace brumelo {

inline const Provider<std::shared_ptr<ExpenseRepository>> expenseRepositoryProvider{
    "expenseRepositoryProvider", [](Ref& ref) -> std::shared_ptr<ExpenseRepository> {
      // The helper lives in the same container, which outlives this repository.
      return std::make_shared<ExpenseRepositoryImpl>(
          std::make_shared<ExpenseDataSource>(*ref.watch(databaseHelperProvider), ref.read(clockProvider)));
    }};

}  // namespace brumelo
