// The brumelo program: creates the Qt application, makes sure it is the only one running on its
// data folder (a later start brings the running one's window to the front and leaves; a start
// whose folder is held by a program that does not answer says so in a window and leaves with a
// failure), creates the main window, registers the platform services, hands the window and the
// command-line arguments to the application library and runs the event loop until the window is
// closed. SIGTERM, SIGINT and SIGHUP close the window as the user would.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <memory>

#include "core/guarded_application.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/platform/platform_interfaces.h"
#include "core/platform/platform_services.h"
#include "core/private_files.h"
#include "core/single_instance.h"
#include "data/database_factory.h"
#include "features/main/presentation/close_decided_watch.h"
#include "features/main/presentation/data_folder_held_window.h"
#include "host_window.h"
#include "main_desktop.h"
#include "platform_plugins.h"
#include "termination_signals.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "web_engine_setup.h"

namespace {

// The start cannot go on: says why in a window in the system's light or dark look and waits
// until it is closed (or the system asks the program to stop).
int sayDataFolderHeld(const QString& folder, bool holderClosing, brumelo::host::TerminationSignals& stopRequests) {
  brumelo::AppTheme::apply(brumelo::AppTheme::forBrightness(brumelo::systemBrightness()));
  const brumelo::DataFolderHeld why = holderClosing                 ? brumelo::DataFolderHeld::stillClosing
                                      : brumelo::canWriteIn(folder) ? brumelo::DataFolderHeld::unanswered
                                                                    : brumelo::DataFolderHeld::readOnly;
  std::unique_ptr<QMessageBox> window(brumelo::makeDataFolderHeldWindow(folder, why));
  QObject::connect(&stopRequests, &brumelo::host::TerminationSignals::requested, window.get(), &QWidget::close);
  brumelo::logLine(brumelo::lcInstance(), QStringLiteral("[Instance] Said in a window that the data folder is held"));
  window->exec();
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The sign-in window's web engine is set up before the application object exists.
  brumelo::prepareWebEngine();
  // Logs an exception that escapes an event handler instead of ending the program.
  brumelo::GuardedApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brumelo"));
  QApplication::setApplicationDisplayName(QStringLiteral("브루멜로"));
  QApplication::setOrganizationName(QString());
  // From here on a request to stop reaches the event loop instead of ending the process.
  brumelo::host::TerminationSignals stopRequests;

  // All arguments but the program name, as UTF-8 text.
  QStringList arguments = QApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();

  // Before anything opens a file of the data folder.
  brumelo::SingleInstance instance;
  instance.setClosingCheck(&brumelo::host::TerminationSignals::wasRequested);
  switch (instance.claim()) {
    case brumelo::SingleInstance::Claim::heldElsewhere:
      return 0;
    case brumelo::SingleInstance::Claim::unanswered:
      return sayDataFolderHeld(instance.folder(), false, stopRequests);
    case brumelo::SingleInstance::Claim::stillClosing:
      return sayDataFolderHeld(instance.folder(), true, stopRequests);
    case brumelo::SingleInstance::Claim::owner:
    case brumelo::SingleInstance::Claim::unguarded:
      break;
  }

  auto window = brumelo::host::createMainWindow();
  if (!window) return 1;

  std::shared_ptr<brumelo::PlatformServices> platform = brumelo::host::registerPlatformPlugins(*window);
  QObject::connect(&instance, &brumelo::SingleInstance::activationRequested, window.get(), [platform] {
    if (auto activator = platform->find<brumelo::WindowActivator>()) activator->bringToFront();
  });
  // As the user's close: long work that must not be cut short puts it off and closes the window
  // when it ends; the last window's close ends the event loop.
  QObject::connect(
      &stopRequests, &brumelo::host::TerminationSignals::requested, window.get(), [w = window.get()](int signalNumber) {
        brumelo::logLine(brumelo::lcDesktop(), QStringLiteral("[Desktop] Closing on ") +
                                                   brumelo::host::TerminationSignals::nameOf(signalNumber));
        if (w->close()) QApplication::quit();
      });
  // From the window's close on (also one put off for long work) a later start waits for the
  // folder and opens its own window instead of handing over to a program that is going.
  new brumelo::CloseDecidedWatch(window.get(), [&instance] { instance.stopAnswering(); });
  QObject::connect(&application, &QCoreApplication::aboutToQuit, &instance, [&instance] { instance.stopAnswering(); });
  brumelo::desktopMain(window.get(), arguments, platform);

  // Show the window once the first frame is laid out.
  QTimer::singleShot(0, window.get(), [w = window.get()] { w->show(); });
  const int code = QApplication::exec();
  Q_UNUSED(code);
  // The ledger is closed before the folder is let go: a later start may open it at once.
  window.reset();
  brumelo::closeSharedDatabases();
  instance.release();
  return 0;
}
