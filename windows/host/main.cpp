// The brumelo program for Windows.
#include <windows.h>

#include "host_start.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) { return brumelo::runHost(GetCommandLineW()); }
