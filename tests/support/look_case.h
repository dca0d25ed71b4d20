#pragma once
// The language and theme a look test renders a case in, and the fixture that puts the case's theme
// in force for the test and the light theme back after it.
//
//   class MyLookTest : public test::ThemedLookTest<> {};
//   INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, MyLookTest, ::testing::Values(test::LookCase{"ko", false}, ...));
#include <QString>
#include <gtest/gtest.h>

#include "theme/app_theme.h"

namespace brumelo::test {

struct LookCase {
  QString language;
  bool dark = false;
};

// "ko_light", "en_dark": for the names of screenshots and test cases.
inline QString lookCaseName(const LookCase& c) { return c.language + (c.dark ? "_dark" : "_light"); }

// `Case` is LookCase or a case that extends it.
template <class Case = LookCase>
class ThemedLookTest : public ::testing::TestWithParam<Case> {
 protected:
  ThemedLookTest() { AppTheme::apply(this->GetParam().dark ? AppTheme::darkTheme() : AppTheme::lightTheme()); }
  ~ThemedLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }
};

}  // namespace brumelo::test
