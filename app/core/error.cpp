/*
 * Reads a captured exception by rethrowing it on the spot and letting the catch clauses sort it by
 * type. Each function answers a null pointer first, because std::rethrow_exception requires a
 * non-null one.
 */
#include "core/error.h"

#include <cxxabi.h>

#include <cstdlib>

namespace brumelo {

QString errorText(const std::exception_ptr& error) {
  if (!error) return QStringLiteral("null");
  try {
    // AppException derives from std::exception, so its clause has to come first for message() to
    // be used.
    std::rethrow_exception(error);
  } catch (const AppException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (const QString& s) {
    return s;
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

FailureCause failureCause(const std::exception_ptr& error) {
  if (!error) return FailureCause::none;
  try {
    std::rethrow_exception(error);
  } catch (const AppException& e) {
    return e.cause();
  } catch (...) {
    return FailureCause::none;
  }
}

QString errorTrace(const std::exception_ptr& error) {
  if (!error) return QStringLiteral("<no trace>");
  try {
    std::rethrow_exception(error);
  } catch (...) {
    // The ABI reports the current exception's type only while it is being handled, hence the
    // rethrow.
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) return QStringLiteral("<no trace>");
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const QString text =
        QStringLiteral("thrown type: ") + QString::fromLatin1(status == 0 && name ? name : type->name());
    // __cxa_demangle allocates the name with malloc; the QString already holds its own copy.
    std::free(name);
    return text;
  }
}

}  // namespace brumelo
