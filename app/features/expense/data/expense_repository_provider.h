#pragma once
// The process's expense repository: ExpenseRepositoryImpl over a data source on the shared
// connection, kept for the life of the container.
#include <memory>

#include "core/providers/provider.h"
#include "data/database_helper.h"
#include "features/expense/data/expense_repository_impl.h"

namespace brumelo {

inline const Provider<std::shared_ptr<ExpenseRepository>> expenseRepositoryProvider{
    "expenseRepositoryProvider", [](Ref&) -> std::shared_ptr<ExpenseRepository> {
      return std::make_shared<ExpenseRepositoryImpl>(std::make_shared<ExpenseDataSource>(DatabaseHelper::instance()));
    }};

}  // namespace brumelo
