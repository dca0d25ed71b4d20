/*
 * Adds one to a shared counter, so that every request changes its value.
 */
#include "services/ledger_views_reload.h"

namespace brumelo {

void requestLedgerViewsReload(ProviderContainer& container) {
  container.read(ledgerViewsReloadRequestProvider.notifier).update([](int current) { return current + 1; });
}

}  // namespace brumelo
