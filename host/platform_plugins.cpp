#include "platform_plugins.h"

namespace brumelo::host {

void registerPlatformPlugins(QMainWindow& window) {
  Q_UNUSED(window);
}

}  // namespace brumelo::host
