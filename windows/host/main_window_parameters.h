#pragma once
#include "win32_window.h"

namespace brumelo {

inline constexpr wchar_t kMainWindowTitle[] = L"브루멜로";
inline constexpr Win32Window::Point kMainWindowOrigin{10, 10};
inline constexpr Win32Window::Size kMainWindowSize{1200, 800};
// The client area never gets smaller than the application's minimum window size
// (BrumeloDesktopApp::kMinimumSize), at which no screen overlaps or clips.
inline constexpr Win32Window::Size kMainWindowMinimumClientSize{960, 640};

}  // namespace brumelo
