/*
 * Wraps one top-level native window in an object and routes its messages there. openWindow
 * registers the shared window class on demand and creates the window hidden, with the object as
 * creation parameter; windowProcedure stores that pointer and from then on forwards messages to
 * the virtual handleMessage. Derived classes add content in onWindowCreated and release it in
 * onWindowDestroyed. Reopening, destruction and WM_DESTROY all pass through destroyNativeWindow.
 */
#include "win32_window.h"

#include "brumelo_engine.h"
#include "window_scale.h"

namespace brumelo {

namespace {

constexpr wchar_t kWindowClassName[] = L"HOST_RUNNER_WIN32_WINDOW";
constexpr int kIconResource = 101;

// Only the UI thread creates and destroys windows, so neither needs a lock.
int liveWindowCount = 0;

bool& windowClassRegistered() {
  static bool registered = false;
  return registered;
}

void registerWindowClassOnce() {
  // Registering the same class name twice would fail. unregisterWindowClass clears the flag, so a
  // window opened later registers the class again.
  if (windowClassRegistered()) return;
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kWindowClassName;
  RegisterClassW(&windowClass);
  windowClassRegistered() = true;
}

void unregisterWindowClass() {
  UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
  windowClassRegistered() = false;
}

// Windows before 10 1607 scale no non-client area by themselves, and lack the call.
void enableNonClientDpiScaling(HWND window) {
  HMODULE user32 = LoadLibraryW(L"User32.dll");
  if (user32 == nullptr) return;
  using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
  // Looked up at run time because a static import would keep the program from loading where the
  // function is absent.
  if (auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
          reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")))) {
    enable(window);
  }
  FreeLibrary(user32);
}

void fillWithChild(HWND parent, HWND child) {
  RECT frame{};
  GetClientRect(parent, &frame);
  MoveWindow(child, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
}

}  // namespace

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* owner = static_cast<Win32Window*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    // The system honours this call only while WM_NCCREATE is being handled.
    enableNonClientDpiScaling(window);
    // Set here rather than from CreateWindowExW's result, because further messages reach
    // handleMessage before that call returns.
    owner->window_ = window;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  // Messages sent before WM_NCCREATE, such as the first WM_GETMINMAXINFO, find no owner yet and
  // get the default handling.
  if (auto* owner = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
    return owner->handleMessage(window, message, wparam, lparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

Win32Window::Win32Window(TitleBarTheme titleBarTheme) : titleBarTheme_(std::move(titleBarTheme)) { ++liveWindowCount; }

Win32Window::~Win32Window() {
  // Counts objects, not native windows. It drops first so that the last object's
  // destroyNativeWindow sees 0 and unregisters the class.
  --liveWindowCount;
  destroyNativeWindow();
}

int Win32Window::liveCount() { return liveWindowCount; }

bool Win32Window::openWindow(const std::wstring& title, const Point& origin, const Size& size) {
  destroyNativeWindow();
  registerWindowClassOnce();

  // The unscaled origin picks the monitor, and that monitor's DPI then scales both the origin and
  // the size.
  const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
  const double scale = scaleFactorForDpi(BrumeloEngineGetDpiForMonitor(monitor));
  const WindowGeometry frame = scaleWindowGeometry({origin.x, origin.y, size.width, size.height}, scale);

  HWND window = CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, frame.x, frame.y, frame.width,
                                frame.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window == nullptr) return false;
  titleBarTheme_.apply(window);
  return onWindowCreated();
}

// ShowWindow reports whether the window was visible before, so the first successful show returns
// false.
bool Win32Window::showNormal() { return ShowWindow(window_, SW_SHOWNORMAL) != 0; }

void Win32Window::destroyNativeWindow() {
  // Runs while the native window may still exist, so content can go before its parent. It also
  // runs when no window is open, and again from the nested WM_DESTROY, so overrides must tolerate
  // repeated calls.
  onWindowDestroyed();
  if (window_ != nullptr) {
    // Forgotten first: WM_DESTROY comes back here while the window is being destroyed.
    HWND window = window_;
    window_ = nullptr;
    DestroyWindow(window);
  }
  if (liveWindowCount == 0) unregisterWindowClass();
}

void Win32Window::attachChildContent(HWND content) {
  // Remembered so that WM_SIZE can refit the content and WM_ACTIVATE can give it the focus.
  childContent_ = content;
  SetParent(content, window_);
  fillWithChild(window_, content);
  SetFocus(content);
}

void Win32Window::setQuitWhenClosed(bool quitWhenClosed) { quitWhenClosed_ = quitWhenClosed; }

void Win32Window::setMinimumClientSize(const Size& logical) { minimumClientSize_ = logical; }

void Win32Window::applyMinimumSize(HWND window, MINMAXINFO& limits) const {
  if (minimumClientSize_.width <= 0 && minimumClientSize_.height <= 0) return;
  RECT outer{};
  RECT client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  // The thickness of borders and title bar, needed because the minimum is for the client area but
  // the limit is for the whole window. An outer size of 1216x839 around a client area of 1200x800
  // gives 16x39.
  const WindowExtent frame{(outer.right - outer.left) - (client.right - client.left),
                           (outer.bottom - outer.top) - (client.bottom - client.top)};
  const double scale =
      scaleFactorForDpi(BrumeloEngineGetDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)));
  const WindowExtent minimum = minimumWindowExtent({minimumClientSize_.width, minimumClientSize_.height}, scale, frame);
  // Limits are only raised: a system minimum that is already larger stays.
  if (minimum.width > limits.ptMinTrackSize.x) limits.ptMinTrackSize.x = minimum.width;
  if (minimum.height > limits.ptMinTrackSize.y) limits.ptMinTrackSize.y = minimum.height;
}

RECT Win32Window::clientArea() const {
  RECT frame{};
  GetClientRect(window_, &frame);
  return frame;
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      // The window is already being destroyed. With the handle cleared, destroyNativeWindow runs
      // the hook without calling DestroyWindow a second time.
      window_ = nullptr;
      destroyNativeWindow();
      if (quitWhenClosed_) PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      if (childContent_ != nullptr) fillWithChild(window, childContent_);
      return 0;
    case WM_ACTIVATE:
      if (childContent_ != nullptr) SetFocus(childContent_);
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      // The suggested rectangle already suits the new DPI. Applying it changes the size, and the
      // resulting WM_SIZE refits the content.
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_GETMINMAXINFO:
      // Programs that size the window go through here too: the default handling of
      // WM_WINDOWPOSCHANGING asks for these limits.
      applyMinimumSize(window, *reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      titleBarTheme_.apply(window);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

bool Win32Window::onWindowCreated() { return true; }

void Win32Window::onWindowDestroyed() {}

}  // namespace brumelo
