#pragma once
// The usage configuration: whether the server's usage quota is switched on. At start-up the flag
// comes from the cached "rate_limit_enabled" preference.
#include <memory>

namespace brumelo {

class PreferenceStore;

class AppConfigService {
 public:
  static AppConfigService& instance();

  void setPreferenceStore(std::shared_ptr<PreferenceStore> store) { store_ = std::move(store); }

  // Reads "rate_limit_enabled" into the flag (false when absent).
  void initFromCache();

  bool rateLimitEnabled() const { return rateLimitEnabled_; }

  // Back to the first-use state. For tests.
  void resetForTesting();

 private:
  AppConfigService() = default;
  std::shared_ptr<PreferenceStore> store_;
  bool rateLimitEnabled_ = false;
};

}  // namespace brumelo
