#pragma once
#include <QMainWindow>

namespace brumelo::host {

// Registers the Qt implementations of the application's platform services, in a fixed order.
void registerPlatformPlugins(QMainWindow& window);

}  // namespace brumelo::host
