#include "core/async.h"

#include <cxxabi.h>

#include "core/error.h"
#include "core/log.h"

namespace brumelo {
namespace {

// C++ exceptions carry no stack; the trace names the thrown type so the log says what failed.
QString traceOf(const std::exception_ptr& error) {
  if (!error) return QStringLiteral("<no trace>");
  try {
    std::rethrow_exception(error);
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) return QStringLiteral("<no trace>");
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const QString text = QStringLiteral("thrown type: ") +
                         QString::fromLatin1(status == 0 && name ? name : type->name());
    std::free(name);
    return text;
  }
}

QCoro::Task<> guarded(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    reportUnhandledError(std::current_exception());
  }
}

}  // namespace

void reportUnhandledError(const std::exception_ptr& error) {
  logLine(QStringLiteral("[Desktop] Unhandled async error: ") + errorText(error) + QStringLiteral("\n") +
          traceOf(error));
}

void runGuarded(QCoro::Task<> task) {
  // Dropping the wrapper task leaves the coroutine running; its frame is freed when it finishes.
  [[maybe_unused]] auto detached = guarded(std::move(task));
}

}  // namespace brumelo
