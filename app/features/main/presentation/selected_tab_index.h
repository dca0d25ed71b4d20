#pragma once
// The scaffold's shown tab, 0 to 4. It outlives the scaffold, so a rebuilt scaffold shows the same
// tab.
#include "core/providers/state_provider.h"

namespace brumelo {

inline const StateProvider<int> selectedTabIndexProvider{"selectedTabIndexProvider", [](Ref&) { return 0; }};

}  // namespace brumelo
