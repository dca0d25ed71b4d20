#pragma once
// Follows the system's light or dark app setting in the title bar of a window.
#include <windows.h>

#include <functional>
#include <optional>

#ifndef DWMWA_USE_IMMERSIVE_DARK_MODE
#define DWMWA_USE_IMMERSIVE_DARK_MODE 20
#endif

namespace brumelo {

class TitleBarTheme {
 public:
  // The "AppsUseLightTheme" setting, when it is a REG_DWORD.
  using SettingReader = std::function<std::optional<DWORD>()>;
  // The desktop window manager's attribute setter (DwmSetWindowAttribute's shape).
  using AttributeSetter = std::function<HRESULT(HWND, DWORD attribute, LPCVOID value, DWORD size)>;

  // The current user's setting and the desktop window manager.
  TitleBarTheme();
  TitleBarTheme(SettingReader reader, AttributeSetter setter);

  // Dark title bar when apps use the dark theme, light otherwise; nothing when the setting cannot
  // be read.
  void apply(HWND window) const;

  // A REG_DWORD value; nothing when it is missing or of another type.
  static std::optional<DWORD> readDword(HKEY root, const wchar_t* subKey, const wchar_t* valueName);

 private:
  SettingReader reader_;
  AttributeSetter setter_;
};

}  // namespace brumelo
