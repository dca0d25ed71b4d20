#include "command_line.h"

#include <gtest/gtest.h>

namespace brumelo {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLineTest, ArgumentsWithoutTheProgramName) {
  struct Case {
    const wchar_t* commandLine;
    Arguments expected;
  };
  const Case cases[] = {
      {L"brumelo.exe", {}},
      {L"\"C:\\Program Files\\brumelo\\brumelo.exe\"", {}},
      {L"brumelo.exe --one \"two words\"", {"--one", "two words"}},
      {L"brumelo.exe \"\"", {""}},
      // A Korean path arrives as its UTF-8 bytes.
      {L"brumelo.exe C:\\가계부\\영수증.xlsx",
       {"C:\\\xea\xb0\x80\xea\xb3\x84\xeb\xb6\x80\\\xec\x98\x81\xec\x88\x98\xec\xa6\x9d.xlsx"}},
      // An unpaired surrogate empties its own argument only.
      {L"brumelo.exe a \xD800x b", {"a", "", "b"}},
      {L"brumelo.exe \xDC00", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(collectArguments(c.commandLine), c.expected) << "line index " << (&c - cases);
}

TEST(CommandLineTest, ToUtf8OfNothingAndOfSupplementaryCharacters) {
  EXPECT_EQ(toUtf8(nullptr), "");
  EXPECT_EQ(toUtf8(L""), "");
  EXPECT_EQ(toUtf8(L"\xD83D\xDCB0"), "\xF0\x9F\x92\xB0");  // a surrogate pair is one character
}

}  // namespace
}  // namespace brumelo
