#include <QLabel>

#include "features/main/brumelo_desktop_app.h"

namespace brumelo {

BrumeloDesktopApp::Screens BrumeloDesktopApp::defaultScreens() {
  Screens screens;
  screens.mainApp = [](ProviderContainer&, QWidget* parent) -> QWidget* {
    return new QLabel(QStringLiteral("브루멜로"), parent);
  };
  screens.loginGate = [](ProviderContainer&, QWidget* parent) -> QWidget* { return new QWidget(parent); };
  screens.activationOverlay = [](ProviderContainer&, QWidget* parent) -> QWidget* { return new QWidget(parent); };
  return screens;
}

}  // namespace brumelo
