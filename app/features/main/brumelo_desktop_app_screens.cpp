#include <QLabel>

#include "features/account/presentation/desktop_activation_overlay.h"
#include "features/account/presentation/desktop_login_gate_screen.h"
#include "features/main/brumelo_desktop_app.h"

namespace brumelo {

BrumeloDesktopApp::Screens BrumeloDesktopApp::defaultScreens() {
  Screens screens;
  screens.mainApp = [](ProviderContainer&, QWidget* parent) -> QWidget* {
    return new QLabel(QStringLiteral("브루멜로"), parent);
  };
  // The root view's callback for a sync that finishes on the gate does nothing.
  screens.loginGate = [](ProviderContainer&, QWidget* parent) -> QWidget* {
    return new DesktopLoginGateScreen([] {}, parent);
  };
  screens.activationOverlay = [](ProviderContainer&, QWidget* parent) -> QWidget* {
    return new DesktopActivationOverlay(parent);
  };
  return screens;
}

}  // namespace brumelo
