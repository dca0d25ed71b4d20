#pragma once
// The usage configuration: whether the server's usage quota is switched on. At start-up the flag
// comes from the cached "rate_limit_enabled" preference.
#include <memory>

#include "core/providers/provider.h"

namespace brumelo {

class PreferenceStore;

class AppConfigService {
 public:
  explicit AppConfigService(std::shared_ptr<PreferenceStore> store);

  // Reads "rate_limit_enabled" into the flag (false when absent).
  void initFromCache();

  bool rateLimitEnabled() const { return rateLimitEnabled_; }

 private:
  std::shared_ptr<PreferenceStore> store_;
  bool rateLimitEnabled_ = false;
};

extern const Provider<std::shared_ptr<AppConfigService>> appConfigServiceProvider;

}  // namespace brumelo
