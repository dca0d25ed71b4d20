/* A plugin library double: opens its one channel through the registrar, which the engine double
   records. Built once per plugin with its own name, entry and channel. */
#include "plugin_libraries.h"

BRUMELO_PLUGIN_EXPORT void BRUMELO_PLUGIN_ENTRY(BrumeloEnginePluginRegistrarRef registrar) {
  BrumeloEnginePluginRegistrarAddChannel(registrar, BRUMELO_PLUGIN_CHANNEL);
}
