/*
 * Opens real windows against the engine double and checks their size, visibility, focus, message
 * routing and lifetime. The fixture resets the double before each test, and its open() builds the
 * window the test then works on. Sent messages take effect at once, but the first frame arrives
 * only when the queue is pumped, so tests pump before they look for it. What the engine was told
 * is read back from the double's report.
 */
#include "engine_host_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine_double_report.h"
#include "main_window_parameters.h"

namespace brumelo {
namespace {

// Handles what is queued and returns instead of waiting. Unlike GetMessageW, PeekMessageW also
// hands out WM_QUIT as an ordinary message, so a leftover quit is removed here as well.
void pumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The title bar is left alone: these tests are about the window and the engine.
TitleBarTheme untouchedTitleBar() {
  // The first function reports no theme value and the second accepts a window attribute without
  // setting it.
  return TitleBarTheme([] { return std::optional<DWORD>(); }, [](HWND, DWORD, LPCVOID, DWORD) { return S_OK; });
}

RECT windowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

RECT clientRectOf(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class EngineHostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { BrumeloEngineDoubleReset(); }
  void TearDown() override {
    // The window goes first, so that messages left by its destruction are drained too and don't
    // reach the next test.
    window.reset();
    pumpMessages();
  }

  bool open() {
    EngineProject project = engineProjectIn(L"data");
    // The empty last argument checks that it arrives as an argument of its own and isn't dropped.
    project.entrypointArguments = {"--first", "two words", ""};
    // The new object is built before the assignment destroys an old one, so loops reset the window
    // themselves between rounds. The object stays in place when opening fails.
    window = std::make_unique<EngineHostWindow>(std::move(project), untouchedTitleBar());
    return window->openWindow(kMainWindowTitle, kMainWindowOrigin, kMainWindowSize);
  }

  // Opens the window afresh on a monitor of `dpi`.
  bool openOnMonitorOf(UINT dpi) {
    // SetUp runs once per test, but loops open several windows; resetting here keeps each round's
    // records apart. The DPI has to be set before the window is created.
    BrumeloEngineDoubleReset();
    BrumeloEngineDoubleSetMonitorDpi(dpi);
    return open();
  }

  // The first child in z-order, or null when nothing is attached.
  HWND view() const { return GetWindow(window->nativeWindow(), GW_CHILD); }

  std::unique_ptr<EngineHostWindow> window;
};

TEST_F(EngineHostWindowTest, OpensHiddenAtTheMonitorScaleAndShowsOnTheFirstFrame) {
  struct Case {
    UINT dpi;
    RECT expected;
  };
  // At 120 DPI the scale is 1.25: the origin 10 becomes 12.5 and is cut to 12, the width 1200
  // becomes 1500, and the right edge is 1512.
  const Case cases[] = {
      {96, {10, 10, 1210, 810}},
      {120, {12, 12, 1512, 1012}},
      {144, {15, 15, 1815, 1215}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    ASSERT_TRUE(openOnMonitorOf(c.dpi));
    const HWND native = window->nativeWindow();
    const RECT rect = windowRect(native);
    EXPECT_TRUE(sameRect(rect, c.expected)) << rect.left << "," << rect.top << " " << rect.right << "," << rect.bottom;
    wchar_t title[16]{};
    GetWindowTextW(native, title, 16);
    EXPECT_STREQ(title, L"브루멜로");

    // Opening alone must neither show the window nor draw a frame; both happen while the queue is
    // pumped.
    EXPECT_FALSE(IsWindowVisible(native));
    EXPECT_TRUE(recordsOf(engineDoubleReport(), "frame").empty());
    pumpMessages();
    EXPECT_TRUE(IsWindowVisible(native));
    EXPECT_EQ(recordsOf(engineDoubleReport(), "frame").size(), 1u);
    window.reset();
  }
}

TEST_F(EngineHostWindowTest, EngineGetsTheProjectAndTheClientSizeAndThePluginsInOrder) {
  ASSERT_TRUE(open());
  const RECT client = window->clientArea();
  const auto report = engineDoubleReport();
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  EXPECT_EQ(recordsOf(report, "size"),
            std::vector<std::string>{std::to_string(client.right) + " " + std::to_string(client.bottom)});
  EXPECT_EQ(recordsOf(report, "assets"), std::vector<std::string>{"data\\engine_assets"});
  EXPECT_EQ(recordsOf(report, "icu"), std::vector<std::string>{"data\\icudtl.dat"});
  EXPECT_EQ(recordsOf(report, "library"), std::vector<std::string>{"data\\app.so"});
  EXPECT_EQ(recordsOf(report, "entrypoint"), std::vector<std::string>{""});
  // Arguments are reported in hex, which keeps spaces and other bytes from disturbing the line
  // format; the empty one stays an empty record.
  EXPECT_EQ(recordsOf(report, "arg"), (std::vector<std::string>{hexOfBytes("--first"), hexOfBytes("two words"), ""}));
  EXPECT_EQ(recordsOf(report, "plugin"), expectedPluginRegistrations());
}

TEST_F(EngineHostWindowTest, ViewFillsTheClientAreaAndFollowsSizeChanges) {
  ASSERT_TRUE(open());
  const HWND native = window->nativeWindow();
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(GetParent(view()), native);
  EXPECT_TRUE(sameRect(clientRectOf(view()), clientRectOf(native)));

  SetWindowPos(native, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The size asked for is under the minimum client size, so the view is compared with the area the
  // window really got, not with 640 by 480.
  EXPECT_TRUE(sameRect(clientRectOf(view()), clientRectOf(native)));
}

TEST_F(EngineHostWindowTest, ClientAreaNeverShrinksBelowTheMinimumAtTheMonitorScale) {
  struct Case {
    UINT dpi;
    LONG minimumWidth;
    LONG minimumHeight;
  };
  // The 144 DPI minimum is the 96 DPI one times 1.5: 960 becomes 1440 and 640 becomes 960.
  const Case cases[] = {{96, 960, 640}, {144, 1440, 960}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    ASSERT_TRUE(openOnMonitorOf(c.dpi));
    const HWND native = window->nativeWindow();
    // A program asks for less than the minimum in one direction or both: that side stays at it.
    for (const SIZE asked : {SIZE{400, 300}, SIZE{2000, 300}, SIZE{400, 1500}, SIZE{0, 0}}) {
      SCOPED_TRACE(std::to_string(asked.cx) + "x" + std::to_string(asked.cy));
      SetWindowPos(native, nullptr, 0, 0, asked.cx, asked.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      const RECT client = clientRectOf(native);
      // The size asked for is the outer one. Above the minimum the client is smaller than that by
      // the frame, so only "greater than" is checked; below it the client must match the minimum
      // exactly.
      if (asked.cx < c.minimumWidth) {
        EXPECT_EQ(client.right, c.minimumWidth);
      } else {
        EXPECT_GT(client.right, c.minimumWidth);
      }
      if (asked.cy < c.minimumHeight) {
        EXPECT_EQ(client.bottom, c.minimumHeight);
      } else {
        EXPECT_GT(client.bottom, c.minimumHeight);
      }
      EXPECT_TRUE(sameRect(clientRectOf(view()), client));
    }
    // What the user drags to is limited by the same numbers.
    MINMAXINFO limits{};
    // The structure starts zeroed, so the track size read below is what the window filled in.
    SendMessageW(native, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    const RECT outer = windowRect(native);
    const RECT client = clientRectOf(native);
    // Track sizes are outer sizes, so the frame, outer minus client, is added: a frame 16 pixels
    // wide would give 960 + 16 = 976 at 96 DPI.
    EXPECT_EQ(limits.ptMinTrackSize.x, c.minimumWidth + (outer.right - outer.left) - client.right);
    EXPECT_EQ(limits.ptMinTrackSize.y, c.minimumHeight + (outer.bottom - outer.top) - client.bottom);
    window.reset();
  }
}

TEST_F(EngineHostWindowTest, ViewHasTheKeyboardFocusWhenAttachedAndOnEachActivation) {
  ASSERT_TRUE(open());
  EXPECT_EQ(GetFocus(), view());
  // Focus is taken away first, so only the activation can bring it back to the view.
  SetFocus(nullptr);
  SendMessageW(window->nativeWindow(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), view());
}

TEST_F(EngineHostWindowTest, MessageTheEngineAnswersNeverReachesTheWindow) {
  ASSERT_TRUE(open());
  const HWND native = window->nativeWindow();
  const RECT viewBefore = clientRectOf(view());
  // Set after opening, so that the view was attached and sized normally before the engine begins
  // to answer WM_SIZE.
  BrumeloEngineDoubleAnswerMessage(WM_SIZE, 42);

  EXPECT_EQ(SendMessageW(native, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)), 42);
  // The outer window does change size here, but its WM_SIZE ends at the engine, so the view keeps
  // its old rectangle.
  SetWindowPos(native, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(sameRect(clientRectOf(view()), viewBefore));
}

TEST_F(EngineHostWindowTest, FontChangeReloadsTheEnginesFonts) {
  ASSERT_TRUE(open());
  SendMessageW(window->nativeWindow(), WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(recordsOf(engineDoubleReport(), "fonts").size(), 1u);
}

TEST_F(EngineHostWindowTest, DpiChangeTakesTheSuggestedRectangle) {
  ASSERT_TRUE(open());
  RECT suggested{40, 30, 40 + 1500, 30 + 1000};
  // The rectangle is read through the pointer while SendMessageW runs, so a local variable lives
  // long enough.
  SendMessageW(window->nativeWindow(), WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_TRUE(sameRect(windowRect(window->nativeWindow()), suggested));
  EXPECT_TRUE(sameRect(clientRectOf(view()), clientRectOf(window->nativeWindow())));
}

TEST_F(EngineHostWindowTest, RefusedViewFailsTheOpeningAndTheWindowIsNeverShown) {
  BrumeloEngineDoubleRefuseView(1);
  EXPECT_FALSE(open());
  // Pumping gives a late frame its chance to show the window, so the check below isn't merely too
  // early.
  pumpMessages();
  EXPECT_FALSE(IsWindowVisible(window->nativeWindow()));
  EXPECT_TRUE(recordsOf(engineDoubleReport(), "plugin").empty());
}

TEST_F(EngineHostWindowTest, ClosingEndsTheMessageLoopWhenAsked) {
  ASSERT_TRUE(open());
  window->setQuitWhenClosed(true);
  // The handle is copied because nativeWindow() is null once the window is destroyed.
  const HWND native = window->nativeWindow();
  SendMessageW(native, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(native));
  EXPECT_EQ(window->nativeWindow(), nullptr);
  MSG message;
  // Takes the quit message out of the queue, so it can't end a later loop on this thread.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 0u);
}

TEST_F(EngineHostWindowTest, WindowClassGoesWithTheLastWindowObject) {
  WNDCLASSW windowClass{};
  const auto classRegistered = [&] {
    return GetClassInfoW(GetModuleHandleW(nullptr), L"HOST_RUNNER_WIN32_WINDOW", &windowClass) != 0;
  };
  ASSERT_TRUE(open());
  auto second = std::make_unique<EngineHostWindow>(engineProjectIn(L"data"), untouchedTitleBar());
  ASSERT_TRUE(second->openWindow(L"second", {0, 0}, {100, 100}));
  EXPECT_EQ(Win32Window::liveCount(), 2);

  window.reset();
  // The second window still uses the class, so it has to outlive the first object and go only when
  // the count reaches 0.
  EXPECT_TRUE(classRegistered());
  second.reset();
  EXPECT_EQ(Win32Window::liveCount(), 0);
  EXPECT_FALSE(classRegistered());
}

}  // namespace
}  // namespace brumelo
