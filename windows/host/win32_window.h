#pragma once
// A top-level Win32 window scaled to its monitor's DPI that hands its messages to a virtual
// handler and follows the system's light or dark title bar. Subclasses put content into it.
#include <windows.h>

#include <string>

#include "title_bar_theme.h"

namespace brumelo {

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class Win32Window {
 public:
  struct Point {
    int x;
    int y;
  };
  struct Size {
    int width;
    int height;
  };

  explicit Win32Window(TitleBarTheme titleBarTheme = TitleBarTheme());
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window hidden; origin and size are logical pixels. True when the window exists
  // and onWindowCreated agreed.
  bool openWindow(const std::wstring& title, const Point& origin, const Size& size);
  // Whether the window was visible before.
  bool showNormal();
  void destroyNativeWindow();
  // Makes `content` the child that fills the window.
  void attachChildContent(HWND content);
  void setQuitWhenClosed(bool quitWhenClosed);
  // The client area is kept at least this large (logical pixels, scaled to the monitor's DPI)
  // whenever the window is sized, by the user or by a program; {0, 0} leaves it free.
  void setMinimumClientSize(const Size& logical);
  RECT clientArea() const;
  HWND nativeWindow() const { return window_; }

  // The number of Win32Window objects alive in the process.
  static int liveCount();

 protected:
  virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool onWindowCreated();
  virtual void onWindowDestroyed();

 private:
  friend LRESULT CALLBACK windowProcedure(HWND, UINT, WPARAM, LPARAM);

  // Fills in the smallest track size for the minimum client size.
  void applyMinimumSize(HWND window, MINMAXINFO& limits) const;

  bool quitWhenClosed_ = false;
  Size minimumClientSize_{0, 0};
  HWND window_ = nullptr;
  HWND childContent_ = nullptr;
  TitleBarTheme titleBarTheme_;
};

}  // namespace brumelo
