/*
 * Puts the engine's view inside a native window and ties their lifetimes together. Once the base
 * class has made the window, onWindowCreated creates the controller, registers the plugins, embeds
 * the view and requests a frame, whose callback shows the window. Messages go to the engine first
 * and then to the base class.
 */
#include "engine_host_window.h"

#include <vector>

#include "main_window_parameters.h"
#include "plugin_registrant.h"

namespace brumelo {

EngineHostWindow::EngineHostWindow(EngineProject project, TitleBarTheme titleBarTheme)
    : Win32Window(std::move(titleBarTheme)), project_(std::move(project)) {
  setMinimumClientSize(kMainWindowMinimumClientSize);
}

// Needed besides onWindowDestroyed: when the base destructor runs, virtual calls no longer reach
// this class, so its teardown would leave the controller alive.
EngineHostWindow::~EngineHostWindow() { destroyViewController(); }

void EngineHostWindow::destroyViewController() {
  if (viewController_ == nullptr) return;
  // Forgotten before it goes: destroying the view sends messages back through handleMessage.
  BrumeloEngineViewControllerRef controller = viewController_;
  viewController_ = nullptr;
  BrumeloEngineViewControllerDestroy(controller);
}

bool EngineHostWindow::onWindowCreated() {
  if (!Win32Window::onWindowCreated()) return false;
  const RECT frame = clientArea();

  std::vector<const char*> arguments;
  // These pointers borrow from project_, so its strings must stay unchanged while the controller
  // is being created.
  for (const std::string& argument : project_.entrypointArguments) arguments.push_back(argument.c_str());
  BrumeloEngineProject project{};
  project.assetsPath = project_.assetsPath.c_str();
  project.icuDataPath = project_.icuDataPath.c_str();
  project.applicationLibraryPath = project_.applicationLibraryPath.c_str();
  project.entrypoint = project_.entrypoint.c_str();
  project.entrypointArgc = static_cast<int>(arguments.size());
  project.entrypointArgv = arguments.data();

  BrumeloEngineViewControllerRef created =
      BrumeloEngineViewControllerCreate(frame.right - frame.left, frame.bottom - frame.top, &project);
  destroyViewController();
  viewController_ = created;

  BrumeloEngineRef engine = BrumeloEngineViewControllerGetEngine(viewController_);
  BrumeloEngineViewRef view = BrumeloEngineViewControllerGetView(viewController_);
  // False makes openWindow fail. A controller that came without a view stays in viewController_,
  // and the usual teardown releases it.
  if (engine == nullptr || view == nullptr) return false;
  registerAllPlugins(engine);
  attachChildContent(BrumeloEngineViewGetHwnd(view));
  BrumeloEngineSetNextFrameCallback(
      engine, [](void* window) { static_cast<EngineHostWindow*>(window)->showNormal(); }, this);
  // Comes after the callback is set, so that the frame requested here can show the window.
  BrumeloEngineViewControllerForceRedraw(viewController_);
  return true;
}

void EngineHostWindow::onWindowDestroyed() {
  destroyViewController();
  Win32Window::onWindowDestroyed();
}

LRESULT EngineHostWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (viewController_ != nullptr) {
    LRESULT result = 0;
    if (BrumeloEngineViewControllerHandleTopLevelWindowProc(viewController_, window, message, wparam, lparam, &result))
      return result;
  }
  if (message == WM_FONTCHANGE && viewController_ != nullptr)
    BrumeloEngineReloadSystemFonts(BrumeloEngineViewControllerGetEngine(viewController_));
  return Win32Window::handleMessage(window, message, wparam, lparam);
}

}  // namespace brumelo
