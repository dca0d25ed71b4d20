#pragma once
// The data-change signal. The version moves by itself after every committed write to the ledger,
// whoever made it (a screen, an import, the fixed-expense registration, a sync pull): the commits
// of one turn of the event loop raise it once, at the start of the next turn. A writer may still
// call notifyExpenseDataChanged to raise it at once; that takes the place of the pending raise of
// its own commit. Readers follow expenseDataVersionProvider. The version starts at 0 and only grows.
#include <QObject>
#include <memory>

#include "core/providers/provider.h"
#include "core/providers/state_provider.h"

namespace brumelo {

class ExpenseDatabase;

// Raises the container's data version once after the ledger's commits of one event-loop turn.
class LedgerCommitWatch {
 public:
  LedgerCommitWatch(ProviderContainer& container, std::shared_ptr<ExpenseDatabase> database);
  ~LedgerCommitWatch();
  LedgerCommitWatch(const LedgerCommitWatch&) = delete;
  LedgerCommitWatch& operator=(const LedgerCommitWatch&) = delete;

  // Drops the raise waiting for the next turn (the caller raises the version itself).
  void takePending() { pending_ = false; }

 private:
  void committed();

  ProviderContainer& container_;
  std::shared_ptr<ExpenseDatabase> database_;
  int listenerId_ = 0;
  bool pending_ = false;
  QObject context_;
};

extern const Provider<std::shared_ptr<LedgerCommitWatch>> ledgerCommitWatchProvider;

// Reading the version starts following the ledger's commits in its container.
inline const StateProvider<int> expenseDataVersionProvider{"expenseDataVersionProvider", [](Ref& ref) {
                                                             ref.read(ledgerCommitWatchProvider);
                                                             return 0;
                                                           }};

// Raises the data version by one and logs "[DataSync] 지출 데이터 변경 알림 (v<n>)".
void notifyExpenseDataChanged(ProviderContainer& container);

}  // namespace brumelo
