#include "features/fixed_expense/domain/fixed_expense_registration_hold.h"

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/provider_container.h"
#include "data/data_providers.h"
#include "data/database.h"
#include "data/database_helper.h"
#include "features/fixed_expense/data/provisional_registrations.h"
#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"

namespace brumelo {
namespace {

// Runs `step` on the container's registration service; a service that cannot be built is logged.
template <class Step>
void withRegistration(ProviderContainer& container, const QString& what, Step&& step) {
  try {
    const Result<int> result = step(*container.read(fixedExpenseAutoRegistrationServiceProvider));
    if (result.isFailure()) logWarning(lcFixedExpense(), what + result.message());
  } catch (...) {
    logWarning(lcFixedExpense(), what + errorText(std::current_exception()));
  }
}

}  // namespace

void releaseFixedExpenseRegistration(ProviderContainer& container) {
  if (!container.read(fixedExpenseRegistrationHoldProvider)->release()) return;
  withRegistration(container, QStringLiteral("고정지출 자동 등록 실패: "),
                   [](FixedExpenseAutoRegistrationService& service) { return service.registerMonthlyFixedExpenses(); });
}

void foldPulledFixedExpenseRegistrations(ProviderContainer& container) {
  withRegistration(container, QStringLiteral("고정지출 중복 등록 정리 실패: "),
                   [](FixedExpenseAutoRegistrationService& service) { return service.foldDuplicateRegistrations(); });
}

void settleProvisionalFixedExpenseRegistration(ProviderContainer& container, const QStringList& failedTables) {
  if (failedTables.contains(QStringLiteral("expenses"))) return;  // its rows still wait, noted
  try {
    Database& db = container.read(databaseHelperProvider)->database();
    if (!provisional_registrations::any(db)) return;
    // The fixed expenses were not compared: what the registration wrote goes up as it is.
    if (failedTables.contains(QStringLiteral("fixed_expenses"))) {
      provisional_registrations::forgetAll(db);
      return;
    }
    const int taken = provisional_registrations::takeBackReplaced(db);
    if (taken == 0) return;
    logLine(lcFixedExpense(), QStringLiteral("고정지출 임시 등록 취소: ") + QString::number(taken) +
                                  QStringLiteral("건, 동기화된 고정지출로 다시 등록합니다"));
  } catch (...) {
    logWarning(lcFixedExpense(), QStringLiteral("고정지출 임시 등록 정리 실패: ") + errorText(std::current_exception()));
    return;
  }
  withRegistration(container, QStringLiteral("고정지출 자동 등록 실패: "),
                   [](FixedExpenseAutoRegistrationService& service) { return service.registerMonthlyFixedExpenses(); });
}

}  // namespace brumelo
