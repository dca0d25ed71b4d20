#pragma once
// Holds the month's registration of fixed expenses back until this ledger's copy is known to be up
// to date: the phone may have registered the month, or deleted, paused or changed a fixed expense,
// since this ledger last synced. Whoever follows the PC session holds it whenever no session is
// active (at the start, while a session is on its way, after it lapsed or ended), for the account
// that last synced the ledger then; only a pull of that account's active session (of any account
// when the ledger was never synced) that brought the fixed expenses and the expenses down whole
// lets it go and registers the month from what that pull brought. So a month is registered only
// from an up-to-date copy of its account's fixed expenses, never needs to be taken back, and
// another account signed in meanwhile registers nothing of them. Nothing waits on the hold: it only
// keeps the registration from running, and the next such pull (a session's first, or the user's
// sync) ends it. Until then the month's payments are not in the ledger.
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

#include "core/providers/provider.h"

namespace brumelo {

class FixedExpenseRegistrationHold {
 public:
  // Holds for `account` (empty: any account); a hold already in force keeps the account it waits for.
  void hold(const QString& account = {}) {
    if (std::exchange(held_, true)) return;
    account_ = account;
  }
  // Lets go when held for `account` or for any; true when it did.
  bool releaseFor(const QString& account) {
    if (!held_ || (!account_.isEmpty() && account_ != account)) return false;
    held_ = false;
    return true;
  }
  bool isHeld() const { return held_; }

 private:
  bool held_ = false;
  QString account_;
};

// One for the process, never held unless someone holds it.
inline const Provider<std::shared_ptr<FixedExpenseRegistrationHold>> fixedExpenseRegistrationHoldProvider{
    "fixedExpenseRegistrationHoldProvider", [](Ref&) { return std::make_shared<FixedExpenseRegistrationHold>(); }};

// After a pull that brought rows: a month another device registered as well is folded into one
// registration. Failures are logged.
void foldPulledFixedExpenseRegistrations(ProviderContainer& container);
// After a pull of `account`'s active session, before what waited for it goes up: when the pull
// brought the fixed expenses and the expenses down whole (neither is among `failedTables`, local
// names) and the hold waits for that account, lets it go and registers the month now. Else the hold
// stays as it is. Failures are logged.
void settleFixedExpenseRegistration(ProviderContainer& container, const QString& account,
                                    const QStringList& failedTables);

}  // namespace brumelo
