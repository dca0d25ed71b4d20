#include "host_start.h"

#include <windows.h>
#include <objbase.h>

#include <memory>

#include "command_line.h"
#include "debug_console.h"
#include "engine_host_window.h"
#include "main_window_parameters.h"

namespace brumelo {

int runHost(const wchar_t* commandLine) {
  // Diagnostics go to the console that started the program, or to a console of its own while a
  // debugger watches; a program started from the desktop has none.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) openDebugConsole();

  // The engine's plugins (dialogs, drag and drop) need an apartment-threaded UI thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  EngineProject project = engineProjectIn(L"data");
  project.entrypointArguments = collectArguments(commandLine);

  auto window = std::make_unique<EngineHostWindow>(std::move(project));
  if (!window->openWindow(kMainWindowTitle, kMainWindowOrigin, kMainWindowSize)) {
    window.reset();
    return 1;
  }
  window->setQuitWhenClosed(true);

  MSG message;
  // GetMessage answers -1 on failure, which must end the loop as the quit message does.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  CoUninitialize();
  window.reset();
  return 0;
}

}  // namespace brumelo
