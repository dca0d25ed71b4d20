#pragma once
// The language and theme a look test renders a case in, and the fixture that puts the case's theme
// in force for the test and the light theme back after it.
//
//   class MyLookTest : public test::ThemedLookTest<> {};
//   INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, MyLookTest, test::allLookCases(), test::LookCaseNamer{});
#include <QString>
#include <gtest/gtest.h>
#include <string>

#include "theme/app_theme.h"

namespace brumelo::test {

struct LookCase {
  QString language;
  bool dark = false;
};

// "ko_light", "en_dark": for the names of screenshots and test cases.
inline QString lookCaseName(const LookCase& c) { return c.language + (c.dark ? "_dark" : "_light"); }

// The three languages in the light theme, then in the dark.
inline auto allLookCases() {
  return ::testing::Values(LookCase{"ko", false}, LookCase{"ja", false}, LookCase{"en", false}, LookCase{"ko", true},
                           LookCase{"ja", true}, LookCase{"en", true});
}

// Names each instantiated case as lookCaseName does.
struct LookCaseNamer {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return lookCaseName(info.param).toStdString();
  }
};

// `Case` is LookCase or a case that extends it.
template <class Case = LookCase>
class ThemedLookTest : public ::testing::TestWithParam<Case> {
 protected:
  ThemedLookTest() { AppTheme::apply(this->GetParam().dark ? AppTheme::darkTheme() : AppTheme::lightTheme()); }
  ~ThemedLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }
};

}  // namespace brumelo::test
