#pragma once
// Holds the month's registration of fixed expenses back until this ledger's copy is known to be up
// to date: the phone may have registered the month, or deleted, paused or changed a fixed expense,
// since this ledger last synced. Whoever follows the PC session holds it whenever no session is
// active (at the start, while a session is on its way, after it lapsed or ended), and a new month
// holds it too (the window left open into it, a wake, a clock moved): the phone's changes since the
// user's last sync are not here. Only a pull of the active session, begun in the month it registers,
// that brought the fixed expenses and the expenses down whole lets it go and registers the month
// from what that pull brought. The registration writes only the fixed
// expenses of the account it runs for (and those no account took yet): the ledger holds the rows
// of each account that synced here, and the pull of an account brings that account's rows, so a
// month is registered only from an up-to-date copy of its account's fixed expenses, never needs to
// be taken back, and another account's fixed expenses stay as they are. Nothing waits on the
// hold, so it has no time limit of its own: it only keeps the registration from running, and the
// next such pull (a session's first, the one a new month starts, or the user's sync) ends it.
// Until then the month's payments are not in the ledger, and the screens say so: its state (held
// or not) is told to its listeners at each change.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/providers/provider.h"
#include "core/providers/state_provider.h"

namespace brumelo {

class Database;

class FixedExpenseRegistrationHold : public StateController<bool> {
 public:
  FixedExpenseRegistrationHold() : StateController<bool>(false) {}

  void hold() { setState(true); }
  // Lets go; true when it was held.
  bool release() {
    const bool held = state();
    setState(false);
    return held;
  }
  bool isHeld() const { return state(); }
  // Whether the registration of `yearMonth` (yyyymm) waits: a month other than the one last asked
  // about (the month turned, or the clock was moved to another) holds it first, since what this
  // ledger holds was brought before that month began.
  bool isHeldFor(int yearMonth) {
    if (month_ != 0 && month_ != yearMonth) hold();
    month_ = yearMonth;
    return isHeld();
  }

 private:
  int month_ = 0;  // the month last asked about; none yet
};

// One for the process, never held unless someone holds it.
inline const Provider<std::shared_ptr<FixedExpenseRegistrationHold>> fixedExpenseRegistrationHoldProvider{
    "fixedExpenseRegistrationHoldProvider", [](Ref&) { return std::make_shared<FixedExpenseRegistrationHold>(); }};
// The same hold as a state for screens to follow: true while it is held.
inline const StateHolderProvider<FixedExpenseRegistrationHold> fixedExpenseRegistrationHeldProvider{
    "fixedExpenseRegistrationHeldProvider", [](Ref& ref) { return ref.read(fixedExpenseRegistrationHoldProvider); }};

// The account a run of the registration begun now writes for (`claimed`, the account the run's
// writes begin in: the session's), else the one that last synced this ledger; none (every
// account's fixed expenses) with neither. A read that fails throws.
std::optional<QString> registeringAccount(Database& db, const std::optional<QString>& claimed);
// Whether an active fixed expense of the account a run of the month's registration begun now
// writes for (registeringAccount; a fixed expense of no account is anyone's) in the ledger is not
// yet stamped with `yearMonth` (yyyymm), so that such a run would write; another account's fixed
// expenses wait for that account's own session. A read that fails counts as one.
bool fixedExpensesAwaitMonth(Database& db, int yearMonth);
// The ids of the active fixed expenses of `account` (or of no account yet; none: of every account)
// in the ledger not yet stamped with `yearMonth`: those a run of the month's registration for
// `account` would write.
QStringList fixedExpensesAwaitingMonth(Database& db, int yearMonth, const std::optional<QString>& account);

// After a pull of `account` (the account it read for, whoever is signed in by now) that brought
// the expenses and the fixed expenses down whole (neither is among `failedTables`, local names),
// whatever else failed and whether or not it brought rows: a month another device registered as
// well is folded into one registration, for that account's fixed expenses only, in the previous
// and the current month and in `pulledMonths` (yyyymm), the months of the payments the pull
// brought. A duplicate that an earlier pull brought while one of those tables failed is folded by
// the next such pull. Else nothing is folded. Failures are logged.
void foldPulledFixedExpenseRegistrations(ProviderContainer& container, const QString& account,
                                         const QStringList& failedTables, const QList<int>& pulledMonths);
// After a pull of the active session, before what waited for it goes up: when the pull began
// (`pullBegan`, by the container's clock) in the month the clock reads now and brought the fixed
// expenses and the expenses down whole (neither is among `failedTables`, local names), lets the
// hold go and registers the month now. Else the hold stays as it is: a pull begun before the month
// turned may have missed a change the phone made before it turned. Failures are logged.
void settleFixedExpenseRegistration(ProviderContainer& container, const QStringList& failedTables,
                                    const QDateTime& pullBegan);

}  // namespace brumelo
