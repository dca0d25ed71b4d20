#pragma once
// The app-services core plugin is linked into the program rather than shipped as a library of its
// own; the program exports its registration entry as such a library would.
#include "brumelo_engine.h"

extern "C" __declspec(dllexport) void AppServicesCorePluginRegisterWithRegistrar(
    BrumeloEnginePluginRegistrarRef registrar);
