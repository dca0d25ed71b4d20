#include "features/fixed_expense/presentation/fixed_expense_refresh.h"

#include "services/expense_data_version.h"

namespace brumelo {

void refreshAfterFixedExpenseChange(ProviderContainer& container) { notifyExpenseDataChanged(container); }

}  // namespace brumelo
