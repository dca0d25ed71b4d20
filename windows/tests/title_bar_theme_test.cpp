/*
 * Checks how a registry DWORD decides the title bar's dark attribute, first through apply alone
 * and then through a real host window. The theme reads a scratch key, while its attribute setter
 * is replaced by a lambda that records into the fixture's calls vector. Tests set up the value,
 * trigger the theme and then inspect what was recorded.
 */
#include "title_bar_theme.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine_host_window.h"
#include "engine_double_report.h"

namespace brumelo {
namespace {

constexpr wchar_t kScratchKey[] = L"Software\\BrumeloHostTests\\Personalize";
constexpr wchar_t kValue[] = L"AppsUseLightTheme";

struct AttributeCall {
  DWORD attribute;
  BOOL value;
};

class TitleBarThemeTest : public ::testing::Test {
 protected:
  // Clearing beforehand as well removes values left by a run that ended before TearDown.
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\BrumeloHostTests"); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\BrumeloHostTests"); }

  // The real registry reader on a key of the tests' own.
  TitleBarTheme recordingTheme() {
    // The recorder captures the fixture, so the returned theme must not be applied after the
    // fixture is gone.
    return TitleBarTheme([] { return TitleBarTheme::readDword(HKEY_CURRENT_USER, kScratchKey, kValue); },
                         [this](HWND, DWORD attribute, LPCVOID value, DWORD size) {
                           EXPECT_EQ(size, sizeof(BOOL));
                           calls.push_back({attribute, *static_cast<const BOOL*>(value)});
                           return S_OK;
                         });
  }

  std::vector<AttributeCall> calls;
};

void writeValue(DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  // A failed ASSERT returns from this helper only; the calling test carries on without the value.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, kValue, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
}

void writeDword(DWORD value) { writeValue(REG_DWORD, &value, sizeof(value)); }

TEST_F(TitleBarThemeTest, DarkExactlyWhenAppsUseTheDarkTheme) {
  struct Case {
    DWORD setting;
    BOOL dark;
  };
  for (const Case& c : {Case{0, TRUE}, Case{1, FALSE}, Case{2, FALSE}}) {
    // Calls accumulate across cases, so without this the second case would find two entries.
    calls.clear();
    writeDword(c.setting);
    recordingTheme().apply(nullptr);
    ASSERT_EQ(calls.size(), 1u) << c.setting;
    EXPECT_EQ(calls[0].attribute, 20u);
    EXPECT_EQ(calls[0].value, c.dark) << c.setting;
  }
}

TEST_F(TitleBarThemeTest, SettingMissingOrNotADwordChangesNothing) {
  recordingTheme().apply(nullptr);
  EXPECT_TRUE(calls.empty()) << "missing";

  // With its terminator this text takes 4 bytes, the same as a DWORD, so size alone cannot reject
  // it.
  const wchar_t text[] = L"0";
  writeValue(REG_SZ, text, sizeof(text));
  recordingTheme().apply(nullptr);
  EXPECT_TRUE(calls.empty()) << "text";

  // Its low half is 0, which would count as dark if the value were cut to 32 bits.
  const ULONGLONG wide = 0;
  writeValue(REG_QWORD, &wide, sizeof(wide));
  recordingTheme().apply(nullptr);
  EXPECT_TRUE(calls.empty()) << "64-bit number";
}

TEST_F(TitleBarThemeTest, WindowFollowsTheSettingWhenOpenedAndOnColourisationChanges) {
  BrumeloEngineDoubleReset();
  writeDword(0);
  EngineHostWindow window(engineProjectIn(L"data"), recordingTheme());
  ASSERT_TRUE(window.openWindow(L"theme", {0, 0}, {200, 100}));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].value, TRUE);

  writeDword(1);
  // SendMessageW returns only after the window has handled the message, so the second call can be
  // checked at once.
  SendMessageW(window.nativeWindow(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].value, FALSE);
}

}  // namespace
}  // namespace brumelo
