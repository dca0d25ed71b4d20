#pragma once
// Whether this month's fixed payments wait for a sync: a session is active (so a sync can end the
// wait), the month's registration is held (fixed_expense_registration_hold.h: the last pull did not
// bring the fixed expenses and the expenses down whole), and an active fixed expense of the account
// it registers for is not yet registered for the month. The screens that show this month's
// spending and the sync say so while it holds; a whole pull lets the hold go and the sentence goes
// with it. Nothing is read while the hold is let go or no session is active (as at the start): only
// then the fixed expenses' own table.
#include <QString>

#include "core/providers/provider.h"

class QWidget;

namespace brumelo {

extern const Provider<bool> fixedExpensesWaitProvider;

// What the screens say while the month waits, in the language of `context`.
QString fixedExpensesWaitSentence(const QWidget* context);

}  // namespace brumelo
