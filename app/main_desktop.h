#pragma once
// Entry of the application library. The host program creates the Qt application object and the
// main window, registers the platform services and calls desktopMain, which fills the window and
// runs start-up; the host then shows the window and runs the event loop.
#include <QMainWindow>
#include <QStringList>
#include <memory>

#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/domain/desktop_startup.h"

namespace brumelo {

class PlatformServices;

// Fills `window` with the application. Start-up continues asynchronously after it returns.
// The arguments are handed on by the host; the application reads none of them. `platform` holds
// the host's implementations of the platform services.
void desktopMain(QMainWindow* window, const QStringList& arguments, std::shared_ptr<PlatformServices> platform);

// Start-up with the given options (tests hand in their own store, backend and currency, and may
// hand in the root view's screens).
void runDesktopStartup(QMainWindow* window, StartupOptions options,
                       BrumeloDesktopApp::Screens screens = BrumeloDesktopApp::defaultScreens());

}  // namespace brumelo
