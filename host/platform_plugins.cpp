#include "platform_plugins.h"

#include "core/platform/qt_platform_services.h"

namespace brumelo::host {

void registerPlatformPlugins(QMainWindow& window) {
  registerQtPlatformServices(&window);
}

}  // namespace brumelo::host
