/*
 * Passes the container on twice, in this order: the expense data notice, then the ledger views'
 * reload request.
 */
#include "features/fixed_expense/presentation/fixed_expense_refresh.h"

#include "services/ledger_views_reload.h"
#include "services/expense_data_version.h"

namespace brumelo {

void refreshAfterFixedExpenseChange(ProviderContainer& container) {
  notifyExpenseDataChanged(container);
  requestLedgerViewsReload(container);
}

}  // namespace brumelo
