// The main of the tests that hear the program on the accessibility bus: the screens' main on the
// X platform, whose integration brings Qt's bridge to the bus (the offscreen platform has none),
// with the bridge on whether or not the desktop says that a screen reader runs.
#include <QByteArray>
#include <gtest/gtest.h>

#include "bus_reader.h"
#include "support/screen_test_main.h"

namespace {

// Ends the listener while the application object still answers its questions.
class ListenerEnd : public ::testing::Environment {
  void TearDown() override { brumelo::test::BusReader::endShared(); }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
  qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", QByteArrayLiteral("1"));
  ::testing::AddGlobalTestEnvironment(new ListenerEnd);
  return brumelo::test::runScreenTests(argc, argv);
}
