#pragma once
// Switches and records of the engine double, for tests that link it in place of the engine.
// A program started by a test reads the same switches from its environment:
//   BRUMELO_ENGINE_DOUBLE_REPORT       file that receives the report whenever a controller ends
//   BRUMELO_ENGINE_DOUBLE_REFUSE_VIEW  "1": controllers come without a view
//   BRUMELO_ENGINE_DOUBLE_CLOSE        "1": the top-level window is sent WM_CLOSE after a frame
#include <windows.h>

#ifdef BRUMELO_ENGINE_BUILDING
#define BRUMELO_ENGINE_DOUBLE_EXPORT __declspec(dllexport)
#else
#define BRUMELO_ENGINE_DOUBLE_EXPORT __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Forgets every record and switch (the environment's switches are read again).
BRUMELO_ENGINE_DOUBLE_EXPORT void BrumeloEngineDoubleReset(void);
BRUMELO_ENGINE_DOUBLE_EXPORT void BrumeloEngineDoubleRefuseView(int refuse);
BRUMELO_ENGINE_DOUBLE_EXPORT void BrumeloEngineDoubleSetMonitorDpi(UINT dpi);
// From now on the controller answers `message` with `result`.
BRUMELO_ENGINE_DOUBLE_EXPORT void BrumeloEngineDoubleAnswerMessage(UINT message, LRESULT result);
// What the double saw since the last reset, one record a line:
//   "size <w> <h>", "assets <path>", "icu <path>", "library <path>", "entrypoint <name>",
//   "arg <hex of the UTF-8 bytes>" per argument, "plugin <name> <channel>" per registration,
//   "fonts" per reload, "frame" per frame callback.
// Paths are UTF-8. The text lives until the next call.
BRUMELO_ENGINE_DOUBLE_EXPORT const char* BrumeloEngineDoubleReport(void);

#ifdef __cplusplus
}
#endif
