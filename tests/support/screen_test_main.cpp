#include "support/screen_test_main.h"

#include <QCursor>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/guarded_application.h"
#include "widgets/button_keys.h"
#include "widgets/popup_keys.h"

namespace brumelo::test {
namespace {

// Every case starts with the pointer away from any window: a window an earlier case left the
// pointer over would otherwise open hovered where it lies, and look different run alone.
class PointerAway : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { QCursor::setPos(QPoint(-10000, -10000)); }
};

}  // namespace

int runScreenTests(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
  qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());  // private to the user, as Qt requires
  GuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brumelo"));
  installButtonKeys();  // as the program does before its first window
  installPopupKeys();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new PointerAway);
  return RUN_ALL_TESTS();
}

}  // namespace brumelo::test
