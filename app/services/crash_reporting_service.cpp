/*
 * Passes each recorded failure to crashReporter, which throws, and turns that exception into a log
 * line, so code already handling one error isn't handed a second.
 */
#include "services/crash_reporting_service.h"

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"

namespace brumelo {
namespace {

// The crash reporter of the process; there is none on this platform.
[[noreturn]] void crashReporter() {
  throw AppException(QStringLiteral("No crash reporter is set up on this platform"));
}

}  // namespace

const Provider<std::shared_ptr<CrashReportingService>> crashReportingServiceProvider{
    "crashReportingServiceProvider", [](Ref&) { return std::make_shared<CrashReportingService>(); }};

void CrashReportingService::recordFailure(const QString& message, const std::exception_ptr& error) {
  Q_UNUSED(message);
  Q_UNUSED(error);
  try {
    crashReporter();
  } catch (...) {
    // The text logged is that of the reporter's own exception, not of the failure passed in.
    logLine(lcCrashReporting(),
            QStringLiteral("[CrashReporting] Failed to record failure: ") + errorText(std::current_exception()));
  }
}

}  // namespace brumelo
