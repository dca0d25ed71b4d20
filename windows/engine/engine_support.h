#pragma once
// Pieces that every engine library (the Qt adapter, the double) keeps the same way.
#include <map>
#include <string>
#include <vector>

#include "brumelo_engine.h"

struct BrumeloEnginePluginRegistrar {
  std::string pluginName;
  std::vector<std::string> channels;
};

namespace brumelo::engine_support {

// The engine library's own module (not the program's).
inline HINSTANCE ownModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ownModule), &module);
  return module;
}

// The class of the engine's view window, registered once per process.
inline void registerViewClass(const wchar_t* className, WNDPROC procedure) {
  WNDCLASSW windowClass{};
  if (GetClassInfoW(ownModule(), className, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ownModule();
  windowClass.lpszClassName = className;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&windowClass);
}

// The callback for the next frame: called at most once per setting.
class NextFrameCallback {
 public:
  void set(BrumeloEngineFrameCallback callback, void* userData) {
    callback_ = callback;
    userData_ = userData;
  }
  bool pending() const { return callback_ != nullptr; }
  void fire() {
    const BrumeloEngineFrameCallback callback = callback_;
    callback_ = nullptr;
    if (callback != nullptr) callback(userData_);
  }

 private:
  BrumeloEngineFrameCallback callback_ = nullptr;
  void* userData_ = nullptr;
};

// One registrar per plugin name, at a stable address for the engine's life.
class PluginRegistrars {
 public:
  BrumeloEnginePluginRegistrar* registrarFor(const char* pluginName) {
    if (pluginName == nullptr) return nullptr;
    BrumeloEnginePluginRegistrar& registrar = registrars_[pluginName];
    registrar.pluginName = pluginName;
    return &registrar;
  }

 private:
  std::map<std::string, BrumeloEnginePluginRegistrar> registrars_;
};

}  // namespace brumelo::engine_support
