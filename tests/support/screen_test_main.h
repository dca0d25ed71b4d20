#pragma once
// The body of a screen test executable's main, for a main that must prepare something before the
// application object exists.

namespace brumelo::test {

// The program's application object on the offscreen platform, with the application's data,
// configuration and runtime folders moved into a temporary folder; runs every test.
int runScreenTests(int argc, char** argv);

}  // namespace brumelo::test
