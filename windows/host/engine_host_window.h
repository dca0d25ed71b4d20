#pragma once
// The main window: carries the engine's view as its only child, shows itself once the engine
// has drawn its first frame, lets the engine see every message first and keeps its client area
// at least the application's minimum size.
#include "brumelo_engine.h"
#include "engine_project.h"
#include "win32_window.h"

namespace brumelo {

class EngineHostWindow : public Win32Window {
 public:
  explicit EngineHostWindow(EngineProject project, TitleBarTheme titleBarTheme = TitleBarTheme());
  ~EngineHostWindow() override;

 protected:
  LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  bool onWindowCreated() override;
  void onWindowDestroyed() override;

 private:
  void destroyViewController();

  EngineProject project_;
  // Owns the engine and its view; destroying it shuts the engine down.
  BrumeloEngineViewControllerRef viewController_ = nullptr;
};

}  // namespace brumelo
