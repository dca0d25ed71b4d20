#pragma once
// How many stored expenses of a month cannot be read (their columns hold values of the wrong kind,
// stored by an older pull): the reads and sums leave them out, and the screens that show the
// month's figures say so. Counted again whenever the expense data version grows.
#include <QDate>

#include "core/providers/future_provider.h"
#include "core/providers/provider_family.h"

namespace brumelo {

// Keyed by any day of the month; 0 when the count itself fails (that failure is logged).
extern const ProviderFamily<FutureProvider<int>, QDate> unreadableExpenseCountProvider;

}  // namespace brumelo
