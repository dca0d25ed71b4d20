#include "support/screen_test_main.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/guarded_application.h"

namespace brumelo::test {

int runScreenTests(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
  qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());  // private to the user, as Qt requires
  GuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brumelo"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace brumelo::test
