#include "features/account/presentation/desktop_activation_overlay.h"
#include "features/account/presentation/desktop_login_gate_screen.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/presentation/desktop_router.h"

namespace brumelo {

BrumeloDesktopApp::Screens BrumeloDesktopApp::defaultScreens() {
  Screens screens;
  // The router's pages (the scaffold at "/" and everything pushed above it).
  screens.mainApp = [](ProviderContainer& container, QWidget* parent) -> QWidget* {
    QWidget* host = desktopRouter(container).host();
    host->setParent(parent);
    return host;
  };
  // The root view's callback for a sync that finishes on the gate does nothing.
  screens.loginGate = [](ProviderContainer& container, QWidget* parent) -> QWidget* {
    return new DesktopLoginGateScreen(
        std::make_shared<SessionScreenModel>(container), [] {}, parent);
  };
  screens.activationOverlay = [](ProviderContainer& container, QWidget* parent) -> QWidget* {
    return new DesktopActivationOverlay(std::make_shared<SessionScreenModel>(container), parent);
  };
  return screens;
}

}  // namespace brumelo
