// The real program, started as a user would, beside the engine double and the plugin doubles.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "engine_double_report.h"

namespace brumelo {
namespace {

// Starts from the test executable's own path, so the current directory doesn't matter. Adding 1
// keeps the backslash; without one, npos + 1 is 0 and just the file name remains.
std::wstring besideThisProgram(const wchar_t* fileName) {
  wchar_t path[MAX_PATH]{};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + fileName;
}

std::wstring programPath() { return besideThisProgram(L"brumelo.exe"); }

// A run that never started keeps exit code 0 and an empty report, so a zero code alone proves
// nothing.
struct ProgramRun {
  DWORD exitCode = 0;
  std::vector<std::string> report;
};

// Runs the program with `arguments` after its quoted path; the engine double's switches come
// through the environment it inherits.
ProgramRun runProgram(const std::wstring& arguments,
                      const std::vector<std::pair<const wchar_t*, const wchar_t*>>& switches) {
  wchar_t temp[MAX_PATH]{};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring reportPath = std::wstring(temp) + L"brumelo_engine_report.txt";
  // Without this, a program that writes no report would be judged by the one an earlier run left.
  DeleteFileW(reportPath.c_str());
  SetEnvironmentVariableW(L"BRUMELO_ENGINE_DOUBLE_REPORT", reportPath.c_str());
  for (const auto& [name, value] : switches) SetEnvironmentVariableW(name, value);

  // The quotes keep a path with spaces in one piece. The string is a local copy because
  // CreateProcessW may write into the command line it is given.
  std::wstring commandLine = L"\"" + programPath() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ProgramRun run;
  const BOOL started = CreateProcessW(programPath().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process);
  // The child received its own copy of the environment when it was created, so the variables can
  // go at once. They are cleared even after a failed start, so the next run doesn't inherit these
  // switches.
  for (const auto& [name, value] : switches) SetEnvironmentVariableW(name, nullptr);
  SetEnvironmentVariableW(L"BRUMELO_ENGINE_DOUBLE_REPORT", nullptr);
  EXPECT_TRUE(started) << GetLastError();
  if (!started) return run;
  // A program that hangs is ended after 30 seconds and counted as a failure; its handles are still
  // closed and its report still read.
  if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
    ADD_FAILURE() << "the program did not end";
  }
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  std::string text;
  // A missing file leaves the text empty and so gives an empty report.
  if (FILE* file = _wfopen(reportPath.c_str(), L"rb")) {
    char chunk[4096];
    for (size_t read; (read = std::fread(chunk, 1, sizeof(chunk), file)) > 0;) text.append(chunk, read);
    std::fclose(file);
  }
  run.report = reportLinesOf(text);
  return run;
}

TEST(ProgramTest, HandsItsArgumentsToTheEngineAndEndsWithZeroWhenClosed) {
  // The window is closed as soon as it shows its first frame.
  const ProgramRun run = runProgram(L"plain \"two words\" \"\" C:\\가계부\\a.txt bad\xD800 last",
                                    {{L"BRUMELO_ENGINE_DOUBLE_CLOSE", L"1"}});
  EXPECT_EQ(run.exitCode, 0u);
  // The program's own path isn't among the arguments. The one with the unpaired surrogate becomes
  // empty but keeps its place, so "last" is still the sixth.
  EXPECT_EQ(recordsOf(run.report, "arg"),
            (std::vector<std::string>{hexOfBytes("plain"), hexOfBytes("two words"), "",
                                      hexOfBytes("C:\\\xea\xb0\x80\xea\xb3\x84\xeb\xb6\x80\\a.txt"), "",
                                      hexOfBytes("last")}));
  EXPECT_EQ(recordsOf(run.report, "assets"), std::vector<std::string>{"data\\engine_assets"});
  EXPECT_EQ(recordsOf(run.report, "plugin"), expectedPluginRegistrations());
  EXPECT_EQ(recordsOf(run.report, "frame").size(), 1u);
}

TEST(ProgramTest, WithoutArgumentsTheEngineGetsNone) {
  const ProgramRun run = runProgram(L"", {{L"BRUMELO_ENGINE_DOUBLE_CLOSE", L"1"}});
  EXPECT_EQ(run.exitCode, 0u);
  // Shows that the engine did write its report, so the absence of "arg" records means no arguments
  // and not a lost file.
  EXPECT_FALSE(run.report.empty());
  EXPECT_TRUE(recordsOf(run.report, "arg").empty());
}

TEST(ProgramTest, EndsWithOneAndShowsNothingWhenTheEngineHasNoView) {
  const ProgramRun run = runProgram(L"", {{L"BRUMELO_ENGINE_DOUBLE_REFUSE_VIEW", L"1"}});
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_FALSE(run.report.empty());
  EXPECT_TRUE(recordsOf(run.report, "frame").empty());
  EXPECT_TRUE(recordsOf(run.report, "plugin").empty());
}

// Looks a string up under one fixed language and code page. A missing or empty value comes back as
// readable text, so the comparison fails with a message instead of following a null pointer.
std::wstring versionString(const std::vector<BYTE>& block, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return L"<missing>";
  return static_cast<const wchar_t*>(value);
}

TEST(ProgramResourcesTest, VersionBlock) {
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(programPath().c_str(), &unused);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(programPath().c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The pointer returned leads into the block itself, which has to stay alive while it is read.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(2, 1));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(98, 5));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(2, 1));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(98, 5));

  const std::pair<const wchar_t*, const wchar_t*> strings[] = {
      {L"FileVersion", L"1.2.5+98"}, {L"ProductVersion", L"1.2.5+98"}, {L"FileDescription", L"brumelo"},
      {L"InternalName", L"brumelo"}, {L"ProductName", L"brumelo"},     {L"OriginalFilename", L"brumelo.exe"},
  };
  for (const auto& [name, expected] : strings) EXPECT_EQ(versionString(block, name), expected) << name;
}

class ProgramImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded this way, the program's code doesn't run and its imports aren't resolved; it is only
    // read.
    module = LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after SetUp has failed, when the module is still null.
    if (module != nullptr) FreeLibrary(module);
  }

  // Asks for the US English resource and copies it by its size, so zero bytes inside survive. A
  // resource that isn't found gives an empty string, which the callers' checks then reject.
  std::string resource(LPCWSTR type, LPCWSTR name) const {
    HRSRC found = FindResourceExW(module, type, name, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (found == nullptr) return {};
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(bytes, SizeofResource(module, found));
  }

  HMODULE module = nullptr;
};

TEST_F(ProgramImageTest, Manifest) {
  const std::string manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
  // Each piece is searched for separately, so their order and the layout around them don't matter.
  for (const char* expected :
       {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2<", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
    EXPECT_NE(manifest.find(expected), std::string::npos) << expected;
}

#pragma pack(push, 2)
// One entry of an icon group as stored in the resource, 14 bytes long. Default packing would pad
// it to 16, and each entry after the first would be read from the wrong place.
struct GroupIconEntry {
  BYTE width;
  BYTE height;
  BYTE colourCount;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytesInResource;
  WORD id;
};
#pragma pack(pop)

TEST_F(ProgramImageTest, IconGroupOfTenImages) {
  const std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(101));
  ASSERT_GE(group.size(), 6u);
  // The group starts with three 16-bit words, and the third, at offset 4, is the number of images.
  // The size check above has to come first.
  const auto count = *reinterpret_cast<const WORD*>(group.data() + 4);
  ASSERT_EQ(count, 10);
  // Ten entries need 6 + 10 * 14 = 146 bytes; this is checked before the entries are read.
  ASSERT_EQ(group.size(), 6u + count * sizeof(GroupIconEntry));
  const auto* entries = reinterpret_cast<const GroupIconEntry*>(group.data() + 6);

  std::vector<std::pair<int, int>> sidesAndBits;
  // A byte can't hold 256, so that width is stored as 0.
  for (int i = 0; i < count; ++i)
    sidesAndBits.emplace_back(entries[i].width == 0 ? 256 : entries[i].width, entries[i].bitCount);
  EXPECT_EQ(sidesAndBits,
            (std::vector<std::pair<int, int>>{
                {256, 32}, {48, 4}, {48, 8}, {48, 32}, {32, 4}, {32, 8}, {32, 32}, {16, 4}, {16, 8}, {16, 32}}));
  // An entry's id is the number of the RT_ICON resource with its image. The 256 pixel image is
  // stored as PNG, recognised by its eight-byte signature.
  const std::string large = resource(RT_ICON, MAKEINTRESOURCEW(entries[0].id));
  EXPECT_EQ(large.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// Where the AND mask leaves the screen showing, a palette image's colour must be black: Windows
// draws it by XOR onto the screen, so any other colour shows as a smudge around the mark.
int colouredTransparentPixels(const std::string& dib) {
  // The image is a header, a palette, the colour rows and then the mask rows. The side comes from
  // biWidth because biHeight counts colour and mask rows together; the image is taken to be
  // square.
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
  const int side = header->biWidth;
  const int bits = header->biBitCount;
  const auto* palette = reinterpret_cast<const RGBQUAD*>(dib.data() + header->biSize);
  // The palette is taken to be full, 16 colours at 4 bits and 256 at 8, so this can't be used for
  // images without a palette.
  const char* colours = reinterpret_cast<const char*>(palette + (1 << bits));
  // Rows are padded to whole 32-bit units: 48 pixels at 4 bits are 192 bits or 24 bytes, and the
  // mask's 48 bits take 8 bytes.
  const int colourStride = ((side * bits + 31) / 32) * 4;
  const auto* mask = reinterpret_cast<const BYTE*>(colours + colourStride * side);
  const int maskStride = ((side + 31) / 32) * 4;
  int coloured = 0;
  // Colour and mask rows are stored in the same vertical order, so it makes no difference here
  // that they run bottom up.
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // The highest bit is the leftmost pixel: x = 10 is bit 0x20 of byte 1. A clear bit marks an
      // opaque pixel, which may have any colour.
      if ((mask[y * maskStride + x / 8] & (0x80 >> (x % 8))) == 0) continue;
      const auto packed = static_cast<BYTE>(colours[y * colourStride + x * bits / 8]);
      // At 4 bits two pixels share a byte, the left one in the high half: x = 5 reads the low half
      // of byte 2. At 8 bits the byte is the index.
      const int index = bits == 8 ? packed : (x % 2 == 0 ? packed >> 4 : packed & 0xf);
      const RGBQUAD colour = palette[index];
      if (colour.rgbRed != 0 || colour.rgbGreen != 0 || colour.rgbBlue != 0) ++coloured;
    }
  }
  return coloured;
}

TEST_F(ProgramImageTest, PaletteIconsLeaveTheirTransparentCornersBlack) {
  const std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(101));
  ASSERT_GE(group.size(), 6u);
  const auto count = *reinterpret_cast<const WORD*>(group.data() + 4);
  const auto* entries = reinterpret_cast<const GroupIconEntry*>(group.data() + 6);
  int paletteImages = 0;
  for (int i = 0; i < count; ++i) {
    // The 32-bit images have no palette, and the largest of them is a PNG without this header.
    if (entries[i].bitCount > 8) continue;
    ++paletteImages;
    EXPECT_EQ(colouredTransparentPixels(resource(RT_ICON, MAKEINTRESOURCEW(entries[i].id))), 0)
        << int{entries[i].width} << " px at " << entries[i].bitCount << " bits";
  }
  // Keeps the test from passing with nothing checked: 48, 32 and 16 pixels at 4 and 8 bits each
  // make six.
  EXPECT_EQ(paletteImages, 6);
}

