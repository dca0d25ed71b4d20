// The brumelo program: creates the Qt application and the main window, registers the platform
// services, hands the window and the command-line arguments to the application library and runs
// the event loop until the window is closed.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "host_window.h"
#include "main_desktop.h"
#include "platform_plugins.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brumelo"));
  QApplication::setApplicationDisplayName(QStringLiteral("브루멜로"));
  QApplication::setOrganizationName(QString());

  // All arguments but the program name, as UTF-8 text.
  QStringList arguments = QApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();

  auto window = brumelo::host::createMainWindow();
  if (!window) return 1;

  brumelo::desktopMain(window.get(), arguments, brumelo::host::registerPlatformPlugins(*window));

  // Show the window once the first frame is laid out.
  QTimer::singleShot(0, window.get(), [w = window.get()] { w->show(); });
  const int code = QApplication::exec();
  Q_UNUSED(code);
  return 0;
}
