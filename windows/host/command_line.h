#pragma once
#include <string>
#include <vector>

namespace brumelo {

// UTF-8 form of a UTF-16 text; empty for null and for text that is not valid UTF-16 (an unpaired
// surrogate).
std::string toUtf8(const wchar_t* text);

// The arguments of `commandLine` (split by the system's rules) without the program name, each
// as UTF-8. Empty when the line cannot be split.
std::vector<std::string> collectArguments(const wchar_t* commandLine);

}  // namespace brumelo
