#include "features/sync/domain/sync_service.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <algorithm>

#include "core/backend/backend_client.h"
#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/clock_provider.h"
#include "data/data_providers.h"
#include "data/database.h"
#include "data/database_helper.h"
#include "features/fixed_expense/domain/fixed_expense_registration_hold.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_local_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/data/sync_repository.h"
#include "features/sync/data/sync_table.h"
#include "services/long_operation_guard.h"

namespace brumelo {
namespace {

QCoro::Task<bool> uploadsEndedIn(QPointer<ProviderContainer> container, QString table,
                                 std::chrono::milliseconds bound) {
  if (!container) co_return true;
  // Kept alive until the wait has ended.
  const std::shared_ptr<SyncPushService> push = container->read(syncPushServiceProvider);
  QCoro::Task<bool> ended = push->uploadsEnded(std::move(table), bound);
  co_return co_await ended;
}

}  // namespace

const Provider<std::shared_ptr<SyncRepository>> syncRepositoryProvider{
    "syncRepositoryProvider", [](Ref& ref) {
      QPointer<ProviderContainer> container(&ref.container());
      const Clock clock = ref.read(clockProvider);
      auto local = std::make_shared<SyncLocalDataSource>(
          [container]() -> Database& {
            if (!container) throw AppException(QStringLiteral("The ledger is closed"));
            return container->read(databaseHelperProvider)->database();
          },
          clock);
      BackendClient* client = nullptr;
      try {
        client = ref.read(backendClientProvider).get();
      } catch (...) {
        // Without a usable backend every pull ends as "nobody is signed in".
        logWarning(lcSync(), QStringLiteral("[Sync] No backend client: ") + errorText(std::current_exception()));
      }
      auto cloud = std::make_shared<SyncCloudDataSource>(client, clock);
      auto repository = std::make_shared<SyncRepository>(std::move(local), std::move(cloud), clock,
                                                         ref.read(longOperationGuardProvider));
      repository->setUploadWait([container](QString table, std::chrono::milliseconds bound) {
        return uploadsEndedIn(container, std::move(table), bound);
      });
      repository->setTablePulled([container](const QString& table) {
        if (container) container->read(syncPushServiceProvider)->tablePulled(table);
      });
      repository->setVersionSeen([container](qint64 highest) {
        if (container) container->read(syncPushServiceProvider)->backendVersionSeen(highest);
      });
      return repository;
    }};

namespace {

// A month the other device registered as well is folded for the account the pull read for, whether
// or not its session is still active. Then the month's fixed expenses, held back until a pull of
// the push's current session begun in the month brought them down, are registered from what it
// brought, once no long job holds the ledger's write turn. With nothing held there is nothing to register, and the pull
// does not wait for a long job's turn.
QCoro::Task<> settleRegistration(QPointer<ProviderContainer> container, quint64 session, SyncResult pulled) {
  if (!container) co_return;
  const QStringList failedTables = pulled.failedTableNames;
  foldPulledFixedExpenseRegistrations(*container, pulled.account, failedTables, pulled.paymentMonths);
  const std::shared_ptr<DatabaseHelper> ledger = container->read(databaseHelperProvider);
  if (!container->read(fixedExpenseRegistrationHoldProvider)->isHeld()) co_return;
  // The pull read the fixed expenses as it began, and may have waited long on a later table: the
  // phone may have paused, changed or deleted one since. Those the month's registration is to write
  // are read again and taken as a pull takes them, so it writes from a copy one round trip old; a
  // read that fails leaves the month held for the next pull. A long job that takes the ledger before
  // the registration's turn comes makes that copy old again: it is read once more after the job.
  const bool readAgain = pulled.startedAt.isValid() && !failedTables.contains(QStringLiteral("expenses")) &&
                         !failedTables.contains(QStringLiteral("fixed_expenses"));
  for (int again = 0;; ++again) {
    if (readAgain) {
      const QStringList keys = fixedExpensesAwaitingMonth(
          ledger->database(), calendar::yearMonth(container->read(clockProvider)().date()), pulled.account);
      if (!keys.isEmpty()) {
        QCoro::Task<bool> reading = container->read(syncPushServiceProvider)->readAgain(
            QStringLiteral("fixed_expenses"), keys, pulled.account, session);
        const bool read = co_await reading;
        if (!read || !container) co_return;
      }
    }
    if (!ledger->database().writeTurnTaken()) break;
    if (readAgain && again == SyncRepository::kReadsAfterALongJob) {
      logWarning(lcFixedExpense(), QStringLiteral("[Sync] The month's fixed expenses stay held: a long job held the "
                                                  "ledger each time they were read again"));
      co_return;
    }
    co_await ledger->database().writeTurn();
    if (!container) co_return;
  }
  const std::shared_ptr<SyncPushService> push = container->read(syncPushServiceProvider);
  if (session != push->session() || !push->isSessionActive()) co_return;
  // The registration writes for the account of the session the pull ran in (checked just above),
  // only that account's fixed expenses: none signed in, nothing.
  if (push->ownerOfNewWrite().isEmpty()) co_return;
  settleFixedExpenseRegistration(*container, failedTables, pulled.startedAt);
}

}  // namespace

const StateHolderProvider<SyncService> syncServiceProvider{
    "syncServiceProvider", [](Ref& ref) {
      QPointer<ProviderContainer> container(&ref.container());
      auto service = std::make_shared<SyncService>(
          SyncPulls::of(ref.watch(syncRepositoryProvider)),
          SyncPushControl{
              [container](bool active) {
                if (container) {
                  container->read(syncPushServiceProvider)->setSessionActive(active, SyncPushService::Resend::later);
                }
              },
              [container]() -> quint64 { return container ? container->read(syncPushServiceProvider)->session() : 0; },
              [container](quint64 session, const QStringList& failedTables) {
                return container && container->read(syncPushServiceProvider)->releaseResend(session, failedTables);
              },
              [container](quint64 session, SyncResult pulled) {
                return settleRegistration(container, session, std::move(pulled));
              },
              [container]() -> std::shared_ptr<void> {
                return container ? container->read(syncPushServiceProvider)->holdForPull() : nullptr;
              }});
      // A session's first pull waits for an earlier session's pull as long as one request may take.
      try {
        if (const auto client = ref.read(backendClientProvider)) service->setEarlierPullWait(client->defaultTimeout());
      } catch (...) {
        // Without a usable backend there is no earlier pull to wait for.
      }
      return service;
    }};

SyncPulls SyncPulls::of(std::shared_ptr<SyncRepository> repository) {
  return SyncPulls{[repository] { return repository->pullIncremental(); },
                   [repository] { return repository->pullAll(); }, [repository] { return repository->getSyncMeta(); },
                   [repository] { return repository->signedInUserId(); },
                   [repository](std::chrono::milliseconds bound) { repository->setUploadWaitBound(bound); }};
}

SyncService::SyncService(SyncPulls pulls, SyncPushControl push)
    : StateHolder<SyncStatus>(SyncStatus::idle), pulls_(std::move(pulls)), push_(std::move(push)) {
  setEarlierPullWait(earlierPullWait_);
}

void SyncService::setEarlierPullWait(std::chrono::milliseconds wait) {
  earlierPullWait_ = wait;
  if (pulls_.boundUploadWait) pulls_.boundUploadWait(wait);
}

void SyncService::setSessionActive(bool active) {
  if (push_.setActive) push_.setActive(active);
}

QCoro::Task<Result<SyncResult>> SyncService::syncNow() { return run(false); }

QCoro::Task<Result<SyncResult>> SyncService::fullPull() { return run(true); }

QCoro::Task<Result<SyncResult>> SyncService::run(bool full) {
  if (state() == SyncStatus::syncing) co_return Result<SyncResult>::failure(QStringLiteral("Sync in progress"));
  setState(SyncStatus::syncing);
  const auto alive = aliveWatch();
  // Only a pull started in the session that holds unsent rows compares them.
  const quint64 session = push_.session ? push_.session() : 0;
  runningSession_ = session;
  // Nothing of the push starts until the pull has compared it; what it holds goes after the release.
  std::shared_ptr<void> pushHeld = push_.hold ? push_.hold() : nullptr;
  const SyncPulls::Pull pull = full ? pulls_.full : pulls_.incremental;
  Result<SyncResult> result = Result<SyncResult>::failure(QStringLiteral("Pull failed: nothing to pull"));
  try {
    if (pull) result = co_await pull();
  } catch (...) {
    result = Result<SyncResult>::failure(QStringLiteral("Pull failed: ") + errorText(std::current_exception()),
                                         std::current_exception());
  }
  if (expired(alive)) co_return result;
  const QString kind = full ? QStringLiteral("Full pull") : QStringLiteral("Sync");
  if (result.isFailure()) {
    setState(SyncStatus::error);
    logWarning(lcSync(), QStringLiteral("[SyncService] ") + kind + QStringLiteral(" failed: ") + result.message());
    // No table was compared: what the pull held back waits as at a session's start.
    QStringList tables;
    for (const SyncTable& table : syncTables()) tables.append(table.localTable);
    release(session, tables);
    co_return result;
  }
  // Still syncing: no other pull starts before the held rows are settled and let go.
  if (push_.beforeRelease) {
    try {
      co_await push_.beforeRelease(session, result.data());
    } catch (...) {
      logWarning(lcSync(), QStringLiteral("[SyncService] Settling what waits after the pull failed: ") +
                               errorText(std::current_exception()));
    }
    if (expired(alive)) co_return result;
  }
  setState(result.data().errors.isEmpty() ? SyncStatus::synced : SyncStatus::error);
  if (push_.release) result.data().changesWaiting = release(session, result.data().failedTableNames);
  pushHeld.reset();
  if (full || result.data().pulled > 0) {
    logLine(lcSync(), QStringLiteral("[SyncService] ") + kind + QStringLiteral(": ") +
                          QString::number(result.data().pulled) + QStringLiteral(" pulled"));
  }
  co_return result;
}

bool SyncService::release(quint64 session, const QStringList& failedTables) {
  if (!push_.release) return false;
  try {
    return push_.release(session, failedTables);
  } catch (...) {
    logWarning(lcSync(),
               QStringLiteral("[SyncService] Resend after the pull failed: ") + errorText(std::current_exception()));
    return false;
  }
}

QCoro::Task<Result<SyncResult>> SyncService::smartPull(std::function<void(bool waiting)> waiting) {
  const auto alive = aliveWatch();
  const auto earlierPullRuns = [this] {
    return state() == SyncStatus::syncing && push_.session && push_.session() != runningSession_;
  };
  if (earlierPullRuns()) {
    // Each request of the earlier pull ends at the client's time-out, but a slow backend can keep
    // the pull itself going for minutes: the wait ends at its own bound.
    if (waiting) waiting(true);
    QElapsedTimer waited;
    waited.start();
    const std::chrono::milliseconds bound = earlierPullWait_;
    while (earlierPullRuns()) {
      const std::chrono::milliseconds left = bound - std::chrono::milliseconds(waited.elapsed());
      if (left <= std::chrono::milliseconds(0)) {
        logWarning(lcSync(), QStringLiteral("[SyncService] The earlier session's pull did not end within ") +
                                 QString::number(bound.count()) + QStringLiteral(" ms; the first pull is not run"));
        co_return Result<SyncResult>::failure(kEarlierSyncRunning);
      }
      co_await QCoro::sleepFor(std::min(left, std::chrono::milliseconds(50)));
      if (expired(alive)) co_return Result<SyncResult>::failure(QStringLiteral("Sync in progress"));
    }
    if (waiting) waiting(false);
  }
  SyncMeta meta;
  QString user;
  try {
    if (pulls_.meta) meta = pulls_.meta();
    if (pulls_.userId) user = pulls_.userId();
  } catch (...) {
    co_return Result<SyncResult>::failure(QStringLiteral("Pull failed: ") + errorText(std::current_exception()),
                                          std::current_exception());
  }
  if (meta.lastSyncVersion < 1) {
    logLine(lcSync(), QStringLiteral("[SyncService] Smart pull: full (first time)"));
    co_return co_await fullPull();
  }
  if (meta.syncUserId != user) {
    logLine(lcSync(), QStringLiteral("[SyncService] Smart pull: full (another user's data)"));
    co_return co_await fullPull();
  }
  logLine(lcSync(), QStringLiteral("[SyncService] Smart pull: incremental (last version: ") +
                        QString::number(meta.lastSyncVersion) + QStringLiteral(")"));
  co_return co_await syncNow();
}

}  // namespace brumelo
