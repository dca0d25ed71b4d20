#pragma once
// The data-change signal. Every writer of expense data (and of what derives from it: budgets,
// categories, an import, a reset, a finished sync) calls notifyExpenseDataChanged afterwards;
// readers follow expenseDataVersionProvider. The version starts at 0 and only grows.
#include "core/providers/state_provider.h"

namespace brumelo {

inline const StateProvider<int> expenseDataVersionProvider{"expenseDataVersionProvider", [](Ref&) { return 0; }};

// Raises the data version by one and logs "[DataSync] 지출 데이터 변경 알림 (v<n>)".
void notifyExpenseDataChanged(ProviderContainer& container);

}  // namespace brumelo
