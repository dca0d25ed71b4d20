// The sign-in window's tests prepare the web engine before the application object exists, as the
// program does.
#include "support/screen_test_main.h"
#include "web_engine_setup.h"

int main(int argc, char** argv) {
  brumelo::prepareWebEngine();
  return brumelo::test::runScreenTests(argc, argv);
}
