#pragma once
// The container's fixed-expense repository over a data source on the shared connection, kept for
// the life of the container.
#include <memory>

#include "core/providers/provider.h"
#include "features/fixed_expense/data/fixed_expense_repository.h"

namespace brumelo {

extern const Provider<std::shared_ptr<FixedExpenseRepository>> fixedExpenseRepositoryProvider;

}  // namespace brumelo
