#include "core/async.h"

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"

namespace brumelo {
namespace {

QCoro::Task<> guarded(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    reportUnhandledError(std::current_exception());
  }
}

}  // namespace

void reportUnhandledError(const std::exception_ptr& error) {
  logWarning(lcDesktop(), QStringLiteral("[Desktop] Unhandled async error: ") + errorText(error) +
                              QStringLiteral("\n") + errorTrace(error));
}

void runGuarded(QCoro::Task<> task) {
  // Dropping the wrapper task leaves the coroutine running; its frame is freed when it finishes.
  [[maybe_unused]] auto detached = guarded(std::move(task));
}

}  // namespace brumelo
