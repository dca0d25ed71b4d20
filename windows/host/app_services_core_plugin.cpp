#include "app_services_core_plugin.h"

// The application library never initialises the app-services core, so the plugin only opens its
// channel and waits on it.
extern "C" void AppServicesCorePluginRegisterWithRegistrar(BrumeloEnginePluginRegistrarRef registrar) {
  BrumeloEnginePluginRegistrarAddChannel(registrar, "brumelo/app_services_core");
}
