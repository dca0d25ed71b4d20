#pragma once
// The clock of a container: every provider builder that needs the time reads it, so a test that
// overrides it moves the whole world to its day. `today` is the clock's local date.
#include <QDate>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/providers/state_provider.h"

namespace brumelo {

inline const Provider<Clock> clockProvider{"clockProvider", [](Ref&) { return systemClock(); }};

// Today's local date by the clock of the container.
inline QDate today(Ref& ref) { return ref.read(clockProvider)().date(); }
inline QDate today(ProviderContainer& container) { return container.read(clockProvider)().date(); }

// The local day the screens show as today: the clock's date when first read, moved on by the root
// view when the local date changes while the program runs. A screen that keeps a date it shows
// (a date line, the year of a panel) follows it.
inline const StateProvider<QDate> currentDayProvider{"currentDayProvider", [](Ref& ref) { return today(ref); }};

}  // namespace brumelo
