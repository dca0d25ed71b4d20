#pragma once
// Runs an operation at a repository's Result boundary: its value becomes a Success, a thrown
// exception a Failure with the fixed message and the exception. A thrown value that is no
// exception passes through.
#include <QString>
#include <exception>

#include "core/result.h"

namespace brumelo {

template <class F>
auto guardedResult(const QString& message, F&& operation) -> Result<decltype(operation())> {
  using T = decltype(operation());
  try {
    return Result<T>::success(operation());
  } catch (const std::exception&) {
    return Result<T>::failure(message, std::current_exception());
  }
}

}  // namespace brumelo
