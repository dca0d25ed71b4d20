#pragma once

namespace brumelo {

// Opens a console of the process's own and sends stdout and stderr (the C streams, the C++
// streams and the engine's) to it. Does nothing when no console can be allocated.
void openDebugConsole();

}  // namespace brumelo
