/*
 * Allocates a console, points the C streams at it, and only then has the C++ streams and the
 * engine resynchronise with them.
 */
#include "debug_console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

#include "brumelo_engine.h"

namespace brumelo {

void openDebugConsole() {
  if (!AllocConsole()) return;
  FILE* unused = nullptr;
  if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
  if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
  BrumeloEngineResyncOutputStreams();
}

}  // namespace brumelo
