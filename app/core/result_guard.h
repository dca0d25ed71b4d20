#pragma once
// Turning what a repository operation throws into a Result.
#include <exception>

#include "core/result.h"

namespace brumelo {

// A thrown exception becomes a Failure with `message` and the exception; anything thrown that
// is not an exception passes through.
template <class F>
auto guardedResult(const char* message, F&& operation) -> Result<decltype(operation())> {
  using T = decltype(operation());
  try {
    return Result<T>::success(operation());
  } catch (const std::exception&) {
    return Result<T>::failure(QString::fromUtf8(message), std::current_exception());
  }
}

// Every thrown value becomes a Failure of `prefix` and the value's text, without an error object
// (the save operations report this way).
template <class F>
auto savingResult(const char* prefix, F&& operation) -> Result<decltype(operation())> {
  using T = decltype(operation());
  try {
    return Result<T>::success(operation());
  } catch (...) {
    return Result<T>::failure(QString::fromUtf8(prefix) + errorText(std::current_exception()));
  }
}

}  // namespace brumelo
