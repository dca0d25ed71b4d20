#pragma once
// The UI engine as the host sees it: a C interface exported by the engine library
// (brumelo_engine.dll), which the host and the plugin libraries bind through their import tables.
// The Windows Qt build serves it with the Qt engine adapter; the tests serve it with the engine
// double. Everything here runs on the thread that created the view controller.
#include <windows.h>

#ifdef BRUMELO_ENGINE_BUILDING
#define BRUMELO_ENGINE_EXPORT __declspec(dllexport)
#else
#define BRUMELO_ENGINE_EXPORT __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BrumeloEngineViewController* BrumeloEngineViewControllerRef;
typedef struct BrumeloEngine* BrumeloEngineRef;
typedef struct BrumeloEngineView* BrumeloEngineViewRef;
typedef struct BrumeloEnginePluginRegistrar* BrumeloEnginePluginRegistrarRef;

// Where the application is and how to enter it. Paths are relative to the program's folder unless
// absolute. The engine copies what it needs during the create call.
typedef struct {
  const wchar_t* assetsPath;
  const wchar_t* icuDataPath;
  const wchar_t* applicationLibraryPath;
  // The application library's entry point; null or empty for its default one.
  const char* entrypoint;
  int entrypointArgc;
  const char** entrypointArgv;
} BrumeloEngineProject;

typedef void (*BrumeloEngineFrameCallback)(void* userData);

// Starts an engine on the project (its entry point receives the project's arguments) and makes
// a view of width × height physical pixels. Null when the engine cannot start.
BRUMELO_ENGINE_EXPORT BrumeloEngineViewControllerRef
BrumeloEngineViewControllerCreate(int width, int height, const BrumeloEngineProject* project);
// Shuts the engine down and destroys its view.
BRUMELO_ENGINE_EXPORT void BrumeloEngineViewControllerDestroy(BrumeloEngineViewControllerRef controller);
// Null when the controller has none (the engine then reports why on stderr).
BRUMELO_ENGINE_EXPORT BrumeloEngineRef BrumeloEngineViewControllerGetEngine(BrumeloEngineViewControllerRef controller);
BRUMELO_ENGINE_EXPORT BrumeloEngineViewRef
BrumeloEngineViewControllerGetView(BrumeloEngineViewControllerRef controller);
BRUMELO_ENGINE_EXPORT void BrumeloEngineViewControllerForceRedraw(BrumeloEngineViewControllerRef controller);
// Offers a message of the top-level window to the engine. Returns nonzero and sets *result when
// the engine handled it; the window must then do nothing more with it.
BRUMELO_ENGINE_EXPORT int BrumeloEngineViewControllerHandleTopLevelWindowProc(BrumeloEngineViewControllerRef controller,
                                                                              HWND window, UINT message, WPARAM wparam,
                                                                              LPARAM lparam, LRESULT* result);

BRUMELO_ENGINE_EXPORT HWND BrumeloEngineViewGetHwnd(BrumeloEngineViewRef view);

BRUMELO_ENGINE_EXPORT void BrumeloEngineReloadSystemFonts(BrumeloEngineRef engine);
// Calls `callback` once, when the next frame is ready.
BRUMELO_ENGINE_EXPORT void BrumeloEngineSetNextFrameCallback(BrumeloEngineRef engine,
                                                             BrumeloEngineFrameCallback callback, void* userData);
// The registrar through which the plugin called `pluginName` registers its channels.
BRUMELO_ENGINE_EXPORT BrumeloEnginePluginRegistrarRef BrumeloEngineGetPluginRegistrar(BrumeloEngineRef engine,
                                                                                      const char* pluginName);

// A plugin's message channel, by name; the application library talks to the plugin over it.
BRUMELO_ENGINE_EXPORT void BrumeloEnginePluginRegistrarAddChannel(BrumeloEnginePluginRegistrarRef registrar,
                                                                  const char* channel);

BRUMELO_ENGINE_EXPORT UINT BrumeloEngineGetDpiForMonitor(HMONITOR monitor);
// Re-binds the engine's stdout and stderr after the host opened a console.
BRUMELO_ENGINE_EXPORT void BrumeloEngineResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif
