/*
 * Decides for which account and when a month's fixed expenses may be registered or folded around a
 * pull, and hands the work to the registration service. The two steps that follow a pull, folding
 * and settling, both stop when either the expenses or the fixed expenses table failed to come
 * down. Settling goes through the shared hold and registers only when releasing it answers true.
 * The queries for waiting fixed expenses resolve their account as the service does, so both look
 * at the same owner's rows.
 */
#include "features/fixed_expense/domain/fixed_expense_registration_hold.h"

#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "data/database.h"
#include "data/expense_schema.h"
#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"

namespace brumelo {
namespace {

// Runs `step` on the container's registration service; a service that cannot be built is logged.
template <class Step>
void withRegistration(ProviderContainer& container, const QString& what, Step&& step) {
  try {
    // The step runs inside the try as well, so neither a failed result nor an exception reaches
    // the caller; the count of a successful run is dropped.
    const Result<int> result = step(*container.read(fixedExpenseAutoRegistrationServiceProvider));
    if (result.isFailure()) logWarning(lcFixedExpense(), what + result.message());
  } catch (...) {
    logWarning(lcFixedExpense(), what + errorText(std::current_exception()));
  }
}

// A table the pull did not bring down whole may hide the other device's registration or change.
bool broughtWhole(const QStringList& failedTables) {
  return !failedTables.contains(QStringLiteral("expenses")) && !failedTables.contains(QStringLiteral("fixed_expenses"));
}

}  // namespace

std::optional<QString> registeringAccount(Database& db, const std::optional<QString>& claimed) {
  if (claimed && !claimed->isEmpty()) return claimed;
  // NULLIF makes an empty sync_user_id read as no account, just as an empty claim is passed over
  // above.
  const std::optional<Row> meta =
      db.queryFirst(QStringLiteral("SELECT NULLIF(sync_user_id, '') AS account FROM sync_meta WHERE id = 1"));
  if (!meta) return std::nullopt;
  return meta->value(QStringLiteral("account")).text();
}

bool fixedExpensesAwaitMonth(Database& db, int yearMonth) {
  try {
    return !fixedExpensesAwaitingMonth(db, yearMonth, registeringAccount(db, db.claimWrite())).isEmpty();
  } catch (...) {
    logWarning(lcFixedExpense(), QStringLiteral("고정지출을 읽지 못했습니다: ") + errorText(std::current_exception()));
    // A failed read counts as still waiting, so an error is not taken for a registered month.
    return true;
  }
}

QStringList fixedExpensesAwaitingMonth(Database& db, int yearMonth, const std::optional<QString>& account) {
  QStringList ids;
  const QString owner = schema::fixedExpenseAccountColumn();
  const SqlValue of = account ? SqlValue(*account) : SqlValue();
  // The NULL test is needed because NULL <> ? is not true in SQL and would drop a fixed expense
  // never stamped. For 202405, stamps of NULL and 202404 are listed and 202405 is not. A null
  // account matches every owner.
  db.queryEach(QStringLiteral("SELECT id FROM fixed_expenses WHERE deleted_at IS NULL AND is_active = 1 AND "
                              "(last_registered_month IS NULL OR last_registered_month <> ?) AND "
                              "(? IS NULL OR %1 IS NULL OR %1 = ?)")
                   .arg(owner),
               {yearMonth, of, of}, [&](const Row& row) {
                 if (const std::optional<QString> id = row.value(QStringLiteral("id")).text()) ids.append(*id);
               });
  return ids;
}

void foldPulledFixedExpenseRegistrations(ProviderContainer& container, const QString& account,
                                         const QStringList& failedTables, const QList<int>& pulledMonths) {
  // The service takes an empty account as leave to choose one itself, so the fold stops here
  // instead.
  if (account.isEmpty() || !broughtWhole(failedTables)) return;
  withRegistration(container, QStringLiteral("고정지출 중복 등록 정리 실패: "),
                   [&](FixedExpenseAutoRegistrationService& service) {
                     return service.foldDuplicateRegistrations(pulledMonths, account);
                   });
}

void settleFixedExpenseRegistration(ProviderContainer& container, const QStringList& failedTables,
                                    const QDateTime& pullBegan) {
  if (!broughtWhole(failedTables)) return;
  // The month as the registration reads it from the same clock.
  const int month = calendar::yearMonth(container.read(clockProvider)().date());
  // A pull begun on 31 May and settled on 1 June gives 202405 against 202406: its copy may predate
  // the new month, so the hold is left alone.
  if (!pullBegan.isValid() || calendar::yearMonth(pullBegan.date()) != month) return;
  const std::shared_ptr<FixedExpenseRegistrationHold> hold = container.read(fixedExpenseRegistrationHoldProvider);
  // This pull's copy is the month's: one not yet seen is held here and let go at once.
  hold->isHeldFor(month);
  if (!hold->release()) return;
  withRegistration(container, QStringLiteral("고정지출 자동 등록 실패: "),
                   [](FixedExpenseAutoRegistrationService& service) { return service.registerMonthlyFixedExpenses(); });
}

}  // namespace brumelo
