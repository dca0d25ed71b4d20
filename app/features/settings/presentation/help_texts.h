#pragma once
// The help page's questions and answers, in Korean, Japanese and English.
#include <array>

namespace brumelo {

struct FaqText {
  const char* question[3];  // ko, ja, en
  const char* answer[3];
};

inline constexpr int kFaqCount = 9;
extern const std::array<FaqText, kFaqCount> kFaqTexts;

}  // namespace brumelo
