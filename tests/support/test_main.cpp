// Shared main of every test executable that reaches the screens.
#include "support/screen_test_main.h"

int main(int argc, char** argv) { return brumelo::test::runScreenTests(argc, argv); }
