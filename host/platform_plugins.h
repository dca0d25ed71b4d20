#pragma once
#include <QMainWindow>
#include <memory>

namespace brumelo {
class PlatformServices;
}

namespace brumelo::host {

// The Qt implementations of the application's platform services, registered in a fixed order.
std::shared_ptr<PlatformServices> registerPlatformPlugins(QMainWindow& window);

}  // namespace brumelo::host
