// The engine for the Windows Qt build: the engine's view is a plain child window of the host, and
// the application library's Qt main window is embedded into it. Qt's event dispatcher on Windows
// runs on the thread's message queue, so the host's message loop drives Qt as well.
#include <windows.h>
#include <shellscalingapi.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QWindow>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brumelo_engine.h"
#include "engine_support.h"
#include "main_desktop.h"
#include "platform_plugins.h"

struct BrumeloEngineView {
  HWND hwnd = nullptr;
};

struct BrumeloEngine {
  std::unique_ptr<QMainWindow> window;
  std::shared_ptr<brumelo::PlatformServices> platform;
  brumelo::engine_support::PluginRegistrars registrars;
  brumelo::engine_support::NextFrameCallback nextFrame;
};

struct BrumeloEngineViewController {
  BrumeloEngine engine;
  BrumeloEngineView view;
};

namespace {

constexpr wchar_t kViewClass[] = L"BRUMELO_QT_ENGINE_VIEW";

// QApplication keeps references to argc and argv for its whole life.
struct ApplicationArguments {
  int argc = 0;
  std::vector<std::string> storage;
  std::vector<char*> argv;
};

ApplicationArguments& applicationArguments() {
  static ApplicationArguments arguments;
  return arguments;
}

void ensureApplication(const BrumeloEngineProject& project) {
  if (QCoreApplication::instance() != nullptr) return;
  ApplicationArguments& arguments = applicationArguments();
  arguments.storage.push_back("brumelo");
  for (int i = 0; i < project.entrypointArgc; ++i) arguments.storage.push_back(project.entrypointArgv[i]);
  for (std::string& argument : arguments.storage) arguments.argv.push_back(argument.data());
  arguments.argv.push_back(nullptr);
  arguments.argc = static_cast<int>(arguments.storage.size());
  // Qt's platform and image plugins ship in the data folder beside the application library.
  const QString libraryFolder = QFileInfo(QString::fromWCharArray(project.applicationLibraryPath)).absolutePath();
  QCoreApplication::addLibraryPath(libraryFolder);
  new QApplication(arguments.argc, arguments.argv.data());
  QApplication::setApplicationName(QStringLiteral("brumelo"));
  QApplication::setApplicationDisplayName(QStringLiteral("브루멜로"));
}

QStringList entrypointArguments(const BrumeloEngineProject& project) {
  QStringList arguments;
  for (int i = 0; i < project.entrypointArgc; ++i) arguments.append(QString::fromUtf8(project.entrypointArgv[i]));
  return arguments;
}

// Keeps the embedded Qt window the size of the view.
LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SIZE) {
    auto* engine = reinterpret_cast<BrumeloEngine*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (engine != nullptr && engine->window && engine->window->windowHandle() != nullptr) {
      const qreal ratio = engine->window->windowHandle()->devicePixelRatio();
      engine->window->resize(qRound(LOWORD(lparam) / ratio), qRound(HIWORD(lparam) / ratio));
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Reports the first paint of the application's window once the paint has been handled.
class FirstFrameWatcher : public QObject {
 public:
  explicit FirstFrameWatcher(BrumeloEngine* engine) : engine_(engine) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && engine_->nextFrame.pending()) {
      QMetaObject::invokeMethod(
          this, [engine = engine_] { engine->nextFrame.fire(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  BrumeloEngine* engine_;
};

}  // namespace

extern "C" {

BrumeloEngineViewControllerRef BrumeloEngineViewControllerCreate(int width, int height,
                                                                 const BrumeloEngineProject* project) {
  if (project == nullptr) return nullptr;
  ensureApplication(*project);
  auto controller = std::make_unique<BrumeloEngineViewController>();

  brumelo::engine_support::registerViewClass(kViewClass, viewProcedure);
  // A child needs a parent until the host adopts it: the desktop's message-only window.
  controller->view.hwnd = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                                          height, HWND_MESSAGE, nullptr, brumelo::engine_support::ownModule(), nullptr);
  if (controller->view.hwnd == nullptr) {
    std::cerr << "brumelo engine: the view window could not be created" << std::endl;
    return controller.release();
  }
  SetWindowLongPtrW(controller->view.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&controller->engine));

  BrumeloEngine& engine = controller->engine;
  engine.window = std::make_unique<QMainWindow>();
  engine.window->setWindowFlag(Qt::FramelessWindowHint);
  engine.window->winId();
  engine.window->windowHandle()->setParent(QWindow::fromWinId(reinterpret_cast<WId>(controller->view.hwnd)));
  engine.window->installEventFilter(new FirstFrameWatcher(&engine));
  engine.platform = brumelo::host::registerPlatformPlugins(*engine.window);
  brumelo::desktopMain(engine.window.get(), entrypointArguments(*project), engine.platform);
  const qreal ratio = engine.window->windowHandle()->devicePixelRatio();
  engine.window->setGeometry(0, 0, qRound(width / ratio), qRound(height / ratio));
  engine.window->show();
  return controller.release();
}

void BrumeloEngineViewControllerDestroy(BrumeloEngineViewControllerRef controller) {
  if (controller == nullptr) return;
  controller->engine.window.reset();
  controller->engine.platform.reset();
  if (controller->view.hwnd != nullptr && IsWindow(controller->view.hwnd)) DestroyWindow(controller->view.hwnd);
  delete controller;
}

BrumeloEngineRef BrumeloEngineViewControllerGetEngine(BrumeloEngineViewControllerRef controller) {
  return controller != nullptr && controller->engine.window ? &controller->engine : nullptr;
}

BrumeloEngineViewRef BrumeloEngineViewControllerGetView(BrumeloEngineViewControllerRef controller) {
  return controller != nullptr && controller->view.hwnd != nullptr ? &controller->view : nullptr;
}

void BrumeloEngineViewControllerForceRedraw(BrumeloEngineViewControllerRef controller) {
  if (controller != nullptr && controller->engine.window) controller->engine.window->update();
}

// Qt handles the messages of its own windows; the host's top-level messages stay with the host.
int BrumeloEngineViewControllerHandleTopLevelWindowProc(BrumeloEngineViewControllerRef, HWND, UINT, WPARAM, LPARAM,
                                                        LRESULT*) {
  return 0;
}

HWND BrumeloEngineViewGetHwnd(BrumeloEngineViewRef view) { return view != nullptr ? view->hwnd : nullptr; }

void BrumeloEngineReloadSystemFonts(BrumeloEngineRef engine) {
  if (engine == nullptr) return;
  QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::ApplicationFontChange));
}

void BrumeloEngineSetNextFrameCallback(BrumeloEngineRef engine, BrumeloEngineFrameCallback callback, void* userData) {
  if (engine != nullptr) engine->nextFrame.set(callback, userData);
}

BrumeloEnginePluginRegistrarRef BrumeloEngineGetPluginRegistrar(BrumeloEngineRef engine, const char* pluginName) {
  return engine != nullptr ? engine->registrars.registrarFor(pluginName) : nullptr;
}

// The Qt application reaches its platform services in process (registerPlatformPlugins above);
// the channels are kept so that a plugin library can be asked for by name.
void BrumeloEnginePluginRegistrarAddChannel(BrumeloEnginePluginRegistrarRef registrar, const char* channel) {
  if (registrar != nullptr && channel != nullptr) registrar->channels.emplace_back(channel);
}

UINT BrumeloEngineGetDpiForMonitor(HMONITOR monitor) {
  UINT dpiX = 96;
  UINT dpiY = 96;
  if (GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK) return 96;
  return dpiX;
}

void BrumeloEngineResyncOutputStreams(void) { std::ios::sync_with_stdio(); }

}  // extern "C"
