#pragma once
// A request for the ledger's overview screens built afresh: the dashboard's and the expense
// list's view models watch this counter, so raising it discards both and the next reader gets
// one that loads in full (for the dashboard: month transition, fixed-expense registration,
// fetch) instead of only fetching again. Fixed-expense changes, a data reset and an import ask
// for it; those features cannot name the two view models themselves, since both already depend
// on them.
#include "core/providers/state_provider.h"

namespace brumelo {

inline const StateProvider<int> ledgerViewsReloadRequestProvider{"ledgerViewsReloadRequestProvider",
                                                                 [](Ref&) { return 0; }};

void requestLedgerViewsReload(ProviderContainer& container);

}  // namespace brumelo
