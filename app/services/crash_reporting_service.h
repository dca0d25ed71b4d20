#pragma once
// Non-fatal failures for a crash reporter. No reporter is set up on this platform: each recording
// logs "[CrashReporting] Failed to record failure: …" and returns. Never throws.
#include <QString>
#include <memory>
#include <exception>

#include "core/providers/provider.h"

namespace brumelo {

class CrashReportingService {
 public:
  void recordFailure(const QString& message, const std::exception_ptr& error);
};

extern const Provider<std::shared_ptr<CrashReportingService>> crashReportingServiceProvider;

}  // namespace brumelo
