// The brumelo program: creates the Qt application, makes sure it is the only one running on its
// data folder (a later start brings the running one's window to the front and leaves), creates
// the main window, registers the platform services, hands the window and the command-line
// arguments to the application library and runs the event loop until the window is closed.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "core/guarded_application.h"
#include "core/platform/platform_interfaces.h"
#include "core/platform/platform_services.h"
#include "core/single_instance.h"
#include "host_window.h"
#include "main_desktop.h"
#include "platform_plugins.h"
#include "web_engine_setup.h"

int main(int argc, char** argv) {
  // The sign-in window's web engine is set up before the application object exists.
  brumelo::prepareWebEngine();
  // Logs an exception that escapes an event handler instead of ending the program.
  brumelo::GuardedApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brumelo"));
  QApplication::setApplicationDisplayName(QStringLiteral("브루멜로"));
  QApplication::setOrganizationName(QString());

  // All arguments but the program name, as UTF-8 text.
  QStringList arguments = QApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();

  // Before anything opens a file of the data folder.
  brumelo::SingleInstance instance;
  if (instance.claim() == brumelo::SingleInstance::Claim::heldElsewhere) return 0;

  auto window = brumelo::host::createMainWindow();
  if (!window) return 1;

  std::shared_ptr<brumelo::PlatformServices> platform = brumelo::host::registerPlatformPlugins(*window);
  QObject::connect(&instance, &brumelo::SingleInstance::activationRequested, window.get(), [platform] {
    if (auto activator = platform->find<brumelo::WindowActivator>()) activator->bringToFront();
  });
  brumelo::desktopMain(window.get(), arguments, platform);

  // Show the window once the first frame is laid out.
  QTimer::singleShot(0, window.get(), [w = window.get()] { w->show(); });
  const int code = QApplication::exec();
  Q_UNUSED(code);
  return 0;
}
