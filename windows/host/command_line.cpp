/*
 * Turns a raw UTF-16 command line into UTF-8 arguments: collectArguments lets the system split it,
 * then passes each piece after the program name through toUtf8.
 */
#include "command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace brumelo {

std::string toUtf8(const wchar_t* text) {
  if (text == nullptr) return {};
  const int withTerminator = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  // The count includes the terminator: "ab" gives 3 and so a 2-byte string, 1 means an empty text
  // and 0 a failed conversion.
  if (withTerminator <= 1) return {};
  std::string result(static_cast<size_t>(withTerminator - 1), '\0');
  // Converting without the terminator, so the buffer of exactly the text's size suffices.
  const int converted = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(std::wcslen(text)),
                                            result.data(), static_cast<int>(result.size()), nullptr, nullptr);
  if (converted == 0) return {};
  return result;
}

std::vector<std::string> collectArguments(const wchar_t* commandLine) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
  if (arguments == nullptr) return {};
  std::vector<std::string> result;
  // An argument that fails to convert stays in the list as an empty string.
  for (int i = 1; i < count; ++i) result.push_back(toUtf8(arguments[i]));
  LocalFree(arguments);
  return result;
}

}  // namespace brumelo
