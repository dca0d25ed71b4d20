// Shared main of every test executable: the program's application object on the offscreen
// platform, with the application's data, configuration and runtime folders moved into a temporary folder.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/guarded_application.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
  qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());  // private to the user, as Qt requires
  brumelo::GuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brumelo"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
