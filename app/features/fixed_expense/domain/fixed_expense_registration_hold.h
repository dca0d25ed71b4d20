#pragma once
// Holds the month's registration of fixed expenses back while the program waits for the PC
// session's first pull: the phone may have registered the month already. Whoever follows the
// session holds it while a session is on its way (a stored one verified, a sign-in, a pairing code
// asked for) and lets it go (and runs the registration) once that pull has ended, failed
// included, or the session settled in another state than active; a registration written then,
// with no session, goes up at the next session's start.
#include <QStringList>
#include <memory>
#include <utility>

#include "core/providers/provider.h"

namespace brumelo {

class FixedExpenseRegistrationHold {
 public:
  void hold() { held_ = true; }
  // Lets go; true when it was held.
  bool release() { return std::exchange(held_, false); }
  bool isHeld() const { return held_; }

 private:
  bool held_ = false;
};

// One for the process, never held unless someone holds it.
inline const Provider<std::shared_ptr<FixedExpenseRegistrationHold>> fixedExpenseRegistrationHoldProvider{
    "fixedExpenseRegistrationHoldProvider", [](Ref&) { return std::make_shared<FixedExpenseRegistrationHold>(); }};

// Lets the hold go and, when it was held, registers the month now. Failures are logged.
void releaseFixedExpenseRegistration(ProviderContainer& container);
// After a pull that brought rows: a month another device registered as well is folded into one
// registration. Failures are logged.
void foldPulledFixedExpenseRegistrations(ProviderContainer& container);
// After a pull of the active session, before what waited for it goes up: when the pull brought
// both the expenses and the fixed expenses down (neither is among `failedTables`), the provisional
// registration's untouched expenses of the fixed expenses the pull replaced are taken back and the
// month is registered again from what the pull brought (unless the registration is held: then its
// release does it). When the expenses came down but not the fixed expenses, the registration goes
// up as written. Failures are logged; the notes then stay for the next pull.
void settleProvisionalFixedExpenseRegistration(ProviderContainer& container, const QStringList& failedTables);

}  // namespace brumelo
