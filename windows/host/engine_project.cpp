#include "engine_project.h"

namespace brumelo {

namespace {
// The folder name the engine looks for its assets under.
constexpr wchar_t kEngineAssetsFolder[] = L"engine_assets";
}  // namespace

EngineProject engineProjectIn(const std::wstring& dataFolder) {
  EngineProject project;
  project.assetsPath = dataFolder + L"\\" + kEngineAssetsFolder;
  project.icuDataPath = dataFolder + L"\\icudtl.dat";
  project.applicationLibraryPath = dataFolder + L"\\app.so";
  return project;
}

}  // namespace brumelo
