// The engine double: enough of an engine to drive the host. Its view is a plain child window;
// a frame is "ready" when a message posted to that view arrives, so a test sees the window hidden
// until it pumps messages. It records what the host and the plugins hand it.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "brumelo_engine.h"
#include "engine_double_control.h"
#include "engine_support.h"

using brumelo::engine_support::ownModule;

// A null hwnd marks a controller whose view was refused; the getters and the redraw test for it.
struct BrumeloEngineView {
  HWND hwnd = nullptr;
};

struct BrumeloEngine {
  brumelo::engine_support::NextFrameCallback nextFrame;
  brumelo::engine_support::PluginRegistrars registrars;
};

// Engine and view are held by value, so the pointers the getters hand out point into this object
// and end with it.
struct BrumeloEngineViewController {
  BrumeloEngine engine;
  BrumeloEngineView view;
  HWND parking = nullptr;
};

namespace {

constexpr UINT kFrameReadyMessage = WM_APP + 1;
constexpr wchar_t kViewClass[] = L"BRUMELO_ENGINE_DOUBLE_VIEW";

// Shared by the whole process rather than kept per controller: the report keeps growing over
// successive controllers until a reset.
struct DoubleState {
  std::string report;
  std::string reportCopy;
  bool refuseView = false;
  bool closeAfterFrame = false;
  UINT monitorDpi = 96;
  std::map<UINT, LRESULT> answers;
};

// A function-local static is built on first use, so environmentReader can already rely on it
// during static initialization.
DoubleState& doubleState() {
  static DoubleState state;
  return state;
}

// Exactly "1" switches on; an unset variable, an empty one or "true" counts as off.
bool environmentSwitch(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && std::string(value) == "1";
}

void readEnvironmentSwitches() {
  doubleState().refuseView = environmentSwitch("BRUMELO_ENGINE_DOUBLE_REFUSE_VIEW");
  doubleState().closeAfterFrame = environmentSwitch("BRUMELO_ENGINE_DOUBLE_CLOSE");
}

void record(const std::string& line) { doubleState().report += line + "\n"; }

// The length asked for with -1 includes the terminator: "ab" gives 3, so the string is sized 2 and
// the second call writes its final zero over the string's own terminator. A failed conversion
// gives 0 and therefore an empty string.
std::string utf8Of(const wchar_t* text) {
  if (text == nullptr || *text == L'\0') return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string result(static_cast<size_t>(length - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
  return result;
}

// Hex keeps an argument on one report line whatever spaces or line breaks it holds: "A b" becomes
// 412062. The cast to unsigned char keeps bytes from 0x80 up from turning into negative digit
// indexes. Null gives an empty string.
std::string hexOf(const char* bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char* p = bytes; p != nullptr && *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xf];
  }
  return hex;
}

// Does nothing unless the variable names a path. Each call replaces the file with the whole report
// so far, and binary mode keeps the line ends as plain \n.
void writeReportFile() {
  const char* path = std::getenv("BRUMELO_ENGINE_DOUBLE_REPORT");
  if (path == nullptr || *path == '\0') return;
  if (FILE* file = std::fopen(path, "wb")) {
    std::fwrite(doubleState().report.data(), 1, doubleState().report.size(), file);
    std::fclose(file);
  }
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kFrameReadyMessage) {
    auto* engine = reinterpret_cast<BrumeloEngine*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The parking window shares this procedure but has no engine in its user data, hence the null
    // test. The pending test makes extra redraws harmless to the report: two posted messages with
    // one callback set give a single "frame" line.
    if (engine != nullptr && engine->nextFrame.pending()) {
      // Recorded ahead of the callback, so whatever the callback causes to be recorded comes after
      // "frame".
      record("frame");
      engine->nextFrame.fire();
      // Posted rather than sent, so this handler returns before the close is handled. The root
      // ancestor is the host's top-level window once the view has been adopted.
      if (doubleState().closeAfterFrame) PostMessageW(GetAncestor(window, GA_ROOT), WM_CLOSE, 0, 0);
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Its constructor runs while the library is being loaded, so the switches are set before the host
// can make its first call.
struct EnvironmentReader {
  EnvironmentReader() { readEnvironmentSwitches(); }
} environmentReader;

}  // namespace

extern "C" {

// Writes the project to the report during the call, so none of its pointers are kept. Null comes
// back just for a null project; a refused view still yields a controller, which the host must
// destroy, and whose engine and view getters answer null.
BrumeloEngineViewControllerRef BrumeloEngineViewControllerCreate(int width, int height,
                                                                 const BrumeloEngineProject* project) {
  if (project == nullptr) return nullptr;
  record("size " + std::to_string(width) + " " + std::to_string(height));
  record("assets " + utf8Of(project->assetsPath));
  record("icu " + utf8Of(project->icuDataPath));
  record("library " + utf8Of(project->applicationLibraryPath));
  // Building a std::string from a null pointer is undefined, so a null entry point is recorded as
  // an empty name.
  record(std::string("entrypoint ") + (project->entrypoint != nullptr ? project->entrypoint : ""));
  for (int i = 0; i < project->entrypointArgc; ++i) record("arg " + hexOf(project->entrypointArgv[i]));

  auto* controller = new BrumeloEngineViewController;
  if (doubleState().refuseView) return controller;
  brumelo::engine_support::registerViewClass(kViewClass, viewProcedure);
  // The view is a child from the start; until the host adopts it, it lives in a hidden window
  // of its own.
  controller->parking =
      CreateWindowExW(0, kViewClass, L"", WS_OVERLAPPED, 0, 0, width, height, nullptr, nullptr, ownModule(), nullptr);
  controller->view.hwnd = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                          controller->parking, nullptr, ownModule(), nullptr);
  // Messages sent while the window is being created arrive before this and find no engine. The
  // stored address stays good because the controller lives on the heap and is not moved.
  SetWindowLongPtrW(controller->view.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&controller->engine));
  return controller;
}

void BrumeloEngineViewControllerDestroy(BrumeloEngineViewControllerRef controller) {
  if (controller == nullptr) return;
  // A host that adopted the view may have destroyed it along with its own window, so the handle is
  // tested first. The view goes before the parking window, which would otherwise take a view still
  // inside it along.
  if (controller->view.hwnd != nullptr && IsWindow(controller->view.hwnd)) DestroyWindow(controller->view.hwnd);
  if (controller->parking != nullptr && IsWindow(controller->parking)) DestroyWindow(controller->parking);
  delete controller;
  // The report lives in the process-wide state, so it can still be written after the controller is
  // gone.
  writeReportFile();
}

BrumeloEngineRef BrumeloEngineViewControllerGetEngine(BrumeloEngineViewControllerRef controller) {
  return controller != nullptr && controller->view.hwnd != nullptr ? &controller->engine : nullptr;
}

BrumeloEngineViewRef BrumeloEngineViewControllerGetView(BrumeloEngineViewControllerRef controller) {
  return controller != nullptr && controller->view.hwnd != nullptr ? &controller->view : nullptr;
}

// Posting means the frame callback does not run inside this call but when the thread next
// dispatches messages; a callback set in between is still served.
void BrumeloEngineViewControllerForceRedraw(BrumeloEngineViewControllerRef controller) {
  if (controller != nullptr && controller->view.hwnd != nullptr)
    PostMessageW(controller->view.hwnd, kFrameReadyMessage, 0, 0);
}

// Looks up the answer a test stored for this message number, whatever the window and parameters.
// Without one it returns 0 and leaves *result untouched.
int BrumeloEngineViewControllerHandleTopLevelWindowProc(BrumeloEngineViewControllerRef controller, HWND, UINT message,
                                                        WPARAM, LPARAM, LRESULT* result) {
  if (controller == nullptr) return 0;
  const auto answer = doubleState().answers.find(message);
  if (answer == doubleState().answers.end()) return 0;
  *result = answer->second;
  return 1;
}

HWND BrumeloEngineViewGetHwnd(BrumeloEngineViewRef view) { return view != nullptr ? view->hwnd : nullptr; }

void BrumeloEngineReloadSystemFonts(BrumeloEngineRef engine) {
  if (engine != nullptr) record("fonts");
}

// Replaces a callback still waiting, which then is not called; a null callback cancels it.
void BrumeloEngineSetNextFrameCallback(BrumeloEngineRef engine, BrumeloEngineFrameCallback callback, void* userData) {
  if (engine != nullptr) engine->nextFrame.set(callback, userData);
}

BrumeloEnginePluginRegistrarRef BrumeloEngineGetPluginRegistrar(BrumeloEngineRef engine, const char* pluginName) {
  return engine != nullptr ? engine->registrars.registrarFor(pluginName) : nullptr;
}

void BrumeloEnginePluginRegistrarAddChannel(BrumeloEnginePluginRegistrarRef registrar, const char* channel) {
  if (registrar == nullptr || channel == nullptr) return;
  registrar->channels.emplace_back(channel);
  record("plugin " + registrar->pluginName + " " + channel);
}

UINT BrumeloEngineGetDpiForMonitor(HMONITOR) { return doubleState().monitorDpi; }

void BrumeloEngineResyncOutputStreams(void) {}

// Clears the report and the stored answers and puts the DPI back to 96. The switches are read
// again because the fresh state has both off, whatever the environment says.
void BrumeloEngineDoubleReset(void) {
  doubleState() = DoubleState{};
  readEnvironmentSwitches();
}

void BrumeloEngineDoubleRefuseView(int refuse) { doubleState().refuseView = refuse != 0; }

void BrumeloEngineDoubleSetMonitorDpi(UINT dpi) { doubleState().monitorDpi = dpi; }

void BrumeloEngineDoubleAnswerMessage(UINT message, LRESULT result) { doubleState().answers[message] = result; }

// Returns a pointer into a separate copy, so recording more lines does not disturb it. It holds
// until the next call of this function or a reset.
const char* BrumeloEngineDoubleReport(void) {
  doubleState().reportCopy = doubleState().report;
  return doubleState().reportCopy.c_str();
}

}  // extern "C"
