#pragma once
// How repositories turn what their data sources throw into Results.
#include <QString>
#include <exception>

#include "core/error.h"
#include "core/result.h"

namespace brumelo {

// A thrown exception becomes a Failure with `message` and the exception; anything thrown that
// is not an exception passes through.
template <class F>
auto guardedResult(const QString& message, F&& operation) -> Result<decltype(operation())> {
  using T = decltype(operation());
  try {
    return Result<T>::success(operation());
  } catch (const std::exception&) {
    return Result<T>::failure(message, std::current_exception());
  }
}

// Every thrown value becomes a Failure of `prefix` and the value's text, without an error object;
// the cause of a ledger error is kept.
template <class F>
auto savingResult(const QString& prefix, F&& operation) -> Result<decltype(operation())> {
  using T = decltype(operation());
  try {
    return Result<T>::success(operation());
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    return Result<T>(Failure{prefix + errorText(error), {}, failureCause(error), prefix});
  }
}

}  // namespace brumelo
