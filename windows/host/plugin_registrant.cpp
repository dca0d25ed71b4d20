/*
 * Walks a constant table of plugin names and registration functions, asks the engine for a
 * registrar under each name and hands it to the matching function.
 */
#include "plugin_registrant.h"

#include "app_services_core_plugin.h"
#include "plugin_libraries.h"

namespace brumelo {

namespace {

struct PluginEntry {
  const char* name;
  void (*registerWithRegistrar)(BrumeloEnginePluginRegistrarRef);
};

// Table order is registration order. The name selects the registrar, so it has to stay paired with
// its own function.
constexpr PluginEntry kPlugins[] = {
    {"DeepLinkPlugin", DeepLinkPluginRegisterWithRegistrar},
    {"ConnectivityPlugin", ConnectivityPluginRegisterWithRegistrar},
    {"FileDropPlugin", FileDropPluginRegisterWithRegistrar},
    {"WebViewWindowPlugin", WebViewWindowPluginRegisterWithRegistrar},
    {"FileSelectorPlugin", FileSelectorPluginRegisterWithRegistrar},
    {"AppServicesCorePlugin", AppServicesCorePluginRegisterWithRegistrar},
    {"SharePlugin", SharePluginRegisterWithRegistrar},
    {"SqliteLibraryPlugin", SqliteLibraryPluginRegisterWithRegistrar},
    {"UrlLauncherPlugin", UrlLauncherPluginRegisterWithRegistrar},
    {"WindowToFrontPlugin", WindowToFrontPluginRegisterWithRegistrar},
};

}  // namespace

void registerAllPlugins(BrumeloEngineRef engine) {
  // The functions return nothing, so the loop cannot notice a failed registration and goes on to
  // the next entry.
  for (const PluginEntry& plugin : kPlugins)
    plugin.registerWithRegistrar(BrumeloEngineGetPluginRegistrar(engine, plugin.name));
}

}  // namespace brumelo
