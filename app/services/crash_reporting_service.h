#pragma once
// Non-fatal failures for a crash reporter. No reporter is set up on this platform: each recording
// logs "[CrashReporting] Failed to record failure: …" and returns. Never throws.
#include <QString>
#include <exception>

namespace brumelo {

class CrashReportingService {
 public:
  static CrashReportingService& instance();

  void recordFailure(const QString& message, const std::exception_ptr& error);

 private:
  CrashReportingService() = default;
};

}  // namespace brumelo
