#pragma once
// What Qt WebEngine needs before the application object exists.

namespace brumelo {

// Registers the application's own scheme with the web engine, shares OpenGL contexts between
// windows and, when the process runs as root (where Chromium refuses its sandbox), runs the web
// engine without the sandbox and the GPU unless the user set QTWEBENGINE_CHROMIUM_FLAGS. Call it
// once, before the QApplication is made.
void prepareWebEngine();

}  // namespace brumelo
