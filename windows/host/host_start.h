#pragma once

namespace brumelo {

// The program: opens the main window on the application in the `data` folder, hands it the
// arguments of `commandLine` and pumps messages until the window is closed. Returns the exit
// code: 0 after the window closed, 1 when it could not be opened.
int runHost(const wchar_t* commandLine);

}  // namespace brumelo
