/*
 * Turns the engine double's text report, one record per line, into lists that tests can compare.
 * The text is split into lines first and then filtered by kind, whether it comes straight from the
 * double or from a file another process left.
 */
#pragma once
// Reading the engine double's report in tests.
#include <sstream>
#include <string>
#include <vector>

#include "engine_double_control.h"

namespace brumelo {

inline std::vector<std::string> reportLinesOf(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream stream(report);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> engineDoubleReport() { return reportLinesOf(BrumeloEngineDoubleReport()); }

// The records of one kind ("arg", "plugin", ...), without the kind.
inline std::vector<std::string> recordsOf(const std::vector<std::string>& lines, const std::string& kind) {
  std::vector<std::string> records;
  for (const std::string& line : lines) {
    // A line holding just the kind is a record with an empty value, so an empty argument still
    // counts. The space in the prefix keeps a kind from matching a longer one that starts with it.
    if (line == kind)
      records.push_back("");
    else if (line.rfind(kind + " ", 0) == 0)
      records.push_back(line.substr(kind.size() + 1));
  }
  return records;
}

inline std::string hexOfBytes(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  // The unsigned type keeps the shifted index in range for bytes from 0x80: 0xea gives "ea".
  for (unsigned char byte : bytes) hex += {kDigits[byte >> 4], kDigits[byte & 0xf]};
  return hex;
}

// The plugins in the order the host must register them, with their channels.
inline const std::vector<std::string>& expectedPluginRegistrations() {
  static const std::vector<std::string> registrations{
      "DeepLinkPlugin brumelo/deep_link",
      "ConnectivityPlugin brumelo/connectivity",
      "FileDropPlugin brumelo/file_drop",
      "WebViewWindowPlugin brumelo/web_view_window",
      "FileSelectorPlugin brumelo/file_selector",
      "AppServicesCorePlugin brumelo/app_services_core",
      "SharePlugin brumelo/share",
      "SqliteLibraryPlugin brumelo/sqlite_library",
      "UrlLauncherPlugin brumelo/url_launcher",
      "WindowToFrontPlugin brumelo/window_to_front",
  };
  return registrations;
}

}  // namespace brumelo
