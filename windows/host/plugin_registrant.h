#pragma once
#include "brumelo_engine.h"

namespace brumelo {

// Registers the native plugins with `engine`, each through the registrar of its own name, in a
// fixed order.
void registerAllPlugins(BrumeloEngineRef engine);

}  // namespace brumelo