// A module loaded as an image resource is mapped like an image; its handle carries flag bits.
const BYTE* imageBase(HMODULE module) {
  // With the two low bits cleared, this is the address that the image's relative addresses are
  // added to.
  return reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(module) & ~ULONG_PTR{3});
}

// Finds the NT headers through the offset in the DOS header. IMAGE_NT_HEADERS has the test's own
// bitness, so the program must be built for the same one. The reference is valid while the module
// stays loaded.
const IMAGE_DATA_DIRECTORY& imageDirectory(HMODULE module, int entry) {
  const BYTE* base = imageBase(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return nt->OptionalHeader.DataDirectory[entry];
}

// The names in the program's export table.
std::vector<std::string> exportedNames(HMODULE module) {
  const BYTE* base = imageBase(module);
  const IMAGE_DATA_DIRECTORY& directory = imageDirectory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
  // An absent table has size 0, and following its address would read the image's own header as a
  // table.
  if (directory.Size == 0) return {};
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  std::vector<std::string> result;
  // Only exports with a name are listed; one exported by ordinal alone doesn't appear.
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    result.emplace_back(reinterpret_cast<const char*>(base + names[i]));
  return result;
}

// The libraries in the program's import table, lower case.
std::vector<std::string> importedLibraries(HMODULE module) {
  const BYTE* base = imageBase(module);
  const IMAGE_DATA_DIRECTORY& directory = imageDirectory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
  std::vector<std::string> result;
  if (directory.Size == 0) return result;
  // The import table has no count; a descriptor of zeros ends it.
  for (const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       entry->Name != 0; ++entry) {
    std::string name(reinterpret_cast<const char*>(base + entry->Name));
    // Library names don't depend on case in Windows, so they are lowered for the comparison. The
    // unsigned cast is needed because tolower is undefined for negative values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    result.push_back(name);
  }
  return result;
}

// Checks only that these names are present, since system libraries are imported too. A
// delay-loaded library is listed in another table and would fail here.
TEST_F(ProgramImageTest, BindsTheEngineAndTheNinePluginLibrariesThroughItsImportTable) {
  const std::vector<std::string> imported = importedLibraries(module);
  for (const char* library :
       {"brumelo_engine.dll", "deep_link_plugin.dll", "connectivity_plugin.dll", "file_drop_plugin.dll",
        "web_view_window_plugin.dll", "file_selector_plugin.dll", "share_plugin.dll", "sqlite_library_plugin.dll",
        "url_launcher_plugin.dll", "window_to_front_plugin.dll"})
    EXPECT_NE(std::find(imported.begin(), imported.end(), library), imported.end()) << library;
}

TEST_F(ProgramImageTest, ExportsTheLinkedInPluginsEntry) {
  // The whole list is compared, so a further named export fails the test as well.
  EXPECT_EQ(exportedNames(module), std::vector<std::string>{"AppServicesCorePluginRegisterWithRegistrar"});
}

}  // namespace
}  // namespace brumelo
