#pragma once
#include "win32_window.h"

namespace brumelo {

inline constexpr wchar_t kMainWindowTitle[] = L"브루멜로";
inline constexpr Win32Window::Point kMainWindowOrigin{10, 10};
inline constexpr Win32Window::Size kMainWindowSize{1200, 800};

}  // namespace brumelo
