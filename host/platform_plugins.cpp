/*
 * Gathers the Qt services and the web sign-in window into one shared registry, handing both the
 * main window they belong to.
 */
#include "platform_plugins.h"

#include "core/platform/platform_services.h"
#include "core/platform/qt_platform_services.h"
#include "core/platform/sign_in_window.h"
#include "web_sign_in_window.h"

namespace brumelo::host {

std::shared_ptr<PlatformServices> registerPlatformPlugins(QMainWindow& window) {
  auto services = std::make_shared<PlatformServices>();
  registerQtPlatformServices(*services, &window);
  services->registerService<SignInWindow>(std::make_shared<WebSignInWindow>(&window));
  return services;
}

}  // namespace brumelo::host
