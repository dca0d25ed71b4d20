/*
 * Gathers the commits of one turn into a single raise of the version: the first sets pending_ and
 * starts a zero timer, later ones find it set and return. Three commits at version 4 thus give 5,
 * not 7.
 */
#include "services/expense_data_version.h"

#include <QTimer>

#include "core/log.h"
#include "core/log_categories.h"
#include "data/data_providers.h"

namespace brumelo {
namespace {

void raiseVersion(ProviderContainer& container) {
  auto& version = container.read(expenseDataVersionProvider.notifier);
  version.update([](int current) { return current + 1; });
  logLine(lcDataSync(), QStringLiteral("[DataSync] 지출 데이터 변경 알림 (v%1)").arg(version.state()));
}

}  // namespace

LedgerCommitWatch::LedgerCommitWatch(ProviderContainer& container, std::shared_ptr<ExpenseDatabase> database)
    : container_(container), database_(std::move(database)) {
  // The callback holds this, so the destructor must unregister it before the watch is gone.
  listenerId_ = database_->addCommitListener([this] { committed(); });
}

LedgerCommitWatch::~LedgerCommitWatch() { database_->removeCommitListener(listenerId_); }

void LedgerCommitWatch::committed() {
  if (pending_) return;
  // The timer below is bound to context_, so destroying the watch cancels a waiting call.
  pending_ = true;
  // The readers run at the start of the next turn, after the writer has finished its work.
  QTimer::singleShot(0, &context_, [this] {
    // Already false when notifyExpenseDataChanged has raised the version for these commits.
    if (!pending_) return;
    pending_ = false;
    raiseVersion(container_);
  });
}

const Provider<std::shared_ptr<LedgerCommitWatch>> ledgerCommitWatchProvider{
    "ledgerCommitWatchProvider",
    [](Ref& ref) { return std::make_shared<LedgerCommitWatch>(ref.container(), ref.watch(expenseDatabaseProvider)); }};

void notifyExpenseDataChanged(ProviderContainer& container) {
  container.read(ledgerCommitWatchProvider)->takePending();
  raiseVersion(container);
}

}  // namespace brumelo
