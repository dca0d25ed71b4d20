#include "services/expense_data_version.h"

#include "core/log.h"
#include "core/log_categories.h"

namespace brumelo {

void notifyExpenseDataChanged(ProviderContainer& container) {
  auto& version = container.read(expenseDataVersionProvider.notifier);
  version.update([](int current) { return current + 1; });
  logLine(lcDataSync(), QStringLiteral("[DataSync] 지출 데이터 변경 알림 (v%1)").arg(version.state()));
}

}  // namespace brumelo
