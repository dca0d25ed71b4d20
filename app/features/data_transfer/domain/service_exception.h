#pragma once
// The one error kind the transfer services raise with a message of their own; its text form
// is "Exception: " and the message, which screens show behind their failure prefix.
#include <QString>

#include "core/error.h"

namespace brumelo {

[[noreturn]] inline void throwServiceException(const QString& message) {
  throw AppException(QStringLiteral("Exception: ") + message);
}

}  // namespace brumelo
