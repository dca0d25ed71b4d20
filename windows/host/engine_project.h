#pragma once
#include <string>
#include <vector>

namespace brumelo {

// Where the engine finds the application, relative to the program's folder, and what the
// application library's entry point receives.
struct EngineProject {
  std::wstring assetsPath;
  std::wstring icuDataPath;
  std::wstring applicationLibraryPath;
  // Empty: the library's default entry point.
  std::string entrypoint;
  std::vector<std::string> entrypointArguments;
};

// The engine's assets, its ICU data and the application library inside `dataFolder`.
EngineProject engineProjectIn(const std::wstring& dataFolder);

}  // namespace brumelo
