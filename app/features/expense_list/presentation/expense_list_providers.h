#pragma once
// The week that the week list starts from, and the expenses of one month.
#include <QDate>
#include <QDateTime>
#include <vector>

#include "core/providers/future_provider.h"
#include "core/providers/provider_family.h"
#include "core/providers/state_provider.h"
#include "models/expense.h"

namespace brumelo {

// The Sunday of the current week at local midnight (a Sunday gives itself); it keeps its first
// value for the whole run.
extern const StateProvider<QDateTime> selectedWeekProvider;

// The expenses of a month (year and month of the key count), newest first; empty when the read
// fails.
extern const ProviderFamily<FutureProvider<std::vector<Expense>>, QDate> monthlyExpensesProvider;

// The Sunday at local midnight that starts the week holding `today`.
QDateTime weekStartingSunday(const QDate& today);

}  // namespace brumelo
