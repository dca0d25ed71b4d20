#include "platform_plugins.h"

#include "core/platform/platform_services.h"
#include "core/platform/qt_platform_services.h"

namespace brumelo::host {

std::shared_ptr<PlatformServices> registerPlatformPlugins(QMainWindow& window) {
  auto services = std::make_shared<PlatformServices>();
  registerQtPlatformServices(*services, &window);
  return services;
}

}  // namespace brumelo::host
