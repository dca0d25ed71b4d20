/*
 * Reads the app theme setting and passes it to the window manager as a dark-mode flag. Both ends
 * are injected functions, so apply can run without the registry or a real window.
 */
#include "title_bar_theme.h"

#include <dwmapi.h>

namespace brumelo {

namespace {
constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";
}  // namespace

// The setting is read anew on every apply, so calling it again picks up a changed theme.
TitleBarTheme::TitleBarTheme()
    : TitleBarTheme([] { return readDword(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme); },
                    [](HWND window, DWORD attribute, LPCVOID value, DWORD size) {
                      return DwmSetWindowAttribute(window, attribute, value, size);
                    }) {}

TitleBarTheme::TitleBarTheme(SettingReader reader, AttributeSetter setter)
    : reader_(std::move(reader)), setter_(std::move(setter)) {}

void TitleBarTheme::apply(HWND window) const {
  const std::optional<DWORD> lightTheme = reader_();
  if (!lightTheme) return;
  // The setting says "light" and the attribute "dark", hence the inversion: 0 gives TRUE, 1 gives
  // FALSE.
  const BOOL dark = *lightTheme == 0 ? TRUE : FALSE;
  setter_(window, DWMWA_USE_IMMERSIVE_DARK_MODE, &dark, sizeof(dark));
}

std::optional<DWORD> TitleBarTheme::readDword(HKEY root, const wchar_t* subKey, const wchar_t* valueName) {
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (RegGetValueW(root, subKey, valueName, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

}  // namespace brumelo
